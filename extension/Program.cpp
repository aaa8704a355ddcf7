#include "extension/Program.h"

#include "core/AnalyticsService.h"
#include "extension/Tallyferns.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/Bundle.h"

#include <cstdlib>
#include <malloc.h>

namespace tallyfern {

namespace {

// A widget extension has little memory to spend. Fontconfig is pointed at the bundle's own
// configuration, which knows only the fonts the widgets use, before anything draws text; a
// configuration chosen by the user is kept. Few malloc arenas keep the pool threads from each
// holding one of their own.
void setUpProcess() {
    mallopt(M_ARENA_MAX, 2);
    if (auto fonts = platform::Bundle::main()->pathForResource("fonts.conf"))
        setenv("FONTCONFIG_FILE", fonts->c_str(), 0);
}

} // namespace

int runCountbloom(int argc, char** argv, platform::WidgetHostSupport support) {
    setUpProcess();
    // The extension holds no analytics token: its events wait in the app group for the app.
    AnalyticsService::initializeExtensionRecorder();
    int status = platform::widgetBundleMain(Tallyferns{}, argc, argv, std::move(support));
    if (!platform::UserDefaults::writePendingChanges() && status == 0)
        status = 1;
    return status;
}

} // namespace tallyfern
