// Stored settings read by views: writes in this process and in another one rebuild the readers.
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Element.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/store/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace platform;

namespace {

RenderOptions small() {
    RenderOptions options;
    options.size = {300, 400};
    return options;
}

using Setting = AppStorage<std::int64_t>;

// Shows the setting and steps it through its binding.
struct Stepper {
    Setting setting;
    std::string name;
    View body(ViewContext& context) const {
        auto value = storedSetting(context, setting);
        return VStack({View(Text::verbatim(name + " " + std::to_string(value.get()))),
                       View(Button(name + " up", [value] { value.set(value.get() + 1); }))});
    }
};

// A reader that a toggle takes off the screen.
struct Switchable {
    Setting setting;
    View body(ViewContext& context) const {
        auto shown = context.state("shown", true);
        std::vector<View> children{View(Button("toggle", [shown] { shown.set(!*shown); }))};
        if (*shown)
            children.push_back(View(Stepper{setting, "reader"}));
        return VStack(children);
    }
};

class StoredSettingTests : public ::testing::Test {
protected:
    tftest::TemporaryHome home;
    std::filesystem::path database = home.path() / "settings.sqlite";
    Setting setting{"fontSize", 17, UserDefaults::atPath(database)};
};

TEST_F(StoredSettingTests, AWriteThroughOneReaderRebuildsEveryReader) {
    UIDriver driver(View(VStack({View(Stepper{setting, "a"}), View(Stepper{setting, "b"})})), small());
    UIDriver other(View(Stepper{setting, "c"}), small());
    driver.expect("a 17");
    driver.tap("a up");
    driver.expect("a 18");
    driver.expect("b 18");
    other.settle();
    other.expect("c 18");
    EXPECT_EQ(setting.get(), 18);

    // A write that no view made (a view model's) rebuilds the readers too.
    setting.set(30);
    driver.settle();
    driver.expect("b 30");
}

TEST_F(StoredSettingTests, AWriteByAnotherProcessShowsWithinAboutASecond) {
    UIDriver driver(View(Stepper{setting, "value"}), small());
    driver.expect("value 17");
    for (const char* written : {"42", "43"}) {
        tftest::ChildProcess writer(
            {tftest::helperPath("stored_setting_writer"), database.string(), "fontSize", written});
        ASSERT_EQ(writer.wait(), 0);
        driver.advance(StoredSettingReader::pollInterval + 0.1);
        driver.expect(std::string("value ") + written);
    }
    // A write of another key is noticed but changes nothing on screen.
    tftest::ChildProcess writer(
        {tftest::helperPath("stored_setting_writer"), database.string(), "other", "1"});
    ASSERT_EQ(writer.wait(), 0);
    driver.advance(StoredSettingReader::pollInterval + 0.1);
    driver.expect("value 43");
}

TEST_F(StoredSettingTests, PollingStopsWhenNoViewReadsTheSetting) {
    UIDriver driver(View(Switchable{setting}), small());
    driver.expect("reader 17");
    // Blocks that other tests of this process left queued count on both sides.
    driver.advance(3 * StoredSettingReader::pollInterval);
    std::size_t whileReading = MainQueue::main().pendingCount(); // the next poll among them
    driver.tap("toggle");
    driver.advance(2 * StoredSettingReader::pollInterval);
    EXPECT_LT(MainQueue::main().pendingCount(), whileReading);
    // Back on screen, it reads the value written while it was away.
    setting.set(5);
    driver.tap("toggle");
    driver.expect("reader 5");
}

TEST_F(StoredSettingTests, AStaticRenderReadsTheValueWithoutAHost) {
    setting.set(21);
    HeadlessHost host;
    ResolveContext resolve;
    auto tree = host.layout(View(Stepper{setting, "value"}), small(), resolve);
    EXPECT_NE(tree.text("value 21"), nullptr);
}

} // namespace
