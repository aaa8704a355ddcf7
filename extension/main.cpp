// countbloom: the widget extension and the widget host that stands in for the home screen.
// `host --windows` becomes countbloom-windows, so that the other commands never load the window
// system's libraries.
#include "extension/Program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {

std::filesystem::path windowsHelper() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()) / tallyfern::windowsHelperName;
}

} // namespace

int main(int argc, char** argv) {
    // Called only once the arguments are known to be good and before the host starts; the helper
    // runs the same command in this process, so the caller sees one program.
    auto becomeWindowsHelper = [argv]() -> std::unique_ptr<platform::WidgetDisplay> {
        auto helper = windowsHelper();
        std::fflush(nullptr);
        execv(helper.c_str(), argv);
        throw std::runtime_error("cannot start " + helper.string() + ": " + std::strerror(errno));
    };
    return tallyfern::runCountbloom(argc, argv, becomeWindowsHelper);
}
