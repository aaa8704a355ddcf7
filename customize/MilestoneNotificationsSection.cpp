#include "customize/MilestoneNotificationsSection.h"

#include "core/AnalyticsService.h"
#include "core/Colors.h"
#include "core/CountText.h"
#include "core/MilestoneNotificationService.h"
#include "platform/app/UIApplication.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/WholeNumber.h"

namespace tallyfern {

using namespace platform;

namespace {

// What the permission walk ends in, decided off the main queue.
enum class PermissionOutcome { enable, explainDenied, stayOff };

PermissionOutcome askForPermission() {
    auto& service = MilestoneNotificationService::shared();
    switch (service.authorizationStatus()) {
    case AuthorizationStatus::authorized:
    case AuthorizationStatus::provisional:
    case AuthorizationStatus::ephemeral:
        return PermissionOutcome::enable;
    case AuthorizationStatus::denied:
        return PermissionOutcome::explainDenied;
    case AuthorizationStatus::notDetermined:
        return service.requestAuthorization() ? PermissionOutcome::enable : PermissionOutcome::stayOff;
    }
    return PermissionOutcome::stayOff;
}

View switchLabel() {
    return HStack(VerticalAlignment::center, 8,
                  {
                      View(Image::systemName("bell.badge.fill"))
                          .symbolRenderingMode(SymbolRenderingMode::palette)
                          .foregroundStyle(Color::white(), brandRed()),
                      Text("Milestone Notifications"),
                  });
}

} // namespace

std::string MilestoneNotificationsSection::nextMilestoneText() const {
    auto count = parseWholeNumber<std::int64_t>(channel.get().subCount, LeadingSign::allowed);
    if (!count)
        return "0";
    auto next = MilestoneNotificationService::nextMilestone(*count);
    return next ? groupedCount(std::to_string(*next)) : "0";
}

std::optional<std::string> MilestoneNotificationsSection::footerText() const {
    if (!channel.get().milestoneEnabled)
        return std::nullopt;
    return "You'll be notified when this channel reaches " + nextMilestoneText() + " subscribers!";
}

void MilestoneNotificationsSection::setEnabled(bool enabled) const {
    YouTubeChannel changed = channel.get();
    changed.milestoneEnabled = enabled;
    channel.set(std::move(changed));
}

void MilestoneNotificationsSection::enable() const {
    setEnabled(true);
    if (onUpdateChannel)
        onUpdateChannel();
    AnalyticsService::shared().trackMilestonesEnabled(channel.get().channelName);
}

void MilestoneNotificationsSection::toggleChanged(bool isOn) const {
    if (isOn) {
        requestPermissionAndEnable();
        return;
    }
    setEnabled(false);
    if (onUpdateChannel)
        onUpdateChannel();
    YouTubeChannel current = channel.get();
    AnalyticsService::shared().trackMilestonesDisabled(current.channelName);
    MilestoneNotificationService::shared().clearLastKnownCount(current.channelId);
}

void MilestoneNotificationsSection::requestPermissionAndEnable() const {
    // The status call and the prompt wait, so they run on the pool; the copy of the section keeps
    // the binding to the screen's channel.
    auto section = *this;
    Task::run<PermissionOutcome>(askForPermission, [section](Result<PermissionOutcome> outcome) {
        switch (outcome.hasValue() ? outcome.value() : PermissionOutcome::stayOff) {
        case PermissionOutcome::enable:
            section.enable();
            break;
        case PermissionOutcome::explainDenied:
            section.notificationDenied.set(true);
            break;
        case PermissionOutcome::stayOff:
            section.setEnabled(false);
            break;
        }
    });
}

void MilestoneNotificationsSection::openSettings() const {
    if (auto url = URL::string(UIApplication::openSettingsURLString))
        UIApplication::shared().open(*url);
    setEnabled(false);
}

View MilestoneNotificationsSection::body(ViewContext& context) const {
    auto section = *this;
    section.notificationDenied = context.state("notificationDenied", false);
    Binding<bool> isOn([section] { return section.channel.get().milestoneEnabled; },
                       [section](bool value) { section.toggleChanged(value); });
    View toggle = View(Toggle(isOn, switchLabel()))
                      .tint(brandRed())
                      .alert("Notifications Disabled", section.notificationDenied.binding(),
                             {
                                 {"Cancel", ButtonRole::cancel, [section] { section.setEnabled(false); }},
                                 {"Open Settings", ButtonRole::none, [section] { section.openSettings(); }},
                             },
                             std::string("Enable notifications in Settings to receive milestone alerts"))
                      .accessibilityIdentifier("milestoneSwitch");
    std::optional<Text> footer;
    if (auto text = section.footerText())
        footer = Text::verbatim(*text);
    return Section({toggle}, {.footer = footer});
}

} // namespace tallyfern
