// The in-app widget cards and the preview pager: sizes, corners, shadows, avatar sources, pages.
#include "core/Colors.h"
#include "customize/ShareableWidgetPreview.h"
#include "customize/WidgetBackgroundModifier.h"
#include "customize/WidgetPreview.h"
#include "customize/WidgetPreviewPage.h"
#include "platform/imageio/Decoders.h"
#include "platform/ui/host/HeadlessHost.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/customize/CustomizeTesting.h"

#include <cstring>
#include <memory>

using namespace platform;
using namespace tallyfern;

namespace {

class PreviewTest : public tftest::CustomizeTest {
protected:
    static RenderOptions canvas(ColorScheme scheme = ColorScheme::light) {
        return RenderOptions{.size = {393, 300},
                             .scale = 1,
                             .colorScheme = scheme,
                             .backdrop = Color(UIColor::systemGroupedBackground())};
    }
    static bool anySymbol(const LayoutTree& tree, const std::string& name) {
        for (const auto& node : tree.nodes)
            if (node.symbolName == name)
                return true;
        return false;
    }
    // The unpremultiplied colour at a point, 0...255.
    static RGBA pixel(const Bitmap& bitmap, int x, int y) {
        std::uint32_t value;
        std::memcpy(&value, bitmap.pixels.data() + std::size_t(y) * bitmap.stride + std::size_t(x) * 4, 4);
        double alpha = double(value >> 24);
        auto channel = [&](int shift) { return alpha == 0 ? 0 : double((value >> shift) & 0xff) / alpha; };
        return {channel(16), channel(8), channel(0), alpha / 255};
    }

    HeadlessHost host;
};

TEST_F(PreviewTest, PagesHaveTheirRawValuesTypesSizesAndSlugs) {
    struct Case {
        WidgetPreviewPage page;
        WidgetType type;
        WidgetSize size;
        const char* slug;
    };
    using P = WidgetPreviewPage;
    const Case cases[] = {
        {P::subscribersSmall, WidgetType::subscribers, WidgetSize::small, "subscribers_small"},
        {P::subscribersMedium, WidgetType::subscribers, WidgetSize::medium, "subscribers_medium"},
        {P::viewsSmall, WidgetType::views, WidgetSize::small, "views_small"},
        {P::viewsMedium, WidgetType::views, WidgetSize::medium, "views_medium"},
        {P::combinedMedium, WidgetType::combined, WidgetSize::medium, "combined_medium"},
    };
    ASSERT_EQ(allWidgetPreviewPages().size(), std::size(cases));
    for (int raw = 0; raw < int(std::size(cases)); ++raw) {
        const Case& c = cases[raw];
        SCOPED_TRACE(c.slug);
        EXPECT_EQ(allWidgetPreviewPages()[raw], c.page) << "listed in raw-value order";
        EXPECT_EQ(rawValue(c.page), raw);
        EXPECT_EQ(widgetPreviewPageFromRawValue(raw), c.page);
        EXPECT_EQ(widgetType(c.page), c.type);
        EXPECT_EQ(widgetSize(c.page), c.size);
        EXPECT_EQ(slug(c.page), c.slug);
    }
    for (int raw : {5, -1, 100})
        EXPECT_EQ(widgetPreviewPageFromRawValue(raw), std::nullopt) << raw;
}

TEST_F(PreviewTest, CardsAre155HighWithRadius25AndTheirBackgroundColour) {
    struct Case {
        WidgetPreviewPage page;
        ColorScheme scheme;
        std::optional<UIColor> bgColor;
        CGSize size;
        RGBA fill;
    };
    using P = WidgetPreviewPage;
    UIColor teal(0.1, 0.6, 0.6, 1);
    const Case cases[] = {
        {P::subscribersSmall, ColorScheme::light, {}, {155, 155}, {1, 1, 1, 1}},
        {P::subscribersSmall, ColorScheme::dark, {}, {155, 155}, {0, 0, 0, 1}},
        {P::viewsMedium, ColorScheme::light, {}, {328, 155}, {1, 1, 1, 1}},
        {P::combinedMedium, ColorScheme::dark, {}, {328, 155}, {0, 0, 0, 1}},
        {P::viewsSmall, ColorScheme::light, teal, {155, 155}, teal.resolved(ColorScheme::light)},
        {P::subscribersMedium, ColorScheme::dark, teal, {328, 155}, teal.resolved(ColorScheme::dark)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(slug(c.page) + (c.scheme == ColorScheme::dark ? " dark" : " light"));
        auto record = channel();
        record.bgColor = c.bgColor;
        auto options = canvas(c.scheme);
        options.backdrop = Color(1, 0, 1); // magenta, so the card's own corners show
        Rendering rendering = host.render(ShareableWidgetPreview{.channel = record, .page = c.page}, options);
        const LayoutNode& card = node(rendering.tree, "widgetCard.background");
        EXPECT_EQ(card.frame.size, c.size);
        EXPECT_EQ(node(rendering.tree, "widgetCard.content").frame.size, c.size);
        EXPECT_EQ(node(rendering.tree, "widgetCard.content").attribute("clipShape"), "RoundedRectangle");
        const LayoutNode* filled = nullptr;
        for (const auto* inner : rendering.tree.descendants(card))
            if (inner->shapeName == "RoundedRectangle")
                filled = inner;
        ASSERT_NE(filled, nullptr);
        EXPECT_EQ(filled->fill, c.fill);

        // A 25-point corner leaves (6, 6) from the card's corner outside and (13, 13) inside; a
        // corner of 16 or less would cover both.
        int left = int(card.frame.minX()), top = int(card.frame.minY());
        EXPECT_GT(pixel(rendering.bitmap, left + 6, top + 6).red, 0.6) << "corner cut away";
        RGBA inside = pixel(rendering.bitmap, left + 13, top + 13);
        EXPECT_NEAR(inside.green, c.fill.green, 0.02) << "card fill inside the corner";
    }
}

TEST_F(PreviewTest, ExportModeDropsTheShadowAndDrawsTheSuppliedImageOrAPerson) {
    struct Case {
        const char* name;
        bool exportMode;
        bool withImage;
        const char* shadowRadius;
        bool personSymbol;
        bool loadsAddress; // the avatar view that loads the channel's profileImage
    };
    const Case cases[] = {
        {"live", false, false, "8", false, true},
        {"export without image", true, false, "0", true, false},
        {"export with image", true, true, "0", false, false},
        {"live with image", false, true, "8", false, false},
    };
    auto image = UIImage::fromBitmap(std::make_shared<Bitmap>(imageio::makeBitmap(40, 40)));
    for (auto page : {WidgetPreviewPage::viewsSmall, WidgetPreviewPage::combinedMedium})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + slug(page));
            ShareableWidgetPreview preview{.channel = channel(), .page = page, .exportMode = c.exportMode};
            if (c.withImage)
                preview.channelImage = image;
            EXPECT_EQ(preview.forceEntryImage(), c.exportMode || c.withImage);
            SimpleEntry entry = preview.entry();
            EXPECT_EQ(entry.widgetType, widgetType(page));
            EXPECT_FALSE(entry.shouldRetrySoon);
            EXPECT_EQ(entry.channelImage.symbolName() == std::optional<std::string>("person.circle"),
                      !c.withImage);

            LayoutTree tree = host.inspect(preview, canvas());
            EXPECT_EQ(node(tree, "widgetCard.background").attribute("radius"), c.shadowRadius);
            const LayoutNode& avatar = node(tree, "avatar");
            bool person = false, bitmap = false, loader = false;
            for (const auto* inner : tree.descendants(avatar)) {
                person |= inner->symbolName == "person.circle";
                bitmap |= inner->imageName == "bitmap 40x40";
                loader |= inner->kind == "ProgressView" || inner->symbolName == "exclamationmark.triangle";
            }
            EXPECT_EQ(person, c.personSymbol) << tree;
            EXPECT_EQ(bitmap, c.withImage);
            EXPECT_EQ(loader, c.loadsAddress);
            // Exported pictures carry no update time.
            double timeOpacity = -1;
            for (const auto* inner : tree.descendants(node(tree, "updateTime")))
                timeOpacity = inner->text ? inner->opacity : timeOpacity;
            EXPECT_EQ(timeOpacity, c.exportMode ? 0 : 1);
        }
}

