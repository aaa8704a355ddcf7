#pragma once

#include "app/ViewModel.h"
#include "core/AppGroup.h"
#include "core/WidgetSettings.h"
#include "platform/ui/Views.h"

#include <memory>
#include <string>

namespace tallyfern {

// The Settings tab: the app icon with name and version, one section per widget setting, and the
// FAQ, contact, rating and privacy rows. Every setting lives in the shared store, so the widget
// extension reads what this screen writes.
struct SettingsView {
    // Wide screens keep the form to this width, centred.
    static constexpr platform::CGFloat maximumWidth = 850;

    std::shared_ptr<ViewModel> viewModel;
    platform::AppStorage<bool> simplifyNumbers = StoreKeys::simplifyNumbers();
    platform::AppStorage<bool> showUpdateTime = StoreKeys::showUpdateTime();
    platform::AppStorage<bool> showWidgetRefreshButton = StoreKeys::showWidgetRefreshButton();
    platform::TextStorage widgetTapDestinationRawValue = StoreKeys::widgetTapDestination();

    // Only the exact text "studio" leads to the studio.
    WidgetTapDestination widgetTapDestination() const;

    platform::View body(platform::ViewContext& context) const;

private:
    platform::View header() const;
    platform::View tapDestinationPicker(platform::ViewContext& context) const;
    platform::View helpSection() const;
};

} // namespace tallyfern
