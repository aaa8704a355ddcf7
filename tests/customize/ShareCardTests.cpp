// The share card: its layers' geometry read from the laid-out nodes, its pictures against reviewed
// references, the kept backdrop against a live one, and the app icon of its badge.
#include "core/Colors.h"
#include "customize/ShareableWidgetCard.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/cairo/CairoRenderer.h"
#include "platform/ui/host/HeadlessHost.h"
#include "settings/AppIcon.h"
#include "tests/customize/CustomizeTesting.h"
#include "tests/support/PictureComparison.h"
#include "tests/support/ReviewedPictures.h"
#include "tests/support/Sha256.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace platform;
using namespace tallyfern;
namespace fs = std::filesystem;

namespace {

// The card's square side in points; the geometry tables below measure against it, with centre x
// 600 and 1200 pixels at scale 1 both following from it.
constexpr CGFloat side = ShareableWidgetCard::side;

// Scale 1 makes layout points and bitmap pixels the same, which the geometry numbers and the
// 1200-pixel checks rely on.
RenderOptions cardOptions(ColorScheme scheme) {
    return RenderOptions{.size = {side, side}, .scale = 1, .colorScheme = scheme, .label = "share-card"};
}

// Where a node's drawing lands: its frame under the transform of the first scaling node at or
// below it (the scale is about the frame's centre, which frames in the tree do not show).
struct Drawn {
    // Canvas rectangle after the transform has been applied to the frame's origin and size.
    CGRect rect;
    // The transform's x factor `a`; it stays 1 when no node at or below has a transform.
    double scale = 1;
};

// True only when the node carries effects and those effects hold a transform; a shadow or blur
// alone does not count.
bool scales(const LayoutNode& node) {
    return node.effects && node.effects->transform;
}

// The node itself wins, otherwise the first descendant in the order `descendants` yields. Example:
// a 155-point frame under a = 4.35 becomes 674.25 wide, the default_small widget.
Drawn drawn(const LayoutTree& tree, const LayoutNode& node) {
    const LayoutNode* scaled = scales(node) ? &node : nullptr;
    for (const LayoutNode* inner : tree.descendants(node))
        if (!scaled && scales(*inner))
            scaled = inner;
    if (!scaled)
        return {node.frame, 1};
    // Only a, d, tx and ty shape the result's size and origin. The size ignores b and c, so the
    // rectangle is right only for unrotated, unskewed transforms.
    auto [a, b, c, d, tx, ty] = *scaled->effects->transform;
    const CGRect& f = scaled->frame;
    // The frame's origin mapped through the affine matrix: x' = a·x + c·y + tx and y' = b·x + d·y
    // + ty.
    CGPoint origin{a * f.origin.x + c * f.origin.y + tx, b * f.origin.x + d * f.origin.y + ty};
    return {{origin, {a * f.size.width, d * f.size.height}}, a};
}

CGPoint centre(const CGRect& rect) {
    return {rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
}

// Returns nullptr when neither the node nor any of its descendants has the kind. Callers here
// dereference the result directly.
const LayoutNode* firstOfKind(const LayoutTree& tree, const LayoutNode& node, const std::string& kind) {
    if (node.kind == kind)
        return &node;
    for (const LayoutNode* inner : tree.descendants(node))
        if (inner->kind == kind)
            return inner;
    return nullptr;
}

// The hex colour is resolved in the light scheme and its alpha is then overwritten, so the
// expectation is the same whichever scheme the card was laid out in.
RGBA rgba(const std::string& hex, double alpha) {
    RGBA color = Color::initHex(hex).resolved(ColorScheme::light);
    color.alpha = alpha;
    return color;
}

// Replaces the alpha and keeps red, green and blue, for glow colours derived from the card's tint.
RGBA withAlpha(RGBA color, double alpha) {
    color.alpha = alpha;
    return color;
}

// One glow circle: its shape fill, its blur radius (compared as a whole number) and the centre of
// its frame on the canvas.
struct GlowCircleExpectation {
    RGBA fill;
    double blurRadius;
    CGPoint centre;
};

// The three circles for styled backgrounds, in the order card.glow.1 to card.glow.3. The first is
// tinted with the glow colour at 0.30, the second is white at 0.16, and the third is tinted at
// 0.05.
std::vector<GlowCircleExpectation> styledGlow(RGBA glow) {
    return {{withAlpha(glow, 0.30), 220, {396, 408}},
            {rgba("FFFFFF", 0.16), 190, {816, 828}},
            {withAlpha(glow, 0.05), 120, {600, 672}}};
}

struct GeometryCase {
    std::string name;
    WidgetPreviewPage page;
    ShareCardConfiguration configuration;
    // Expected transform factor. The zoomed rows are the base times the zoom: 2.9 × 1.2 = 3.48 and
    // 4.35 × 0.85 = 3.6975.
    double scale;
    // Frame size times scale. A small widget is 155 square (155 × 4.35 = 674.25); a medium one is
    // 328 by 155 (328 × 2.9 = 951.2).
    CGSize widgetSize;
    CGFloat centreY;
    // Canvas-point shadow values. The default rows sit three quarters of the way from strength 0
    // to strength 1: 0.24 + 0.75 × 0.34 = 0.495, 22 + 0.75 × 50 = 59.5 and 16 + 0.75 × 28 = 37.
    double shadowOpacity, shadowRadius, shadowY;
    // The stroke width as drawn, that is the line width times the widget scale: 8 × 4.35 = 34.8.
    std::optional<double> borderOnCanvas; // none: no border overlay
    std::vector<GlowCircleExpectation> glow;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const GeometryCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<GeometryCase> geometryCases() {
    // The glow tint expected for the default background. It is resolved in light even though the
    // cards are laid out in dark.
    RGBA ember = brandRed().resolved(ColorScheme::light);
    ShareCardConfiguration zoomed{.zoom = 1.2}, small{.zoom = 0.85}, flat{.shadowStrength = 0},
        strong{.shadowStrength = 1}, solid{.backgroundStyle = ShareBackgroundStyle::solid},
        noGlow{.showsGlow = false}, bordered{.showsBorder = true, .borderWidth = 8};
    return {
        {"default_small",
         WidgetPreviewPage::subscribersSmall,
         {},
         4.35,
         {674.25, 674.25},
         582,
         0.495,
         59.5,
         37,
         {},
         styledGlow(ember)},
        {"combined_zoom_1_2",
         WidgetPreviewPage::combinedMedium,
         zoomed,
         3.48,
         {1141.44, 539.4},
         592,
         0.495,
         59.5,
         37,
         {},
         styledGlow(ember)},
        {"small_zoom_0_85",
         WidgetPreviewPage::viewsSmall,
         small,
         3.6975,
         {573.1125, 573.1125},
         582,
         0.495,
         59.5,
         37,
         {},
         styledGlow(ember)},
        {"shadow_0",
         WidgetPreviewPage::subscribersMedium,
         flat,
         2.9,
         {951.2, 449.5},
         592,
         0.24,
         22,
         16,
         {},
         styledGlow(ember)},
        {"shadow_1",
         WidgetPreviewPage::subscribersSmall,
         strong,
         4.35,
         {674.25, 674.25},
         582,
         0.58,
         72,
         44,
         {},
         styledGlow(ember)},
        {"solid",
         WidgetPreviewPage::subscribersSmall,
         solid,
         4.35,
         {674.25, 674.25},
         582,
         0.495,
         59.5,
         37,
         {},
         {{rgba("FFFFFF", 0.18), 150, {396, 408}},
          {rgba("0B0B0D", 0.08), 120, {816, 828}},
          {rgba("FFFFFF", 0.08), 140, {600, 672}}}},
        {"glow_off",
         WidgetPreviewPage::subscribersSmall,
         noGlow,
         4.35,
         {674.25, 674.25},
         582,
         0.495,
         59.5,
         37,
         {},
         {}},
        {"border_8",
         WidgetPreviewPage::subscribersSmall,
         bordered,
         4.35,
         {674.25, 674.25},
         582,
         0.495,
         59.5,
         37,
         34.8,
         styledGlow(ember)},
    };
}

// Compares all four components separately, each with an absolute tolerance of 1e-6.
void expectNear(RGBA actual, RGBA expected) {
    EXPECT_NEAR(actual.red, expected.red, 1e-6);
    EXPECT_NEAR(actual.green, expected.green, 1e-6);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-6);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-6);
}

class CardGeometry : public tftest::CustomizeTest, public testing::WithParamInterface<GeometryCase> {};

TEST_P(CardGeometry, PlacesEveryLayer) {
    const GeometryCase& c = GetParam();
    // With the backdrop not reused, the glow circles are laid out as separate nodes; the
    // kept-backdrop test shows that they disappear otherwise.
    ShareableWidgetCard card{
        .channel = channel(), .page = c.page, .configuration = c.configuration, .reusesBackdrop = false};
    // Lays the card out without drawing it, so frames and effects can be read from the tree.
    LayoutTree tree = HeadlessHost().inspect(View(card), cardOptions(ColorScheme::dark));

    // The widget and the plate under it: the same square, scaled about its centre, then moved.
    for (const char* layer : {"card.widget", "card.plate"}) {
        SCOPED_TRACE(layer);
        // Neither layer may carry the transform itself, as the plate check below shows. Their
        // drawn geometry therefore comes from the first scaling node below them.
        Drawn widget = drawn(tree, node(tree, layer));
        EXPECT_NEAR(widget.scale, c.scale, 1e-9);
        EXPECT_NEAR(widget.rect.size.width, c.widgetSize.width, 1e-6);
        EXPECT_NEAR(widget.rect.size.height, c.widgetSize.height, 1e-6);
        // 600 is half of the side, so every configuration keeps the widget centred horizontally.
        EXPECT_NEAR(centre(widget.rect).x, 600, 1e-6);
        EXPECT_NEAR(centre(widget.rect).y, c.centreY, 1e-6);
        // The scaled widget must stay inside the canvas on both sides, even at zoom 1.2 on a
        // medium widget (1141.44 of 1200).
        EXPECT_GE(widget.rect.origin.x, 0);
        EXPECT_LE(widget.rect.origin.x + widget.rect.size.width, side);
    }

    // The shadow is given after the scaling, in canvas points.
    const LayoutNode& plate = node(tree, "card.plate");
    ASSERT_TRUE(plate.effects && plate.effects->shadow);
    // A transform on the plate itself would scale the shadow's radius and offset along with the
    // widget.
    EXPECT_FALSE(scales(plate)) << "the shadow must wrap the scaling, not be scaled with it";
    EXPECT_NEAR(plate.effects->shadow->color.alpha, c.shadowOpacity, 1e-9);
    EXPECT_NEAR(plate.effects->shadow->radius, c.shadowRadius, 1e-9);
    EXPECT_NEAR(plate.effects->shadow->y, c.shadowY, 1e-9);
    // The shadow falls straight down, with no sideways offset in any configuration.
    EXPECT_EQ(plate.effects->shadow->x, 0);

    const LayoutNode* border = tree.find("card.border");
    // The border node exists exactly when the case expects a border. Every case except border_8
    // checks that it is absent.
    EXPECT_EQ(border != nullptr, c.borderOnCanvas.has_value());
    if (border && c.borderOnCanvas) {
        const auto& stroke = std::get<StrokeShape>(firstOfKind(tree, *border, "Shape")->content->value);
        // The stroke's line width is in widget points, so it is multiplied by the widget's scale
        // before being compared with the canvas value.
        EXPECT_NEAR(stroke.lineWidth * drawn(tree, node(tree, "card.widget")).scale, *c.borderOnCanvas, 1e-9);
        EXPECT_NEAR(stroke.paint.color.alpha, 0.9, 1e-9);
        // The outline is the widget's own, so half of the stroke falls outside it.
        EXPECT_EQ(border->frame, tree.children(node(tree, "card.widget")).front()->frame);
    }

    // All three slots are checked in every case. glow_off expects none, so each slot must then be
    // absent.
    for (std::size_t i = 0; i < 3; ++i) {
        const LayoutNode* circle = tree.find("card.glow." + std::to_string(i + 1));
        // ASSERT rather than EXPECT, so that a circle found beyond the expectations stops the test
        // before `c.glow[i]` reads past the end.
        ASSERT_EQ(circle != nullptr, i < c.glow.size()) << "circle " << i + 1;
        if (!circle)
            continue;
        SCOPED_TRACE("circle " + std::to_string(i + 1));
        const GlowCircleExpectation& expected = c.glow[i];
        expectNear(*firstOfKind(tree, *circle, "Shape")->fill, expected.fill);
        // The blur radius is compared as text against the truncated integer. An expectation with a
        // fraction would be cut down before the comparison.
        EXPECT_EQ(firstOfKind(tree, *circle, "Blur")->attribute("radius"),
                  std::to_string(int(expected.blurRadius)));
        // Circle centres are read from the raw frames, not passed through `drawn`, so the glow is
        // expected to lie outside the widget's scaling.
        EXPECT_NEAR(centre(circle->frame).x, expected.centre.x, 1e-6);
        EXPECT_NEAR(centre(circle->frame).y, expected.centre.y, 1e-6);
    }

    // The badge, in every configuration: bottom-trailing, 42 and 38 points in.
    const LayoutNode& badge = node(tree, "card.badge");
    // The badge's trailing and bottom edges are 42 and 38 points in from the canvas edges.
    EXPECT_NEAR(badge.frame.origin.x + badge.frame.size.width, side - 42, 1e-6);
    EXPECT_NEAR(badge.frame.origin.y + badge.frame.size.height, side - 38, 1e-6);
    EXPECT_EQ(node(tree, "card.badge.icon").frame.size, (CGSize{36, 36}));
    ASSERT_TRUE(tree.text("Made with Tallyfern"));
}

// Uses each case's name as the test suffix, so a failure names the configuration.
INSTANTIATE_TEST_SUITE_P(Cases, CardGeometry, testing::ValuesIn(geometryCases()),
                         [](const testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

using CardPlate = tftest::CustomizeTest;

TEST_F(CardPlate, TakesTheChannelColourOrTheSchemesOwn) {
    struct Case {
        std::optional<UIColor> bgColor;
        ColorScheme scheme;
        RGBA expected;
    };
    UIColor teal(0.1, 0.5, 0.45, 1);
    // Without a channel colour, the plate is black in dark and white in light. With one, the plate
    // takes that colour as resolved in the card's scheme.
    const Case cases[] = {
        {std::nullopt, ColorScheme::dark, {0, 0, 0, 1}},
        {std::nullopt, ColorScheme::light, {1, 1, 1, 1}},
        {teal, ColorScheme::dark, teal.resolved(ColorScheme::dark)},
        {teal, ColorScheme::light, teal.resolved(ColorScheme::light)},
    };
    for (const Case& c : cases) {
        auto record = channel();
        // Starts from the shared test channel and changes only its background colour.
        record.bgColor = c.bgColor;
        ShareableWidgetCard card{.channel = record, .reusesBackdrop = false};
        LayoutTree tree = HeadlessHost().inspect(View(card), cardOptions(c.scheme));
        // The fill of the plate's own first Shape, at or below the plate node.
        expectNear(*firstOfKind(tree, node(tree, "card.plate"), "Shape")->fill, c.expected);
    }
}

// The kept backdrop must not show: a card drawn from it is the card drawn live, pixel for pixel,
// also after other styles and solid colours went through the two kept pictures.
TEST_F(CardPlate, KeptBackdropDrawsLikeTheLiveOne) {
    // One host serves every render. Whatever the card keeps between draws therefore passes from
    // one case to the next.
    HeadlessHost host;
    auto draw = [&](ShareCardConfiguration configuration, double scale, bool reuses) {
        ShareableWidgetCard card{
            .channel = channel(), .configuration = configuration, .reusesBackdrop = reuses};
        RenderOptions options = cardOptions(ColorScheme::dark);
        options.scale = scale;
        return host.render(View(card), options).bitmap;
    };
    struct Case {
        ShareCardConfiguration configuration;
        double scale = 1;
    };
    ShareCardConfiguration ocean{.backgroundStyle = ShareBackgroundStyle::ocean};
    ShareCardConfiguration solid{.backgroundStyle = ShareBackgroundStyle::solid};
    ShareCardConfiguration teal{.backgroundStyle = ShareBackgroundStyle::solid,
                                .solidBackgroundHex = "#0F5257"};
    // The order matters. Ocean returns after solid and teal, and then at double scale, and solid
    // returns after that. A kept picture made for one style, colour or scale must not be drawn for
    // another.
    for (const Case& c : {Case{ocean}, Case{solid}, Case{teal}, Case{ocean}, Case{ocean, 2}, Case{solid}}) {
        SCOPED_TRACE(rawValue(c.configuration.backgroundStyle) + " " + c.configuration.solidBackgroundHex +
                     " at scale " + std::to_string(c.scale));
        Bitmap kept = draw(c.configuration, c.scale, true);
        Bitmap live = draw(c.configuration, c.scale, false);
        // At scale 2 the bitmap doubles to 2400 pixels per side.
        ASSERT_EQ(kept.width, 1200 * c.scale);
        ASSERT_EQ(kept.height, 1200 * c.scale);
        ASSERT_EQ(kept.pixels.size(), live.pixels.size());
        // Counts differing bytes, not differing pixels; any difference at all fails the case.
        long differing = 0;
        for (std::size_t i = 0; i < kept.pixels.size(); ++i)
            differing += kept.pixels[i] != live.pixels[i];
        EXPECT_EQ(differing, 0) << "bytes differ";
    }
    // Built with the defaults, the card uses the kept backdrop: a single card.backdrop node and no
    // separate glow circles.
    LayoutTree tree =
        host.inspect(View(ShareableWidgetCard{.channel = channel()}), cardOptions(ColorScheme::dark));
    EXPECT_TRUE(tree.find("card.backdrop"));
    EXPECT_FALSE(tree.find("card.glow.1"));
}

// ---- Reference pictures -------------------------------------------------------------------------

const fs::path referenceFolder = fs::path(TF_SOURCE_DIR) / "tests/customize/cards";
// A folder beside the build's binary folder that receives the full-size cards written during an
// update.
const fs::path outputFolder = fs::path(TF_BIN_DIR).parent_path() / "tests/customize/share_card_tests-output";
// Set to 1, the run writes what the cards draw into the reference folder, and still fails until a
// person has looked at the pictures and put their checksums in CHECKSUMS.
const char* const updateVariable = "TALLYFERN_UPDATE_CARDS";
// References are kept at a sixth of the side (200 pixels), each pixel the mean of a 6 by 6 block.
constexpr int reduction = 6;

struct PictureCase {
    ShareBackgroundStyle style;
    ColorScheme scheme;
    // The file name, e.g. the style's raw value followed by "-dark.png"; CardReferences uses it
    // too.
    std::string name() const {
        return rawValue(style) + (scheme == ColorScheme::dark ? "-dark.png" : "-light.png");
    }
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name();
}

// Every background style in light and then dark, so the reference set grows with the style list.
std::vector<PictureCase> pictureCases() {
    std::vector<PictureCase> cases;
    for (auto style : allShareBackgroundStyles())
        for (auto scheme : {ColorScheme::light, ColorScheme::dark})
            cases.push_back({style, scheme});
    return cases;
}

// Integer division drops any rows or columns past the last whole block. The result is tightly
// packed at 4 bytes per pixel, whatever the source's stride.
Bitmap boxDownscaled(const Bitmap& full, int factor) {
    Bitmap small{full.width / factor, full.height / factor, full.width / factor * 4, {}};
    small.pixels.resize(std::size_t(small.stride) * small.height);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int channel = 0; channel < 4; ++channel) {
                // At most 36 × 255 = 9180, well within an int.
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += full.pixels[std::size_t(y * factor + dy) * full.stride +
                                           (x * factor + dx) * 4 + channel];
                // Adding half of factor² (18) before dividing rounds to the nearest value. A block
                // summing to 18 gives (18 + 18) / 36 = 1 rather than 0.
                small.pixels[std::size_t(y) * small.stride + x * 4 + channel] =
                    std::uint8_t((sum + factor * factor / 2) / (factor * factor));
            }
    return small;
}

class CardPicture : public tftest::CustomizeTest, public testing::WithParamInterface<PictureCase> {};

TEST_P(CardPicture, MatchesItsReference) {
    const PictureCase& c = GetParam();
    std::string name = c.name();
    // Only the background style is changed; the backdrop reuse stays at its default.
    ShareCardConfiguration configuration{.backgroundStyle = c.style};
    Bitmap full = HeadlessHost()
                      .render(View(ShareableWidgetCard{.channel = channel(), .configuration = configuration}),
                              cardOptions(c.scheme))
                      .bitmap;
    ASSERT_EQ(full.width, 1200);
    ASSERT_EQ(full.height, 1200);
    // Compared at 200 pixels, so small rendering differences are averaged within each 6 × 6 block.
    Bitmap actual = boxDownscaled(full, reduction);

    tftest::ReferencePicture picture{referenceFolder, outputFolder, name, updateVariable};
    // While updating, the full-size card is also written beside the reduced reference for the
    // person checking it.
    if (tftest::updatingReferences(picture)) {
        // The whole card too, for the person reviewing the references.
        fs::create_directories(outputFolder);
        writePNG(full, outputFolder / ("full-" + name));
    }
    tftest::expectMatchesReference(actual, picture);
}

// gtest allows only letters, digits and underscores in test names, so the suffix uses "_dark" or
// "_light" instead of the file name's "-dark.png".
INSTANTIATE_TEST_SUITE_P(Styles, CardPicture, testing::ValuesIn(pictureCases()),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             return rawValue(info.param.style) +
                                    (info.param.scheme == ColorScheme::dark ? "_dark" : "_light");
                         });

// The names come from pictureCases, so the list is exactly the set of pictures that CardPicture
// compares.
TEST(CardReferences, ChecksumsVouchForEveryPicture) {
    std::vector<std::string> names;
    for (const auto& c : pictureCases())
        names.push_back(c.name());
    tftest::expectReviewed(referenceFolder, names);
}

// ---- The app icon -------------------------------------------------------------------------------

// A fresh folder below the process's private temporary folder.
fs::path freshFolder(const std::string& name) {
    // Removes what earlier runs left; `writeBundle` creates the folder again.
    fs::path folder = fs::temp_directory_path() / "share-card-bundles" / name;
    fs::remove_all(folder);
    return folder;
}

// A bundle folder with the given Info.json text and, optionally, a picture in its Assets.
fs::path writeBundle(const fs::path& folder, const std::string& info, const std::string& assetName = {}) {
    // Assets is created even when no picture is copied, so every bundle has the folder and only
    // its content varies.
    fs::create_directories(folder / "Assets");
    std::ofstream(folder / "Info.json") << info;
    if (!assetName.empty())
        fs::copy_file(Bundle::main()->assetsFolder() / "AppIcon.png",
                      folder / "Assets" / (assetName + ".png"));
    return folder;
}

// Only a non-empty list made entirely of strings, under CFBundleIcons → CFBundlePrimaryIcon →
// CFBundleIconFiles, yields a name, and that name is the last entry. Missing keys, wrong types, a
// number in the list and unparsable text all give nullopt.
TEST(PrimaryIconName, ReadsTheLastIconFile) {
    struct Case {
        const char* info;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["Icon-40", "Icon-60", "AppIcon"]}}})",
         "AppIcon"},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["Solo"]}}})", "Solo"},
        {R"({"CFBundleName": "Tallyfern"})", std::nullopt},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": []}}})", std::nullopt},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconName": "AppIcon"}}})", std::nullopt},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": "AppIcon"}}})", std::nullopt},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": ["AppIcon"]}})", std::nullopt},
        {R"({"CFBundleIcons": "AppIcon"})", std::nullopt},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["AppIcon", 7]}}})",
         std::nullopt},
        {"not json", std::nullopt},
    };
    // Gives each row its own folder, so no row reads another row's Info.json.
    int index = 0;
    for (const Case& c : cases) {
        fs::path folder = writeBundle(freshFolder("table" + std::to_string(index++)), c.info);
        EXPECT_EQ(Bundle(folder).primaryIconName(), c.expected) << c.info;
    }
}

