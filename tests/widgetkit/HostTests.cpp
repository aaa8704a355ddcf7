/*
 * Unit tests of WidgetHost driven by the shelf test bundle. They cover placement, persistence
 * across restarts, configuration choices, reload planning on a test clock, concurrent timeline
 * requests, whole-file picture replacement, clicks, and the host's process loop. Each test gets a
 * TemporaryHome and a ShelfProbe that the bundle reports into. Host options collect every report
 * message. The usual order is place, optionally configure, refreshState, then runRound; after that
 * the probe's counters and the host's entries are checked.
 */
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/URLOpener.h"
#include "platform/widgetkit/WidgetHost.h"
#include "platform/widgetkit/WidgetHostProcess.h"
#include "tests/support/TemporaryHome.h"
#include "tests/widgetkit/ShelfBundle.h"
#include "tests/widgetkit/WidgetKitTesting.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace {

using namespace platform;
using tftest::ShelfProbe;

class WidgetHostTest : public testing::Test {
protected:
    // Scale 1 keeps pictures small; collecting reports lets tests assert that there were none, or
    // exactly one.
    WidgetHost::Options options() {
        WidgetHost::Options options;
        options.scale = 1;
        options.report = [this](const std::string& message) { reports.push_back(message); };
        return options;
    }

    tftest::TemporaryHome home;
    // The probe is shared with the bundle, so counts made inside widget code are visible to the
    // test.
    std::shared_ptr<ShelfProbe> probe = std::make_shared<ShelfProbe>();
    tftest::ShelfBundle bundle{probe};
    std::vector<std::string> reports;
};

TEST_F(WidgetHostTest, PlacesOnlySupportedFamiliesAndNamesTheSupportedOnes) {
    WidgetHost host(bundle, options());
    auto placed = host.place("Shelf", WidgetFamily::accessoryRectangular);
    // Identifiers are decimal numbers kept as strings, starting at "1".
    EXPECT_EQ(placed.identifier, "1");
    EXPECT_EQ(placed.renderingMode, WidgetRenderingMode::vibrant); // the lock screen's own

    try {
        host.place("Plain", WidgetFamily::systemMedium);
        FAIL() << "placed an unsupported family";
    } catch (const WidgetHostError& error) {
        // The refusal names the families the kind does support.
        EXPECT_NE(std::string(error.what()).find("supported: systemSmall"), std::string::npos)
            << error.what();
    }
    EXPECT_THROW(host.place("Cupboard", WidgetFamily::systemSmall), WidgetHostError);
    // Neither failed placement added a widget; only the first Shelf is kept.
    EXPECT_EQ(host.widgets().size(), 1u);
}

TEST_F(WidgetHostTest, PlacedWidgetsSurviveARestartAndADamagedStateIsMovedAside) {
    {
        // Widget 1 is a Shelf configured with oak, 2 is placed and removed, and 3 is a Plain;
        // destroying this host before the restart leaves only the saved state.
        WidgetHost host(bundle, options());
        host.place("Shelf", WidgetFamily::systemSmall);
        host.configure("1", "oak");
        host.place("Plain", WidgetFamily::systemSmall);
        host.remove("2");
        host.place("Plain", WidgetFamily::systemSmall);
    }
    WidgetHost restarted(bundle, options());
    auto widgets = restarted.widgets();
    ASSERT_EQ(widgets.size(), 2u);
    EXPECT_EQ(widgets[0].entityIdentifier, "oak");
    EXPECT_EQ(widgets[1].identifier, "3"); // identifiers are never reused
    EXPECT_TRUE(reports.empty());

    auto state = FileLocations::hostStateDirectory() / "widgets.json";
    // Overwrites the state with truncated JSON, so the next read fails to parse.
    std::ofstream(state) << "{\"nextNumber\": 4, \"widgets\": [{\"id\": \"1\"";
    // The damaged state reads as no widgets, yields exactly one report naming the moved file, and
    // leaves the file beside the original with a .damaged suffix.
    EXPECT_TRUE(restarted.widgets().empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("widgets.json.damaged"), std::string::npos) << reports[0];
    EXPECT_TRUE(std::filesystem::exists(state.string() + ".damaged"));
    // After the damaged state, numbering starts over at 1.
    EXPECT_EQ(restarted.place("Shelf", WidgetFamily::systemSmall).identifier, "1");
}

