#include "platform/ui/List.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Elements.h"
#include "platform/ui/Image.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Stacks.h"

#include <algorithm>

namespace platform {

namespace {

using Perform = std::function<void(const std::vector<std::size_t>&)>;

// Headers show in capitals. Letters beyond Latin-1 stay as they are.
std::string uppercased(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto byte = static_cast<unsigned char>(out[i]);
        if (byte >= 'a' && byte <= 'z')
            out[i] = static_cast<char>(byte - 0x20);
        else if (byte == 0xC3 && i + 1 < out.size()) {
            auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7)
                out[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return out;
}

std::string shownText(const Text& text) {
    std::string shown;
    for (const TextRun& run : text.runs())
        shown += run.localizable ? localizedString(run.text) : run.text;
    return shown;
}

// A row whose content slides left to show the Delete button behind its trailing edge.
class SwipeRowElement : public Element {
public:
    SwipeRowElement(ElementPtr cell, ElementPtr deleteButton, const DeletableRowElement& marker, bool enabled)
        : cell_(std::move(cell)), deleteButton_(std::move(deleteButton)), index_(marker.index()),
          perform_(std::make_shared<Perform>(marker.perform())), revealed_(marker.revealed()),
          enabled_(enabled) {}
    std::string kind() const override { return "SwipeRow"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext& context) const override {
        return context.size(*cell_, proposal);
    }
    void describe(const CGRect& frame, const ProposedViewSize&, LayoutNode& node,
                  LayoutContext&) const override {
        LayerEffects effects;
        effects.clip = Path(frame);
        node.effects = std::make_shared<LayerEffects>(effects);
        CGFloat start = reveal(frame);
        node.attributes["revealed"] = formatNumber(start);
        if (!enabled_)
            return;
        auto interaction = std::make_shared<Interaction>();
        auto revealed = revealed_;
        auto perform = perform_;
        std::size_t index = index_;
        CGFloat width = frame.width();
        DragGesture drag;
        drag.direction = DragGesture::Direction::horizontal;
        drag.onChanged = [revealed, start, width](const DragValue& value) {
            revealed.set(std::clamp<CGFloat>(start - value.translation.width, 0, width));
        };
        drag.onEnded = [revealed, start, width, perform, index](const DragValue& value) {
            CGFloat travelled = start - value.translation.width;
            if (travelled > width * ListLook::fullSwipeFraction) {
                revealed.set(0);
                (*perform)({index});
            } else
                revealed.set(travelled > ListLook::deleteButtonWidth / 2 ? ListLook::deleteButtonWidth : 0);
        };
        drag.onCancelled = [revealed, start] { revealed.set(start); };
        interaction->drag = std::move(drag);
        // A tap on a row whose button shows closes it.
        if (start > 0)
            interaction->taps = {[revealed] { revealed.set(0); }};
        interaction->hitAnywhereInFrame = start > 0;
        node.interaction = std::move(interaction);
    }
    void placeChildren(const CGRect& frame, const ProposedViewSize& proposal, Placer& placer) const override {
        CGFloat shift = reveal(frame);
        placer.place(*cell_, CGRect{{frame.minX() - shift, frame.minY()}, frame.size}, proposal);
        if (shift > 0) {
            CGRect button{{frame.maxX() - shift, frame.minY()}, {shift, frame.height()}};
            placer.place(*deleteButton_, button, ProposedViewSize(button.size));
        }
    }

private:
    CGFloat reveal(const CGRect& frame) const { return std::clamp<CGFloat>(*revealed_, 0, frame.width()); }

    ElementPtr cell_, deleteButton_;
    std::size_t index_;
    std::shared_ptr<const Perform> perform_;
    State<CGFloat> revealed_;
    bool enabled_;
};

struct SectionParts {
    SectionLabels labels;
    ElementList rows;
};

class ListContentNode : public ViewNode {
public:
    explicit ListContentNode(View content) : content_(std::move(content)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        // Links in rows draw as rows: the label in the label colour and a trailing chevron.
        EnvironmentValues rows = environment;
        rows.showsNavigationChevron = true;
        ElementList elements = content_.resolve(rows, context);
        std::vector<SectionParts> sections;
        ElementList loose;
        auto flush = [&] {
            if (!loose.empty())
                sections.push_back({{}, std::move(loose)});
            loose.clear();
        };
        for (auto& element : elements) {
            if (auto section = std::dynamic_pointer_cast<const SectionElement>(element)) {
                flush();
                sections.push_back({section->labels(), section->rows()});
            } else
                loose.push_back(element);
        }
        flush();
        ListStyle style = environment[listStyleKey];
        std::vector<View> blocks;
        for (std::size_t i = 0; i < sections.size(); ++i)
            blocks.push_back(sectionView(sections[i], i, style, environment, context));
        CGFloat bottom = style == ListStyle::insetGrouped ? ListLook::sectionSpacing : 0;
        return VStack(HorizontalAlignment::leading, 0, blocks)
            .padding(Edge::Set(Edge::bottom), bottom)
            .frame({.maxWidth = infinity, .alignment = Alignment::topLeading})
            .resolve(environment, context);
    }

private:
    static View label(const Text& text, EdgeInsets insets, std::string identifier) {
        return Text::verbatim(shownText(text))
            .font(Font::footnote())
            .foregroundColor(Color(UIColor::secondaryLabel()))
            .padding(insets)
            .accessibilityIdentifier(std::move(identifier));
    }

    static View sectionView(const SectionParts& section, std::size_t number, ListStyle style,
                            const EnvironmentValues& environment, ResolveContext& context) {
        bool grouped = style == ListStyle::insetGrouped;
        CGFloat margin = grouped ? Metrics::insetGroupMargin : 0;
        CGFloat textInset = margin + Metrics::rowContentInset;
        std::vector<View> rows;
        for (std::size_t i = 0; i < section.rows.size(); ++i) {
            View cell = rowView(section.rows[i], environment, context);
            if (i + 1 < section.rows.size())
                cell = cell.overlay(separator(), Alignment::bottom);
            rows.push_back(cell);
        }
        std::string name = std::to_string(number);
        View body = VStack(HorizontalAlignment::leading, 0, rows)
                        .frame({.maxWidth = infinity, .alignment = Alignment::topLeading});
        if (grouped)
            body = body.background(View(UIColor::secondarySystemGroupedBackground()))
                       .clipShape(RoundedRectangle(Metrics::insetGroupCornerRadius))
                       .accessibilityIdentifier("listGroup." + name)
                       .padding(Edge::Set::horizontal, margin);
        else
            body = body.accessibilityIdentifier("listGroup." + name);
        std::vector<View> parts;
        if (section.labels.headerContent) {
            parts.push_back(
                section.labels.headerContent->textCase(TextCase::uppercase)
                    .font(Font::footnote())
                    .foregroundColor(Color(UIColor::secondaryLabel()))
                    .padding({grouped ? 0.0 : 8.0, textInset, Metrics::sectionHeaderSpacing, textInset})
                    .accessibilityIdentifier("listHeader." + name));
        } else if (section.labels.header) {
            Text header = Text::verbatim(uppercased(shownText(*section.labels.header)));
            parts.push_back(label(header,
                                  {grouped ? 0.0 : 8.0, textInset, Metrics::sectionHeaderSpacing, textInset},
                                  "listHeader." + name));
        }
        parts.push_back(body);
        if (section.labels.footer)
            parts.push_back(label(*section.labels.footer,
                                  {Metrics::sectionFooterSpacing, textInset, grouped ? 0.0 : 8.0, textInset},
                                  "listFooter." + name));
        return VStack(HorizontalAlignment::leading, 0, parts)
            .padding(Edge::Set(Edge::top), grouped ? ListLook::sectionSpacing : 0);
    }

    // Inset to the row's text, to the trailing edge.
    static View separator() {
        return View(UIColor::separator())
            .frame({.height = Metrics::separatorThickness, .maxWidth = infinity})
            .padding(Edge::Set(Edge::leading), Metrics::rowContentInset)
            .accessibilityIdentifier("listSeparator");
    }

    static View rowView(const ElementPtr& row, const EnvironmentValues& environment,
                        ResolveContext& context) {
        auto deletable = std::dynamic_pointer_cast<const DeletableRowElement>(row);
        View cell = resolvedView({deletable ? deletable->row() : row})
                        .padding({ListLook::rowVerticalPadding, Metrics::rowContentInset,
                                  ListLook::rowVerticalPadding, Metrics::rowContentInset})
                        .frame({.maxWidth = infinity,
                                .minHeight = Metrics::minimumRowHeight,
                                .alignment = Alignment::leading});
        if (!deletable)
            return cell;
        auto revealed = deletable->revealed();
        auto perform = std::make_shared<Perform>(deletable->perform());
        std::size_t index = deletable->index();
        View button = Button(ButtonAction{"Delete",
                                          [revealed, perform, index] {
                                              revealed.set(0);
                                              (*perform)({index});
                                          }},
                             Text("Delete")
                                 .foregroundColor(Color::white())
                                 .lineLimit(1)
                                 .frame({.maxWidth = infinity, .maxHeight = infinity})
                                 .background(View(UIColor::systemRed())))
                          .buttonStyle(ButtonStyle::plain);
        auto cellElement = combine(cell.resolve(environment, context));
        auto buttonElement = combine(button.resolve(environment, context));
        return resolvedView({std::make_shared<SwipeRowElement>(cellElement, buttonElement, *deletable,
                                                               environment.isEnabled)});
    }

    View content_;
};

struct ListBody {
    View content;
    View body(const EnvironmentValues& environment) const {
        bool grouped = environment[listStyleKey] == ListStyle::insetGrouped;
        View list = ScrollView(View(std::make_shared<ListContentNode>(content)));
        if (environment[scrollContentBackgroundKey] == Visibility::hidden)
            return list;
        // Under the home indicator too, as the phone's lists are.
        return list.background(
            View(grouped ? UIColor::systemGroupedBackground() : UIColor::systemBackground())
                .ignoresSafeArea());
    }
};

class DeleteNode : public ViewNode {
public:
    DeleteNode(View content, Perform perform)
        : content_(std::move(content)), perform_(std::make_shared<const Perform>(std::move(perform))) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        ElementList rows = content_.resolve(environment, context);
        ElementList marked;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The swipe follows the row's own identity, so it stays with the row when rows move.
            auto scope = context.explicitChild("swipe:" + rows[i]->identity);
            ViewContext viewContext(environment, context);
            auto revealed = viewContext.state("revealed", CGFloat(0));
            marked.push_back(std::make_shared<DeletableRowElement>(rows[i], i, perform_, revealed));
        }
        return marked;
    }

private:
    View content_;
    std::shared_ptr<const Perform> perform_;
};

} // namespace

List::List(std::vector<View> content) : List(View(Group(std::move(content)))) {}

List::List(View content) : View(ListBody{std::move(content)}) {}

View View::listStyle(ListStyle style) const {
    return environment(listStyleKey, style);
}

View View::scrollContentBackground(Visibility visibility) const {
    return environment(scrollContentBackgroundKey, visibility);
}

View View::onDelete(std::function<void(const std::vector<std::size_t>&)> perform) const {
    return View(std::make_shared<DeleteNode>(*this, std::move(perform)));
}

View View::listRowAccessory(ListRowAccessory accessory) const {
    if (accessory == ListRowAccessory::none)
        return *this;
    return HStack(VerticalAlignment::center, 16,
                  {frame({.maxWidth = infinity, .alignment = Alignment::leading}),
                   Image::systemName("chevron.right")
                       .font(Font::system(13, Font::Weight::semibold))
                       .foregroundColor(Color(UIColor::tertiaryLabel()))
                       .accessibilityIdentifier("listRowChevron")});
}

} // namespace platform
