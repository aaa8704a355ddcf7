#include "Authorization.h"

#include "platform/foundation/FileLocations.h"

#include <array>
#include <utility>

namespace platform {

namespace {

constexpr std::array<std::pair<AuthorizationStatus, std::string_view>, 5> statusNames{{
    {AuthorizationStatus::notDetermined, "notDetermined"},
    {AuthorizationStatus::denied, "denied"},
    {AuthorizationStatus::authorized, "authorized"},
    {AuthorizationStatus::provisional, "provisional"},
    {AuthorizationStatus::ephemeral, "ephemeral"},
}};

} // namespace

std::string_view toString(AuthorizationStatus status) {
    for (const auto& [value, name] : statusNames)
        if (value == status)
            return name;
    return "notDetermined";
}

std::optional<AuthorizationStatus> authorizationStatusNamed(std::string_view name) {
    for (const auto& [value, text] : statusNames)
        if (text == name)
            return value;
    return std::nullopt;
}

AuthorizationStore::AuthorizationStore()
    : AuthorizationStore(FileLocations::hostStateDirectory() / "notifications" / "authorization.json") {}

AuthorizationStore::AuthorizationStore(std::filesystem::path file) : file_(std::move(file)) {}

AuthorizationStatus AuthorizationStore::status(const std::string& applicationIdentifier) const {
    JSON document = file_.read();
    if (!document.is_object())
        return AuthorizationStatus::notDetermined;
    auto it = document.find(applicationIdentifier);
    if (it == document.end() || !it->is_string())
        return AuthorizationStatus::notDetermined;
    return authorizationStatusNamed(it->get<std::string>()).value_or(AuthorizationStatus::notDetermined);
}

void AuthorizationStore::setStatus(const std::string& applicationIdentifier,
                                   AuthorizationStatus status) const {
    file_.update([&](JSON& document) {
        if (!document.is_object())
            document = JSON::object();
        document[applicationIdentifier] = std::string(toString(status));
    });
}

} // namespace platform
