#include "platform/widgetkit/WidgetPresentation.h"
#include "tests/widgets/WidgetTesting.h"
#include "widgets/LockscreenWidget.h"
#include "widgets/MediumWidget.h"
#include "widgets/SmallWidget.h"

using namespace platform;
using namespace tallyfern;
using tftest::WidgetTest;

namespace {

// Layout works in points with fractions; anything closer than this to the margin counts as inside.
constexpr double tolerance = 0.01;

bool inside(const CGRect& frame, const CGRect& bounds) {
    return frame.minX() >= bounds.minX() - tolerance && frame.minY() >= bounds.minY() - tolerance &&
           frame.maxX() <= bounds.maxX() + tolerance && frame.maxY() <= bounds.maxY() + tolerance;
}

class WidgetFitTest : public WidgetTest {};

} // namespace

// On the phone every widget view fits inside the home screen's margins at both phone sizes: its texts
// shrink (down to their minimum scale factor) rather than push the content past the margins.
TEST_F(WidgetFitTest, ContentFitsInsideTheMarginsAtBothSizes) {
    struct Case {
        const char* name;
        View view;
        WidgetFamily family;
    };
    auto long_ = channel();
    long_.channelName = "The Very Long Name Of A Channel Workshop";
    const Case cases[] = {
        {"small", SmallWidget{.entry = entry(channel()), .forceEntryImage = true}, WidgetFamily::systemSmall},
        {"small remote avatar", SmallWidget{.entry = entry(channel())}, WidgetFamily::systemSmall},
        {"small long name", SmallWidget{.entry = entry(long_), .forceEntryImage = true},
         WidgetFamily::systemSmall},
        {"small unconfigured", SmallWidget{}, WidgetFamily::systemSmall},
        {"medium", MediumWidget{.entry = entry(channel(), WidgetType::combined), .forceEntryImage = true},
         WidgetFamily::systemMedium},
        {"medium long name", MediumWidget{.entry = entry(long_), .forceEntryImage = true},
         WidgetFamily::systemMedium},
        {"medium unconfigured", MediumWidget{}, WidgetFamily::systemMedium},
        {"lock screen", LockscreenWidget{.entry = entry(channel())}, WidgetFamily::accessoryRectangular},
        {"lock screen unconfigured", LockscreenWidget{}, WidgetFamily::accessoryRectangular},
    };
    for (const auto& c : cases) {
        for (bool compact : {false, true}) {
            for (bool background : {true, false}) {
                SCOPED_TRACE(testing::Message() << c.name << (compact ? ", compact" : "")
                                                << (background ? "" : ", no background"));
                auto presentation = WidgetPresentation::forFamily(c.family);
                presentation.compact = compact;
                presentation.showsContainerBackground = background;
                auto tree = inspect(c.view, presentation.renderOptions());
                ASSERT_FALSE(tree.nodes.empty());
                CGRect bounds =
                    CGRect{{0, 0}, presentation.size()}.insetBy(presentation.margin(), presentation.margin());
                // The widget's own node comes first, its container background (when shown) next,
                // then the content.
                const auto& widget = tree.nodes.front();
                auto children = tree.children(widget);
                ASSERT_FALSE(children.empty());
                const LayoutNode& content = *children.back();
                EXPECT_TRUE(inside(content.frame, bounds)) << content.frame << " outside " << bounds << "\n"
                                                           << tree;
                for (const auto* text : tree.texts())
                    EXPECT_TRUE(inside(text->frame, bounds)) << *text << " outside " << bounds;
            }
        }
    }
}