// The customise screen's part: it owns the current page.
struct PagerScreen {
    YouTubeChannel channel;
    std::shared_ptr<WidgetPreviewPage> latest;
    View body(ViewContext& context) const {
        auto page = context.state("page", *latest);
        auto shown = context.state("channel", channel);
        Binding<WidgetPreviewPage> current([page] { return *page; },
                                           [page, latest = latest](WidgetPreviewPage value) {
                                               *latest = value;
                                               page.set(value);
                                           });
        return VStack({View(WidgetPreview{shown.binding(), current}), Spacer()});
    }
};

TEST_F(PreviewTest, SwipingToTheThirdPageSetsViewsSmall) {
    auto latest = std::make_shared<WidgetPreviewPage>(WidgetPreviewPage::subscribersSmall);
    UIDriver driver(PagerScreen{channel(), latest}, canvas());
    driver.swipe(UIDriver::Direction::left, "preview.subscribers_small");
    EXPECT_EQ(*latest, WidgetPreviewPage::subscribersMedium);
    driver.swipe(UIDriver::Direction::left, "preview.subscribers_medium");
    EXPECT_EQ(*latest, WidgetPreviewPage::viewsSmall);

    // The shown card sits in the middle of the 361-point box, under the header.
    const LayoutNode& box = driver.find("widgetPreview");
    EXPECT_EQ(box.frame.size, (CGSize{361, 260}));
    EXPECT_EQ(box.frame.minX(), 16);
    const LayoutNode& card = driver.find("preview.views_small");
    EXPECT_NEAR(card.frame.midX(), box.frame.midX(), 0.5);
    EXPECT_GT(card.frame.minY(), driver.find("preview.header").frame.maxY() - 8);
    EXPECT_LT(card.frame.maxY(), box.frame.maxY());
}

TEST_F(PreviewTest, TheHeaderIsAGreyTabWithRoundedTopCorners) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        LayoutTree tree = host.inspect(
            WidgetPreview{Binding<YouTubeChannel>::constant(channel()),
                          Binding<WidgetPreviewPage>::constant(WidgetPreviewPage::subscribersSmall)},
            canvas(scheme));
        const LayoutNode& header = node(tree, "preview.header");
        EXPECT_EQ(header.frame.size, (CGSize{361, 42}));
        const LayoutNode* tab = nullptr;
        for (const auto* inner : tree.descendants(header))
            if (inner->shapeName == "RoundedCorner")
                tab = inner;
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->frame.size, (CGSize{347, 35}));
        RGBA tabFill =
            scheme == ColorScheme::dark ? RGBA{0, 0, 0, 1} : UIColor::systemGray6().resolved(scheme);
        EXPECT_EQ(tab->fill, tabFill);
        const LayoutNode* title = tree.text("Preview");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text->font.size, 15);
        EXPECT_EQ(title->text->font.weight, 700);
    }
}

} // namespace
