// Context menus: a long press or a right click on the view opens a menu of its items at the view.
#include "platform/ui/Menu.h"

namespace platform {

namespace {

class ContextMenuNode : public ViewNode {
public:
    ContextMenuNode(View content, std::vector<DialogButton> items)
        : content_(std::move(content)), items_(std::move(items)) {}
    ElementList resolve(const EnvironmentValues& environment, ResolveContext& context) const override {
        ViewContext viewContext(environment, context);
        auto open = viewContext.state("contextMenu.open", false);
        auto items = items_;
        View view = presenting(content_.contextMenuAction([open] { open.set(true); }), "ContextMenu",
                               [open, items](const EnvironmentValues& environment, ResolveContext& context,
                                             const AnchorFrame& anchor) {
                                   if (!*open)
                                       return;
                                   auto close = closing(open.binding());
                                   presentLayer(context, {.identity = context.identity() + "|contextMenu",
                                                          .environment = environment,
                                                          .make = [items, anchor, close](CGSize) {
                                                              return PopupMenu{items}.layer(anchor, close);
                                                          }});
                               });
        return view.resolve(environment, context);
    }
    std::string_view identityKind() const override { return "ContextMenu"; }

private:
    View content_;
    std::vector<DialogButton> items_;
};

} // namespace

View View::contextMenu(std::vector<DialogButton> items) const {
    return View(std::make_shared<ContextMenuNode>(*this, std::move(items)));
}

} // namespace platform
