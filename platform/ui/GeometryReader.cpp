#include "platform/ui/GeometryReader.h"

#include "platform/ui/Elements.h"

#include <map>
#include <utility>

namespace platform {

namespace {

constexpr CGFloat unproposedLength = 10;

class GeometryReaderElement : public Element {
public:
    GeometryReaderElement(std::function<View(const GeometryProxy&)> content, EnvironmentValues environment,
                          ViewGraph* graph, std::string readerIdentity)
        : content_(std::move(content)), environment_(std::move(environment)), graph_(graph),
          readerIdentity_(std::move(readerIdentity)) {}

    std::string kind() const override { return "GeometryReader"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, LayoutContext&) const override {
        return {proposal.width.value_or(unproposedLength), proposal.height.value_or(unproposedLength)};
    }
    void placeChildren(const CGRect& frame, const ProposedViewSize&, Placer& placer) const override {
        const Element& content = contentFor(frame.size);
        CGSize size = placer.context().size(content, ProposedViewSize(frame.size));
        placer.place(content, CGRect{frame.origin, size}, ProposedViewSize(frame.size));
    }

private:
    // Kept for the whole pass: layout remembers answers by element, so an element must not be
    // freed and its address reused while the pass runs.
    const Element& contentFor(CGSize size) const {
        auto key = std::make_pair(size.width, size.height);
        auto found = built_.find(key);
        if (found != built_.end())
            return *found->second;
        ResolveContext context(graph_);
        auto scope = context.explicitChild(readerIdentity_);
        auto element = combine(View(content_(GeometryProxy{size})).resolve(environment_, context),
                               Alignment::topLeading, environment_.layoutDirection);
        return *built_.emplace(key, std::move(element)).first->second;
    }

    std::function<View(const GeometryProxy&)> content_;
    EnvironmentValues environment_;
    ViewGraph* graph_;
    std::string readerIdentity_;
    mutable std::map<std::pair<CGFloat, CGFloat>, ElementPtr> built_;
};

class GeometryReaderNode : public ViewNode {
public:
    explicit GeometryReaderNode(std::function<View(const GeometryProxy&)> content)
        : content_(std::move(content)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        return {std::make_shared<GeometryReaderElement>(content_, environment, context.graph(),
                                                        context.identity())};
    }
    std::string_view identityKind() const override { return "GeometryReader"; }

private:
    std::function<View(const GeometryProxy&)> content_;
};

} // namespace

GeometryReader::GeometryReader(std::function<View(const GeometryProxy&)> content)
    : View(std::make_shared<GeometryReaderNode>(std::move(content))) {}

} // namespace platform
