// countbloom-host: countbloom with what its widget host needs, the live windows and the desktop's
// notification poster. It is countbloom's other executable and reads countbloom's bundle; it opens
// windows only for `host --windows`.
#include "extension/Program.h"
#include "extension/WidgetWindowDisplay.h"
#include "platform/foundation/Bundle.h"
#include "platform/notifications/desktop/NotificationPoster.h"

#include <filesystem>

int main(int argc, char** argv) {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        if (auto folder = platform::Bundle::folderForExecutable(self.parent_path() / "countbloom"))
            platform::Bundle::setMain(*folder);
    platform::WidgetHostSupport support;
    support.windows = tallyfern::makeWidgetWindowDisplay;
    support.startNotificationPoster = [] {
        return std::shared_ptr<void>(platform::NotificationPoster::start());
    };
    return tallyfern::runCountbloom(argc, argv, support);
}
