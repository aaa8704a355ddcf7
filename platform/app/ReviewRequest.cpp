#include "platform/app/ReviewRequest.h"

#include "platform/app/UIApplication.h"
#include "platform/app/UIWindow.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/Text.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<int> requests = 0;

constexpr CGFloat iconSide = 60;
constexpr CGFloat iconCornerRadius = 13.5; // the phone's icon mask at 60 points, about
constexpr CGFloat starSide = 30;
constexpr CGFloat starRowHeight = 50;

// The system draws this dialog, not the app: its blue, whatever the app's accent colour.
Color systemTint() {
    return UIColor::systemBlue();
}

std::string displayName() {
    auto bundle = Bundle::main();
    for (const char* key : {"CFBundleDisplayName", "CFBundleName"})
        if (auto name = bundle->objectForInfoDictionaryKey(key); name && !name->empty())
            return *name;
    return "this app";
}

View appIcon() {
    auto name = Bundle::main()->primaryIconName();
    View picture = name ? View(Image(*name).resizable()) : View(UIColor::systemGray5());
    return picture.frame(iconSide, iconSide).clipShape(RoundedRectangle(iconCornerRadius));
}

std::string starLabel(int stars) {
    return std::to_string(stars) + (stars == 1 ? " Star" : " Stars");
}

void openReviewPage() {
    if (auto url = URL::string(Bundle::main()->setting("TALLYFERN_REVIEW_URL")))
        UIApplication::shared().open(*url);
}

View starRow(const std::function<void()>& close) {
    std::vector<View> stars;
    for (int count = 1; count <= 5; ++count) {
        View star = Image::systemName("star")
                        .font(Font::system(starSide * 0.8))
                        .foregroundColor(systemTint())
                        .frame(starSide + 8, starRowHeight)
                        .contentShape(Rectangle());
        stars.push_back(Button(ButtonAction{starLabel(count),
                                            [close] {
                                                openReviewPage();
                                                close();
                                            }},
                               star)
                            .buttonStyle(ButtonStyle::plain)
                            .accessibilityLabel(starLabel(count)));
    }
    return HStack(VerticalAlignment::center, 4, std::move(stars)).frame({.maxWidth = infinity});
}

View notNowButton(const std::function<void()>& close) {
    View label = Text("Not Now")
                     .font(Font::system(17))
                     .foregroundColor(systemTint())
                     .frame({.height = Metrics::alertButtonHeight, .maxWidth = infinity})
                     .contentShape(Rectangle());
    return Button(ButtonAction{"Not Now", close}, label).buttonStyle(ButtonStyle::plain);
}

View ratingPanel(const std::function<void()>& close) {
    View header =
        VStack(HorizontalAlignment::center, 2,
               {appIcon().padding(EdgeInsets{0, 0, 10, 0}),
                Text(ReviewRequestController::title()).font(Font::system(17, Font::Weight::semibold)),
                Text(ReviewRequestController::message).font(Font::system(13))})
            .multilineTextAlignment(TextAlignment::center)
            .padding(EdgeInsets{20, 16, 19, 16})
            .frame({.maxWidth = infinity});
    return VStack(HorizontalAlignment::center, 0,
                  {header, panelSeparator(), starRow(close), panelSeparator(), notNowButton(close)})
        .frame(Metrics::alertWidth, std::nullopt)
        .background(RoundedRectangle(Metrics::alertCornerRadius).fill(presentationPanelColor()))
        .accessibilityIdentifier("reviewRequest");
}

// The key window's last presented controller, as the application's scenes give it.
std::shared_ptr<UIViewController> topMostController() {
    for (const auto& scene : UIApplication::shared().connectedScenes())
        if (auto* windows = dynamic_cast<UIWindowScene*>(scene.get()))
            for (const auto& window : windows->windows)
                if (window->isKeyWindow) {
                    auto chain = window->presentationChain();
                    return chain.empty() ? nullptr : chain.back();
                }
    return nullptr;
}

void showDialog() {
    auto presenter = topMostController();
    // One dialog at a time, as the phone shows it at most once in a while.
    if (!presenter || presenter->kind() == "ReviewRequest")
        return;
    presenter->present(std::make_shared<ReviewRequestController>(), true);
}

} // namespace

std::string ReviewRequestController::title() {
    return "Enjoying " + displayName() + "?";
}

std::optional<View> ReviewRequestController::presentedView() {
    std::weak_ptr<UIViewController> weak = weak_from_this();
    std::function<void()> close = [weak] {
        if (auto controller = weak.lock())
            controller->dismiss(true);
    };
    View dimming = dimmingView(dialogDimmingOpacity, {});
    return closingOnEscape(
        ZStack({dimming, ratingPanel(close)}).frame({.maxWidth = infinity, .maxHeight = infinity}), close);
}

int reviewRequestCount() {
    return requests;
}

View reviewRequesting(View root, ReviewPrompting prompting) {
    return root.environment(&EnvironmentValues::requestReview, std::function<void()>([prompting] {
        ++requests;
        if (prompting == ReviewPrompting::dialog)
            MainQueue::main().async(showDialog);
    }));
}

} // namespace platform
