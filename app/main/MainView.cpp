#include "app/main/MainView.h"

#include "settings/SettingsView.h"

namespace tallyfern {

using namespace platform;

MainView::MainView() = default;

std::shared_ptr<ViewModel> MainView::makeViewModel() {
    return nullptr;
}

// A placeholder until the main screen lands.
View MainView::body(ViewContext&) const {
    return Text("Tallyfern");
}

} // namespace tallyfern
