// countbloom: the widget extension and the widget host that stands in for the home screen.
// `host` becomes countbloom-host, so that the other commands never load the window system's
// libraries nor the desktop's notification bus.
#include "extension/Program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {

std::filesystem::path hostHelper() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()) / tallyfern::hostHelperName;
}

} // namespace

int main(int argc, char** argv) {
    // Called only once the arguments are known to be good and before the host starts; the helper
    // runs the same command in this process, so the caller sees one program.
    platform::WidgetHostSupport support;
    support.becomeHost = [argv] {
        auto helper = hostHelper();
        std::fflush(nullptr);
        execv(helper.c_str(), argv);
        throw std::runtime_error("cannot start " + helper.string() + ": " + std::strerror(errno));
    };
    return tallyfern::runCountbloom(argc, argv, support);
}
