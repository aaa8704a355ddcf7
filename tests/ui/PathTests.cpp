#include "platform/ui/Views.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/HeadlessHost.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The play triangle of the logo badge: a custom shape defined outside the layer.
struct Triangle : ShapeBase<Triangle> {
    Path path(CGRect rect) const override {
        Path path;
        path.move({rect.maxX(), rect.midY()});
        path.addLine({rect.minX(), rect.maxY()});
        path.addLine({rect.minX(), rect.minY()});
        path.addLine({rect.maxX(), rect.midY()});
        return path;
    }
    std::string name() const override { return "Triangle"; }
};

void expectRectNear(const CGRect& actual, const CGRect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9) << actual;
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9) << actual;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << actual;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << actual;
}

TEST(PathTest, RoundedRectanglesStayWithinTheirRectangle) {
    CGRect rect{10, 20, 60, 40};
    for (auto style : {RoundedCornerStyle::circular, RoundedCornerStyle::continuous})
        for (CGFloat radius : {0.0, 4.0, 10.0, 30.0, 100.0}) {
            Path path;
            path.addRoundedRect(rect, {radius, radius}, style);
            expectRectNear(path.boundingRect(), rect);
            EXPECT_EQ(path.elements().back().kind, Path::Element::Kind::close);
        }
}

TEST(PathTest, ContinuousCornersReachFurtherAlongTheEdgesThanCircularOnes) {
    auto firstPoint = [](RoundedCornerStyle style) {
        Path path;
        path.addRoundedRect({0, 0, 100, 100}, {10, 10}, style);
        return path.elements().front().point;
    };
    EXPECT_NEAR(firstPoint(RoundedCornerStyle::circular).x, 10, 1e-9);
    EXPECT_NEAR(firstPoint(RoundedCornerStyle::continuous).x, 15.2866471, 1e-6);
}

TEST(PathTest, ArcsStartAndEndOnTheCircle) {
    Path path;
    path.addArc({50, 50}, 10, Angle::degrees(0), Angle::degrees(90), true);
    EXPECT_NEAR(path.elements().front().point.x, 60, 1e-9);
    EXPECT_NEAR(path.elements().back().point.x, 50, 1e-9);
    EXPECT_NEAR(path.elements().back().point.y, 60, 1e-9) << "clockwise on screen goes down from the right";
    Path whole;
    whole.addArc({0, 0}, 5, Angle::degrees(0), Angle::degrees(360), true);
    expectRectNear(whole.boundingRect(), {-5, -5, 10, 10});
}

TEST(PathTest, CircleIsTheLargestCentredCircle) {
    expectRectNear(Circle().path({0, 0, 100, 40}).boundingRect(), {30, 0, 40, 40});
    expectRectNear(Capsule().path({0, 0, 100, 40}).boundingRect(), {0, 0, 100, 40});
}

TEST(PathTest, CustomShapesFillTheFrameTheyAreGiven) {
    FixedWidthTextMeasurer measurer;
    HeadlessHost host(measurer);
    auto tree = host.inspect(Triangle().fill(Color::white()).accessibilityIdentifier("play").frame(6, 6),
                             RenderOptions{.size = {6, 6}});
    const LayoutNode* play = tree.find("play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->shapeName, "Triangle");
    EXPECT_EQ(play->frame, CGRect(0, 0, 6, 6));
    Bitmap bitmap =
        host.render(Triangle().fill(Color::white()).frame(6, 6), RenderOptions{.size = {6, 6}, .scale = 10})
            .bitmap;
    EXPECT_EQ(bitmap.width, 60);
    EXPECT_EQ(pixelAt(bitmap, 5, 30), (Pixel{255, 255, 255, 255})) << "solid at the left edge's middle";
    EXPECT_EQ(pixelAt(bitmap, 55, 30).alpha, 255) << "up to the tip on the right";
    EXPECT_EQ(pixelAt(bitmap, 55, 5).alpha, 0) << "pointing right, so the top-right corner stays clear";
}

} // namespace