class AppIconView : public tftest::CustomizeTest {
protected:
    // The icon framed as the card's badge frames it, in the main bundle of the moment.
    static LayoutTree framedIcon() {
        return HeadlessHost().inspect(View(AppIcon()).frame(36, 36).accessibilityIdentifier("slot"),
                                      RenderOptions{.size = {100, 100}});
    }
};

// "Missing" has no picture, but the last name, "Second", does. The image must therefore come from
// "Second" and fill the whole slot.
TEST_F(AppIconView, StretchesTheLastNamedPictureOverItsFrame) {
    fs::path folder = writeBundle(
        freshFolder("named"),
        R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["Missing", "Second"]}}})",
        "Second");
    // From here on, `Bundle::main()` answers with this folder.
    Bundle::setMain(folder);
    LayoutTree tree = framedIcon();
    const LayoutNode* image = tree.find("appIcon");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frame, node(tree, "slot").frame);
    // The copied picture is 1024 square, yet its frame is the 36-point slot, so it is stretched.
    EXPECT_EQ(image->imageName, "bitmap 1024x1024");
}

TEST_F(AppIconView, DrawsNothingWithoutAnIconAndKeepsTheSlot) {
    // The cases are no icon key, an empty list, and a name whose picture is absent from Assets.
    const std::pair<const char*, const char*> bundles[] = {
        {"no icons", R"({"CFBundleName": "Tallyfern"})"},
        {"empty list", R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": []}}})"},
        {"no such picture", R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["Gone"]}}})"},
    };
    for (const auto& [name, info] : bundles) {
        SCOPED_TRACE(name);
        Bundle::setMain(writeBundle(freshFolder(name), info));
        LayoutTree tree = framedIcon();
        EXPECT_FALSE(tree.find("appIcon"));
        EXPECT_TRUE(tree.withKind("Image").empty());
        // The slot keeps its size even when there is no image, so the badge's layout does not
        // shift.
        EXPECT_EQ(node(tree, "slot").frame.size, (CGSize{36, 36}));
    }
}

// The app's own bundle names the icon drawn by tools/icon, and the card's badge shows it.
TEST_F(AppIconView, TheAppBundleShowsItsIconInTheBadge) {
    // The app's real bundle, not one written by the tests.
    EXPECT_EQ(Bundle::main()->primaryIconName(), "AppIcon");
    ShareableWidgetCard card{.channel = channel(), .reusesBackdrop = false};
    LayoutTree tree = HeadlessHost().inspect(View(card), cardOptions(ColorScheme::light));
    const LayoutNode* icon = nullptr;
    // Keeps the last matching descendant, not the first.
    for (const LayoutNode* inner : tree.descendants(node(tree, "card.badge.icon")))
        if (inner->identifier == "appIcon")
            icon = inner;
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->frame.size, (CGSize{36, 36}));
}

} // namespace
