#include "tests/support/TemporaryHome.h"

#include "platform/foundation/Bundle.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace tftest {

TemporaryHome::TemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tfhome-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary home");
    path_ = pattern;
    setenv("TALLYFERN_HOME", path_.c_str(), 1);
}

TemporaryHome::~TemporaryHome() {
    unsetenv("TALLYFERN_HOME");
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

void useAppBundle() {
    platform::Bundle::setMain(TF_APP_BUNDLE);
}
void useExtensionBundle() {
    platform::Bundle::setMain(TF_EXTENSION_BUNDLE);
}

} // namespace tftest
