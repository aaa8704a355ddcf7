#include "platform/ui/Link.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

struct LinkBody {
    std::string titleKey;
    URL destination;

    View body(const EnvironmentValues& environment) const {
        auto open = environment.openURL;
        URL url = destination;
        ButtonAction action{"openURL(" + url.absoluteString() + ")", [open, url] {
                                if (open)
                                    open(url);
                            }};
        Color color = environment.isEnabled ? environment.tintOrAccent() : Color(UIColor::tertiaryLabel());
        return Button(std::move(action), Text(titleKey).foregroundColor(color))
            .buttonStyle(ButtonStyle::plain);
    }
};

} // namespace

Link::Link(std::string titleKey, URL destination)
    : View(LinkBody{std::move(titleKey), std::move(destination)}) {}

} // namespace platform
