// Environment values a view reads from its host and its presentation.
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <gtest/gtest.h>
#include <string>

using namespace platform;

namespace {

RenderOptions small() {
    RenderOptions options;
    options.size = {300, 500};
    return options;
}

// Reports what presentationMode says and closes through it.
struct PresentationReader {
    std::string name;
    View body(const EnvironmentValues& environment) const {
        PresentationMode mode = environment.presentationMode();
        return VStack({View(Text::verbatim(name + (mode.isPresented ? " presented" : " not presented"))),
                       View(Button(name + " close", [mode] { mode.dismiss(); }))});
    }
};

struct Presenter {
    View body(ViewContext& context) const {
        auto shown = context.state("shown", false);
        return VStack({View(Button("Open", [shown] { shown.set(true); })), View(PresentationReader{"root"})})
            .sheet(shown.binding(), [] { return View(PresentationReader{"sheet"}); });
    }
};

TEST(EnvironmentTests, PresentationModeTellsAndEndsTheSheetItIsIn) {
    UIDriver driver(View(Presenter{}), small());
    driver.expect("root not presented");
    driver.tap("root close"); // outside a presentation: nothing happens
    driver.tap("Open");
    driver.advance(1);
    driver.expect("sheet presented");
    driver.tap("sheet close");
    driver.advance(1);
    driver.expectNo("sheet presented");
    driver.expect("root not presented");
}

struct Pushed {
    View body() const {
        return NavigationStack(View(NavigationLink(View(PresentationReader{"pushed"}), Text("Next"))));
    }
};

TEST(EnvironmentTests, PresentationModeOfAPushedScreenPopsIt) {
    UIDriver driver(View(Pushed{}), small());
    driver.tap("Next");
    driver.advance(1);
    driver.expect("pushed presented");
    driver.tap("pushed close");
    driver.advance(1);
    driver.expectNo("pushed presented");
    driver.expect("Next");
}

TEST(EnvironmentTests, ActionsWithoutAHostDoNothing) {
    EnvironmentValues environment;
    environment.dismiss();
    environment.requestReview();
    environment.openURL(URL::fileURL("/tmp"));
    environment.presentationMode().dismiss();
    EXPECT_FALSE(environment.presentationMode().isPresented);
}

// The host's colour scheme and Reduce Motion reach every view inside.
struct SchemeReader {
    View body(const EnvironmentValues& environment) const {
        return Text::verbatim(std::string(environment.colorScheme == ColorScheme::dark ? "dark" : "light") +
                              (environment.reduceMotion ? " still" : " moving"));
    }
};

TEST(EnvironmentTests, ColorSchemeAndReduceMotionFollowTheHost) {
    RenderOptions options = small();
    options.environment = [](EnvironmentValues& environment) { environment.reduceMotion = true; };
    UIDriver driver(View(SchemeReader{}), options);
    driver.expect("light still");
    driver.host().setColorScheme(ColorScheme::dark);
    driver.settle();
    driver.expect("dark still");
}

} // namespace
