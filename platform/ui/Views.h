#pragma once

// The view layer in one include.
//
// How to build a view: a view is a value made inline from Text, Image, stacks, shapes and colours,
// changed by modifiers, each of which returns a new view. A view of the system's own is a struct
// with a `body()` (or `body(const EnvironmentValues&)`) that returns a View; the host calls it
// each time it lays out, so a body may read stored settings.
//
//     struct Badge {
//         std::string title;
//         View body(const EnvironmentValues& environment) const {
//             bool dark = environment.colorScheme == ColorScheme::dark;
//             return HStack(VerticalAlignment::center, 4, {
//                        Image::systemName("star.fill").foregroundColor(Color::white()),
//                        Text::verbatim(title).font(Font::system(14, Font::Weight::bold)),
//                        Spacer(),
//                    })
//                 .padding(Edge::Set::horizontal, 8)
//                 .frame({.maxWidth = infinity, .alignment = Alignment::leading})
//                 .background(RoundedRectangle(6).fill(dark ? Color::black() : Color::white()))
//                 .accessibilityIdentifier("badge");
//         }
//     };
//     HeadlessHost host;
//     Rendering rendering = host.render(Badge{"Hello"}, RenderOptions{.size = {200, 40}, .scale = 2});
//     rendering.tree.find("badge")->frame;
//
// The layout rules (SwiftUI's). A parent proposes a size to each child: per axis no value (the
// child's ideal size), 0 (its minimum), infinity (its maximum) or a length. The child answers with
// the size it wants, and the parent places it in a rectangle of that size.
// - Text: wraps at the proposed width, at most `lineLimit` lines, no more lines than fit into a
//   proposed height (at least one); if that cuts it or splits a word between characters, it
//   shrinks by steps of 1 % down to the minimum scale factor, and only then is it cut with an
//   ellipsis or a word too wide even at that scale split. Its size is that of its lines.
// - Image: a plain image is its natural size. A resizable image takes the proposal (its natural
//   size where a dimension has no value). `aspectRatio` gives its child the largest size of that
//   ratio within the proposal (fit) or the smallest covering it (fill); without a ratio it uses
//   the child's ideal proportions.
// - Shapes, colours, gradients: take the whole proposal (10 where a dimension has no value).
// - Spacer: along its stack's axis from `minLength` (default 8) to everything; nothing across.
// - Stacks (VStack, HStack, one algorithm over an axis): the children are asked for their minimum
//   and maximum along the axis (flexibility = maximum - minimum). They go in layoutPriority groups,
//   higher first, and within a group the least flexible first. A group shares what is left after
//   spacing and the minimum lengths of the lower groups: each child is offered an equal share of
//   what remains among the group's children still to come (never more than leaves the minimums
//   of those after it, so that the stack keeps to its length where it can), and what it takes is
//   subtracted. A Spacer is an ordinary child in this, so `VStack { Color; Spacer() }` gives each
//   half; a text beside a Spacer that should keep its ideal width takes a higher layoutPriority,
//   a label that fills its row `frame(maxWidth: infinity, alignment: leading)`.
//   Layout traits (layoutPriority, zIndex) are kept by the modifiers outside them (padding, frame,
//   background, effects). Across the axis every child gets the stack's proposal and the children
//   line up on the stack's alignment guide: top, centre, bottom, first or last text baseline, or a
//   custom guide (`AlignmentID`, `alignmentGuide`); a view without a text baseline has it at its
//   bottom, and a stack reports the first baseline of its first child that has one (the last of
//   its last). Default spacing 8, none next to a Spacer. Children are drawn and hit in zIndex
//   order, lower first, as written among equals.
// - Safe area: a host may keep the content out of the bars at the screen's edges (status bar and
//   home indicator of an app screen; none for widgets and plain renders). `ignoresSafeArea` grows
//   a view that touches a safe edge over it to the screen's edge without changing the layout.
// - ZStack, overlay and background: ZStack offers every child the whole proposal and is the union
//   of them; overlay and background are the size of the view they modify and offer their content
//   exactly that size.
// - frame(width, height): proposes the fixed lengths, is that size, aligns the child in it.
//   frame(min..., ideal..., max...): proposes the proposal clamped by min and max (the ideal length
//   when there is no proposal), then is the child's size clamped the same way, except that a
//   maximum of infinity takes the whole proposal; aligns the child in it.
// - padding: proposes the proposal minus the insets and adds them to the answer.
// - fixedSize: proposes no value (ideal size) in the fixed axes.
// - offset, scaleEffect, rotationEffect, shadow, blur, opacity, clipShape: drawing only; the
//   layout is as without them.
//
// Levels of the layer (platform/ui/README.md): geometry and colour; text measurement; views and
// modifiers; layout; the laid-out node list and the draw list; the Cairo and none backends; hosts.

#include "platform/ui/Animation.h"
#include "platform/ui/Haptics.h"
#include "platform/ui/StandardMotion.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Environment.h"
#include "platform/ui/Font.h"
#include "platform/ui/ForEach.h"
#include "platform/ui/Form.h"
#include "platform/ui/GeometryReader.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutTree.h"
#include "platform/ui/LazyVGrid.h"
#include "platform/ui/List.h"
#include "platform/ui/Observable.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Observable.h"
#include "platform/ui/Picker.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/Text.h"
#include "platform/ui/TimelineView.h"
#include "platform/ui/View.h"
#include "platform/ui/geometry/Alignment.h"
#include "platform/ui/geometry/Color.h"
#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/geometry/Path.h"
#include "platform/ui/geometry/ProposedViewSize.h"
#include "platform/ui/geometry/ShapeStyle.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/NavigationLink.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TabView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Link.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/ColorPickerPanel.h"
#include "platform/ui/StoredSetting.h"
