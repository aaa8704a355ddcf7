// countbloom-windows: countbloom with its widgets in live windows. It is countbloom's other
// executable and reads countbloom's bundle.
#include "extension/Program.h"
#include "extension/WidgetWindowDisplay.h"
#include "platform/foundation/Bundle.h"

#include <filesystem>

int main(int argc, char** argv) {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        if (auto folder = platform::Bundle::folderForExecutable(self.parent_path() / "countbloom"))
            platform::Bundle::setMain(*folder);
    return tallyfern::runCountbloom(argc, argv, tallyfern::makeWidgetWindowDisplay);
}
