#include "platform/app/UIApplication.h"

#include "platform/foundation/URLOpener.h"

namespace platform {

UIApplication& UIApplication::shared() {
    static UIApplication application;
    return application;
}

bool UIApplication::canOpenURL(const URL& url) const {
    return URLOpener().canOpen(url);
}

void UIApplication::open(const URL& url, std::function<void(bool)> completion) const {
    bool started = URLOpener().open(url);
    if (completion)
        completion(started);
}

} // namespace platform