TEST_F(WidgetHostTest, ConfigurationChoicesComeFromTheQueryAndSavedIdentifiersResolveThroughIt) {
    WidgetHost host(bundle, options());
    const auto& shelf = host.configuration("Shelf");
    EXPECT_EQ(shelf.entityType(), TypeDisplayRepresentation{"Shelf"});
    ASSERT_EQ(shelf.suggestedEntities().size(), 2u);
    EXPECT_EQ(shelf.suggestedEntities()[1], (WidgetEntity{"elm", {"Elm shelf"}}));
    // An identifier that the query does not know still resolves, to an entity whose display name
    // is the identifier itself.
    EXPECT_EQ(shelf.resolveEntity("gone"), (WidgetEntity{"gone", {"gone"}}));

    host.place("Shelf", WidgetFamily::systemSmall);
    host.configure("1", "elm");
    host.refreshState();
    host.runRound();
    // requestsFor counts timeline requests by the configured entity's display name.
    EXPECT_EQ(probe->requestsFor("Elm shelf"), 1);
    EXPECT_EQ(shelf.describe(*host.currentEntry("1")), (JSON{{"shelf", "Elm shelf"}, {"request", 1}}));
}

// Which widgets a round requests after the clock moved on, for each reload policy.
TEST_F(WidgetHostTest, PlansEachRequestFromTheReloadPolicyOnTheSharedClock) {
    // Date::now follows this clock for the test's scope, which is how the set and advance calls
    // below move the host's time.
    ScopedTestClock clock;
    Date start = Date::now();
    struct Case {
        const char* name;
        std::function<TimelineReloadPolicy(Date)> policy;
        std::vector<double> entryOffsets;
        // Taking the "after 600 s" case as an example: a round at 599 s requests nothing, and one
        // at 600 s makes the second request.
        double requestedAgainAfter; // seconds; 0: never
    };
    const std::vector<Case> cases = {
        {"after 600 s",
         [](Date now) { return TimelineReloadPolicy::after(now.addingTimeInterval(600)); },
         {0},
         600},
        {"after a past date",
         [](Date now) { return TimelineReloadPolicy::after(now.addingTimeInterval(-5)); },
         {0},
         WidgetHost::minimumReloadInterval},
        {"at the end of three entries",
         [](Date) { return TimelineReloadPolicy::atEnd(); },
         {0, 300, 1200},
         1200},
        {"never", [](Date) { return TimelineReloadPolicy::never(); }, {0}, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case restarts the clock and uses its own probe, bundle and home, so counts and
        // saved widgets do not carry over from earlier cases.
        clock->set(start);
        auto probe = std::make_shared<ShelfProbe>();
        probe->policy = testCase.policy;
        probe->entryOffsets = testCase.entryOffsets;
        tftest::ShelfBundle bundle(probe);
        tftest::TemporaryHome caseHome;
        WidgetHost host(bundle, options());
        host.place("Shelf", WidgetFamily::systemSmall);
        host.configure("1", "oak");
        host.refreshState();
        host.runRound();
        ASSERT_EQ(probe->requestsFor("Oak shelf"), 1);

        // For "never", the test still waits 7200 s to show that no second request comes.
        double horizon = testCase.requestedAgainAfter == 0 ? 7200 : testCase.requestedAgainAfter;
        clock->advance(horizon - 1);
        host.runRound();
        EXPECT_EQ(probe->requestsFor("Oak shelf"), 1);
        clock->advance(1);
        host.runRound();
        EXPECT_EQ(probe->requestsFor("Oak shelf"), testCase.requestedAgainAfter == 0 ? 1 : 2);
        auto planned = host.widget("1").nextRefresh;
        // A next refresh is planned only when the policy leads to another request.
        EXPECT_EQ(planned.has_value(), testCase.requestedAgainAfter != 0);
    }
}

TEST_F(WidgetHostTest, ShowsTheEntryWhoseDateHasComeAndWakesForTheNextOne) {
    ScopedTestClock clock;
    probe->entryOffsets = {0, 300};
    std::vector<int> shownRequests;
    auto hostOptions = options();
    int shown = 0;
    hostOptions.shown = [&](const PlacedWidget&, const View&, const RenderOptions&) { ++shown; };
    WidgetHost host(bundle, hostOptions);
    host.place("Shelf", WidgetFamily::systemSmall);
    host.refreshState();
    host.runRound();
    // Read after the round; the test clock has not moved, so this is the time of the first entry.
    Date start = Date::now();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(host.currentEntry("1")->date, start);
    // The host's next wake-up is the next entry's date, 300 s on.
    EXPECT_EQ(host.nextDeadline(), start.addingTimeInterval(300));

    clock->advance(300);
    host.runRound();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(host.currentEntry("1")->date, start.addingTimeInterval(300));
    // The widget is unconfigured, so requests are counted under "none"; the entry changed from the
    // stored timeline without a new request.
    EXPECT_EQ(probe->requestsFor("none"), 1); // the entry changed without a new request
    EXPECT_TRUE(tftest::isWholePNG(WidgetHost::imagePath("1")));
}

TEST_F(WidgetHostTest, RequestsTimelinesOfSeveralWidgetsAtTheSameTime) {
    // The test expects all four timeline requests to be in progress together, which mostActive
    // records.
    probe->gatherTogether = 4;
    WidgetHost host(bundle, options());
    for (int i = 0; i < 4; ++i)
        host.place("Shelf", WidgetFamily::systemSmall);
    host.refreshState();
    host.runRound();
    EXPECT_EQ(probe->requestsFor("none"), 4);
    EXPECT_EQ(probe->mostActive, 4);
    for (const auto& widget : host.widgets())
        EXPECT_TRUE(tftest::isWholePNG(WidgetHost::imagePath(widget.identifier))) << widget.identifier;
}

// A reader that looks while the host draws sees the previous picture or the new one, never a part.
TEST_F(WidgetHostTest, APictureIsReplacedWholeWhileOthersRead) {
    auto hostOptions = options();
    hostOptions.scale = 4; // a picture long enough in the writing to be caught half-way
    WidgetHost host(bundle, hostOptions);
    host.place("Shelf", WidgetFamily::systemMedium);
    host.refreshState();
    host.runRound();
    auto picture = WidgetHost::imagePath("1");

    std::atomic<bool> drawing{true};
    std::atomic<int> reads{0}, broken{0};
    std::thread reader([&] {
        static const std::string signature("\x89PNG\r\n\x1a\n", 8);
        // Keeps reading until drawing stops, with at least one read even if the rounds end first.
        while (drawing || reads == 0) {
            std::ifstream in(picture, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A read counts as whole when it starts with the eight-byte signature and the IEND
            // chunk type sits just before the final four CRC bytes, as every complete PNG ends.
            bool whole = bytes.size() > 20 && bytes.compare(0, 8, signature) == 0 &&
                         bytes.compare(bytes.size() - 8, 4, "IEND") == 0;
            ++reads;
            broken += !whole;
        }
    });
    // Eight forced reloads, each redrawing the picture while the reader loops.
    for (int round = 0; round < 8; ++round) {
        host.apply({WidgetReloadRequest::all()});
        host.runRound();
    }
    drawing = false;
    reader.join();
    // One initial request plus the eight reloads makes 9.
    EXPECT_EQ(probe->requestsFor("none"), 9);
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
}

TEST_F(WidgetHostTest, AReloadRequestMakesOnlyWidgetsOfItsKindDue) {
    WidgetHost host(bundle, options());
    host.place("Shelf", WidgetFamily::systemSmall);
    host.place("Plain", WidgetFamily::systemSmall);
    host.configure("2", "elm");
    host.refreshState();
    host.runRound();
    // Widget 2, the Plain configured with elm, becomes due; the unconfigured Shelf keeps its
    // single request.
    host.apply({WidgetReloadRequest::ofKind("Plain")});
    host.runRound();
    EXPECT_EQ(probe->requestsFor("none"), 1);
    EXPECT_EQ(probe->requestsFor("Elm shelf"), 2);
    // A request for all kinds makes both widgets due again.
    host.apply({WidgetReloadRequest::all()});
    host.runRound();
    EXPECT_EQ(probe->requestsFor("none"), 2);
    EXPECT_EQ(probe->requestsFor("Elm shelf"), 3);
}

class WidgetClickTest : public WidgetHostTest {
protected:
    // Links are handed to a recording program, so opened URLs end up as lines in record.
    void SetUp() override { setenv(URLOpener::overrideVariable, opener.c_str(), 1); }
    void TearDown() override { unsetenv(URLOpener::overrideVariable); }

    std::filesystem::path record = home.path() / "record.txt";
    std::filesystem::path opener = tftest::writeRecordingProgram(home.path(), record);
};

TEST_F(WidgetClickTest, AButtonPerformsItsIntentAndTheRestOpensTheLinkOrStartsTheApp) {
    auto hostOptions = options();
    // An executable that exits at once lets the app start without effect.
    hostOptions.applicationExecutable = "/bin/true";
    WidgetHost host(bundle, hostOptions);
    host.place("Shelf", WidgetFamily::systemMedium);
    host.place("Shelf", WidgetFamily::systemMedium);
    host.configure("1", "oak");
    host.refreshState();
    host.runRound();

    auto widget = host.widget("1");
    // Inspects the same content and options the host drew, to find the button's centre in widget
    // coordinates.
    auto tree = HeadlessHost().inspect(host.configuration("Shelf").content(*host.currentEntry("1")),
                                       host.renderOptions(widget));
    EXPECT_EQ(host.click("1", tftest::buttonCentre(tree)), WidgetClick::performedIntent);
    // Intents are performed apart from the click, so the test waits for them before counting.
    host.waitForActions();
    EXPECT_EQ(probe->intentsPerformed, 1);
    EXPECT_TRUE(tftest::recordedLines(record).empty());

    // A point away from the button opens the configured entity's link.
    EXPECT_EQ(host.click("1", {2, 2}), WidgetClick::openedURL);
    EXPECT_EQ(tftest::recordedLines(record), std::vector<std::string>{"https://shelves.example/Oak-shelf"});

    // Not configured: no link, so the app starts.
    EXPECT_EQ(host.click("2", {2, 2}), WidgetClick::startedApplication);
    // Neither the link nor the app start performed another intent.
    EXPECT_EQ(probe->intentsPerformed, 1);
}

// Stands in for the windows: clicks the button of the first widget it is shown, then closes once
// the intent ran.
class ClickingDisplay : public WidgetDisplay {
public:
    explicit ClickingDisplay(std::shared_ptr<ShelfProbe> probe) : probe_(std::move(probe)) {}

    void show(const std::string& widget, const View& content, const RenderOptions& options) override {
        auto point = tftest::buttonCentre(HeadlessHost().inspect(content, options));
        std::lock_guard lock(mutex_);
        shown_.emplace_back(widget, point);
        changed_.notify_all();
    }
    void remove(const std::string&) override {}
    // Waits until a widget has been shown or stop was called, clicks the first one shown outside
    // the lock, then blocks until the probe reports a performed intent before returning.
    void run(ClickHandler clicked) override {
        std::pair<std::string, CGPoint> first;
        {
            std::unique_lock lock(mutex_);
            // The predicate guards against spurious wake-ups and lets stop end the wait.
            changed_.wait(lock, [&] { return !shown_.empty() || stopped_; });
            if (stopped_)
                return;
            first = shown_.front();
        }
        clicked(first.first, first.second);
        // The probe's own mutex and condition are what its intent counter is signalled under.
        std::unique_lock lock(probe_->mutex);
        probe_->changed.wait(lock, [&] { return probe_->intentsPerformed > 0; });
    }
    void stop() override {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    std::shared_ptr<ShelfProbe> probe_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, CGPoint>> shown_;
    bool stopped_ = false;
};

TEST_F(WidgetHostTest, ClicksInTheWindowsReachTheHostWhileItsRoundsRunBeside) {
    setenv("NOTIFICATIONS_DELIVERY", "inbox", 1);
    ClickingDisplay display(probe);
    auto hostOptions = options();
    hostOptions.shown = [&](const PlacedWidget& widget, const View& content,
                            const RenderOptions& renderOptions) {
        display.show(widget.identifier, content, renderOptions);
    };
    WidgetHost host(bundle, hostOptions);
    host.place("Shelf", WidgetFamily::systemSmall);
    WidgetHostProcess::Options run;
    run.display = &display;
    // The process run returns 0 after the display's run has clicked and returned.
    EXPECT_EQ(WidgetHostProcess::run(host, run), 0);
    EXPECT_EQ(probe->intentsPerformed, 1);
    unsetenv("NOTIFICATIONS_DELIVERY");
}

} // namespace
