#include "Screens.h"

#include "app/ChannelSearchView.h"
#include "app/EmptyState.h"
#include "app/NetworkError.h"
#include "app/ViewModel.h"
#include "app/main/MainView.h"
#include "core/ChannelStorageService.h"
#include "core/YouTubeService.h"
#include "customize/CustomizeWidgetView.h"
#include "customize/MilestoneNotificationsSection.h"
#include "customize/ShareBackgroundStyle.h"
#include "customize/WidgetPreview.h"
#include "customize/WidgetPreviewPage.h"
#include "customize/WidgetShareRenderer.h"
#include "onboarding/WhatsNewView.h"
#include "platform/app/NotificationPermissionPrompt.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/FileLocations.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"
#include "platform/ui/window/AppHost.h"

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace demo {

using namespace platform;
using namespace tallyfern;

namespace {

struct Screen {
    std::string name;
    std::string title;
    std::function<View()> make;
    // Brings a headless driver to the state worth a picture.
    std::function<void(UIDriver&)> drive = {};
};

std::shared_ptr<ViewModel> makeViewModel() {
    return std::make_shared<ViewModel>(std::make_shared<YouTubeService>(),
                                       std::make_shared<ChannelStorageService>());
}

View onGroupedBackground(View content) {
    return ZStack({View(Color(UIColor::systemGroupedBackground())).ignoresSafeArea(), content});
}

View previewOf(const YouTubeChannel& channel, WidgetPreviewPage page) {
    auto shown = std::make_shared<YouTubeChannel>(channel);
    auto current = std::make_shared<WidgetPreviewPage>(page);
    WidgetPreview preview{
        Binding<YouTubeChannel>([shown] { return *shown; },
                                [shown](YouTubeChannel value) { *shown = std::move(value); }),
        Binding<WidgetPreviewPage>([current] { return *current; },
                                   [current](WidgetPreviewPage value) { *current = value; })};
    return onGroupedBackground(VStack({View(preview), View(Spacer())}).padding(Edge::top, 24));
}

// The customise screen's milestone section: its copy of the channel, stored through the view model.
struct MilestoneScreen {
    YouTubeChannel initial;

    View body(ViewContext& context) const {
        // The model holds the stored list once, so a switch stores only its own change.
        auto model = context.stateObject<ViewModel>("model", [] {
            auto made = makeViewModel();
            made->channels = made->channelStorageService->storedChannels();
            return made;
        });
        auto copy = context.state("channel", initial);
        auto channel = copy.binding();
        auto store = [model, copy] { model->setMilestoneEnabled(copy->id, copy->milestoneEnabled); };
        return NavigationStack(View(Form({View(MilestoneNotificationsSection{channel, store})}))
                                   .navigationTitle(initial.channelName)
                                   .navigationBarTitleDisplayMode(NavigationBarTitleDisplayMode::inline_));
    }
};

// The customise screen of one stored channel, pushed as the channel list pushes it.
View customizeScreen(const YouTubeChannel& channel) {
    auto model = makeViewModel();
    model->channels = model->channelStorageService->storedChannels();
    return NavigationStack(View(CustomizeWidgetView{model, channel}));
}

// Pool work (the API's answers) comes back on the main queue in real time: wait for it.
void waitFor(UIDriver& driver, const std::string& text) {
    for (int attempt = 0; attempt < 200 && !driver.shows(text); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    driver.expect(text);
}

std::vector<Screen> screens() {
    ChannelStorageService store;
    auto channels = store.storedChannels();
    std::vector<Screen> list;
    list.push_back({"search-garden", "Search for \"garden\"",
                    [] {
                        return View(ChannelSearchView{makeViewModel(), [](const YouTubeChannel&) {}});
                    },
                    [](UIDriver& driver) {
                        driver.advance(1);
                        driver.type("garden");
                        driver.tap("Submit");
                        waitFor(driver, "Garden Notes");
                    }});
    if (!channels.empty()) {
        // The main screen as the app's window shows it: the Home tab once the list has loaded.
        auto firstName = channels.front().channelName;
        list.push_back({"home", "Home: followed channels", [] { return View(MainView()); },
                        [firstName](UIDriver& driver) { driver.await(firstName, 30); }});
        list.push_back({"wishlist", "Wishlist: the feature-request board", [] { return View(MainView()); },
                        [](UIDriver& driver) {
                            driver.tap("Wishlist");
                            driver.await("Add a Request", 30);
                        }});
        list.push_back({"faq", "Settings: FAQ", [] { return View(MainView()); },
                        [](UIDriver& driver) {
                            driver.tap("Settings");
                            driver.finishAnimations();
                            driver.scroll("Simplify Numbers", {0, 800});
                            driver.finishAnimations();
                            driver.tap("FAQ");
                            driver.finishAnimations();
                            driver.tap("How many channels can I add?");
                        }});
    }
    list.push_back(
        {"whats-new", "What's New", [] { return View(WhatsNewView{Binding<bool>::constant(true)}); }});
    list.push_back({"home-empty", "Home: no channels yet", [] {
                        return View(NavigationStack(View(EmptyState{[] {}}).navigationTitle("Channels")));
                    }});
    list.push_back({"home-network-error", "Home: network error", [] {
                        return View(NavigationStack(View(NetworkError{[] {}}).navigationTitle("Channels")));
                    }});
    if (!channels.empty())
        list.push_back({"milestones", "Milestone notifications",
                        [channel = channels.front()] { return View(MilestoneScreen{channel}); }});
    if (!channels.empty()) {
        list.push_back({"customize", "Customise a widget",
                        [channel = channels.front()] { return customizeScreen(channel); }});
        list.push_back({"share-editor", "Share a widget",
                        [channel = channels.front()] { return customizeScreen(channel); },
                        [](UIDriver& driver) {
                            driver.tap("Share Widget");
                            driver.finishAnimations();
                        }});
    }
    if (!channels.empty())
        for (auto page : allWidgetPreviewPages())
            list.push_back({"preview-" + slug(page), "Preview: " + slug(page),
                            [channel = channels.front(), page] { return previewOf(channel, page); }});
    return list;
}

// One share card as the user exports it: the customise screen on `page`, the share editor in
// `style`, "Share Image", and the PNG it wrote to the app's temporary folder, copied to `file`.
void exportShareCard(const YouTubeChannel& channel, WidgetPreviewPage page, ShareBackgroundStyle style,
                     const std::filesystem::path& file) {
    UIDriver driver(customizeScreen(channel), appScreenOptions(ColorScheme::light, file.stem().string()));
    driver.finishAnimations();
    for (auto shown : allWidgetPreviewPages()) {
        if (shown == page)
            break;
        driver.swipe(UIDriver::Direction::left, "preview.pager");
        driver.finishAnimations();
    }
    driver.tap("Share Widget");
    driver.finishAnimations();
    driver.tap("swatch-" + rawValue(style));
    auto exported = FileLocations::temporaryDirectory() /
                    WidgetShareRenderer::shareFileName(channel.channelName, slug(page));
    std::filesystem::remove(exported);
    driver.tap("Share Image button");
    // The avatar comes from the sample API on the pool, and the sheet follows the written file.
    for (int attempt = 0; attempt < 400 && !driver.shows("UIActivityViewController"); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        driver.settle();
    }
    driver.expect("UIActivityViewController");
    std::filesystem::copy_file(exported, file, std::filesystem::copy_options::overwrite_existing);
}

View screenPicker(const std::vector<Screen>& list) {
    std::vector<View> rows;
    for (const auto& screen : list)
        rows.push_back(NavigationLink(screen.make(), Text::verbatim(screen.title))
                           .environment(&EnvironmentValues::showsNavigationChevron, true));
    return NavigationStack(List(rows).navigationTitle("Tallyfern screens"));
}

} // namespace

int renderScreens(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    int failures = 0;
    for (const auto& screen : screens()) {
        for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
            auto name = screen.name + (scheme == ColorScheme::dark ? "-dark" : "-light");
            try {
                UIDriver driver(screen.make(), appScreenOptions(scheme, name));
                if (screen.drive)
                    screen.drive(driver);
                driver.finishAnimations();
                auto file = folder / (name + ".png");
                driver.snapshot(file);
                std::cout << "  " << file.string() << "\n";
            } catch (const std::exception& failure) {
                std::cerr << "  " << name << ": " << failure.what() << "\n";
                ++failures;
            }
        }
    }
    failures += exportShareCards(folder);
    return failures == 0 ? 0 : 1;
}

int exportShareCards(const std::filesystem::path& folder) {
    auto channels = ChannelStorageService().storedChannels();
    if (channels.empty())
        return 0;
    const auto& pages = allWidgetPreviewPages();
    const auto& styles = allShareBackgroundStyles();
    int failures = 0;
    for (std::size_t i = 0; i < pages.size() && i < styles.size(); ++i) {
        auto file = folder / ("share-card-" + slug(pages[i]) + "-" + rawValue(styles[i]) + ".png");
        try {
            exportShareCard(channels.front(), pages[i], styles[i], file);
            std::cout << "  " << file.string() << "\n";
        } catch (const std::exception& failure) {
            std::cerr << "  " << file.filename().string() << ": " << failure.what() << "\n";
            ++failures;
        }
    }
    return failures;
}

int showScreensInWindow() {
    try {
        AppHost app(keyWindowRoot(notificationPermissionPrompting(screenPicker(screens()))),
                    AppHostOptions{.title = "Tallyfern screens"});
        app.run();
    } catch (const std::exception& failure) {
        std::cerr << "tallyfern-demo: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace demo
