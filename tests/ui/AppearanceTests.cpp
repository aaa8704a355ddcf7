#include "platform/ui/Appearance.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Every case starts and ends with the phone's look, whatever ran before it in the process.
class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override { Appearance::reset(); }
    void TearDown() override { Appearance::reset(); }

    // The look an app sets at launch: a grey bar, red segments and red page dots.
    static void applyLaunchLook() {
        UIColor brandRed(236 / 255.0, 51 / 255.0, 35 / 255.0, 1);
        NavigationBarAppearance::shared().barTintColor = UIColor::systemGray6();
        auto& segments = SegmentedControlAppearance::shared();
        segments.backgroundColor = UIColor::systemGray6();
        segments.selectedSegmentTintColor = brandRed;
        segments.selectedTitleTextAttributes.foregroundColor = UIColor::whiteColor();
        segments.normalTitleTextAttributes.foregroundColor = UIColor::label();
        PageControlAppearance::shared().currentPageIndicatorTintColor = brandRed;
        PageControlAppearance::shared().pageIndicatorTintColor = UIColor::systemGray();
    }
};

} // namespace

TEST_F(AppearanceTest, DefaultsAreThePhonesLook) {
    const auto& bar = NavigationBarAppearance::shared();
    EXPECT_FALSE(bar.barTintColor.has_value()) << bar;
    EXPECT_EQ(bar.titleTextColor, UIColor::label());
    EXPECT_EQ(bar.largeTitleTextColor, UIColor::label());

    const auto& segments = SegmentedControlAppearance::shared();
    EXPECT_EQ(segments.backgroundColor, UIColor::tertiarySystemFill()) << segments;
    EXPECT_EQ(segments.selectedSegmentTintColor.resolved(ColorScheme::light), (RGBA{1, 1, 1, 1}));
    EXPECT_EQ(segments.selectedSegmentTintColor.resolved(ColorScheme::dark),
              UIColor::systemGray2().resolved(ColorScheme::dark));
    EXPECT_EQ(segments.titleTextAttributes(false).font, Font::system(13, Font::Weight::medium));
    EXPECT_EQ(segments.titleTextAttributes(true).font, Font::system(13, Font::Weight::semibold));
    EXPECT_EQ(segments.titleTextAttributes(true).foregroundColor, UIColor::label());

    const auto& dots = PageControlAppearance::shared();
    EXPECT_EQ(dots.currentPageIndicatorTintColor, UIColor::label()) << dots;
    EXPECT_EQ(dots.pageIndicatorTintColor, UIColor::tertiaryLabel()) << dots;
}

// Set once, seen by every control that reads the shared value later; a changed attribute leaves
// the rest of its state's attributes as they were.
TEST_F(AppearanceTest, LaunchSettingsReachEveryLaterReader) {
    applyLaunchLook();
    const auto& segments = SegmentedControlAppearance::shared();
    EXPECT_EQ(segments.selectedSegmentTintColor.hexString(), "#EC3323");
    EXPECT_EQ(segments.titleTextAttributes(true).foregroundColor, UIColor::whiteColor());
    EXPECT_EQ(segments.titleTextAttributes(true).font, Font::system(13, Font::Weight::semibold));
    EXPECT_EQ(segments.titleTextAttributes(false).foregroundColor, UIColor::label());
    EXPECT_EQ(NavigationBarAppearance::shared().barTintColor, UIColor::systemGray6());
    EXPECT_EQ(NavigationBarAppearance::shared().titleTextColor, UIColor::label());
    EXPECT_EQ(PageControlAppearance::shared().pageIndicatorTintColor, UIColor::systemGray());
    // The grey track still adapts to the scheme: settings keep colours unresolved.
    EXPECT_NE(segments.backgroundColor.resolved(ColorScheme::light),
              segments.backgroundColor.resolved(ColorScheme::dark));
}

// Resetting one kind leaves the others; resetting all brings back exactly a fresh value of each.
TEST_F(AppearanceTest, ResetRestoresThePhonesLook) {
    applyLaunchLook();
    PageControlAppearance::reset();
    EXPECT_EQ(PageControlAppearance::shared(), PageControlAppearance());
    EXPECT_NE(SegmentedControlAppearance::shared(), SegmentedControlAppearance());
    EXPECT_NE(NavigationBarAppearance::shared(), NavigationBarAppearance());

    applyLaunchLook();
    Appearance::reset();
    EXPECT_EQ(NavigationBarAppearance::shared(), NavigationBarAppearance())
        << NavigationBarAppearance::shared();
    EXPECT_EQ(SegmentedControlAppearance::shared(), SegmentedControlAppearance())
        << SegmentedControlAppearance::shared();
    EXPECT_EQ(PageControlAppearance::shared(), PageControlAppearance()) << PageControlAppearance::shared();
}
