#include "settings/RefreshFrequency.h"

#include "settings/SettingsLabel.h"

namespace tallyfern {

using namespace platform;

View RefreshFrequency::body() const {
    std::vector<std::pair<std::string, RefreshFrequencies>> options;
    for (const auto& frequency : RefreshFrequencies::allCases())
        options.emplace_back(frequency.label(), frequency);
    auto model = viewModel;
    // The platform's picker takes a text title, so the icon stands before it in the row.
    return HStack(VerticalAlignment::center, 8,
                  {
                      twoToneSymbol("arrow.clockwise.circle.fill"),
                      Picker("Update Frequency", model->refreshFrequency.binding(), std::move(options)),
                  })
        .onAppear([model] { model->loadRefreshFrequency(); })
        .accessibilityIdentifier("refreshFrequency");
}

} // namespace tallyfern
