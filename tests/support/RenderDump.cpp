#include "tests/support/RenderDump.h"

#include "platform/ui/host/HeadlessHost.h"

#include <cstdlib>

namespace tftest {

void useRenderDumpFolder() {
    const char* folder = std::getenv("TALLYFERN_RENDER_DUMP");
    if (folder && *folder)
        platform::HeadlessHost::setDumpFolder(std::filesystem::path(folder));
}

namespace {
const bool installed = (useRenderDumpFolder(), true);
}

} // namespace tftest
