#pragma once

#include "SharedStateFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class AuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };

std::string_view toString(AuthorizationStatus status);
std::optional<AuthorizationStatus> authorizationStatusNamed(std::string_view name);

// What an app asks permission for.
struct AuthorizationOptions {
    unsigned rawValue = 0;

    static const AuthorizationOptions badge, sound, alert;

    constexpr AuthorizationOptions operator|(AuthorizationOptions other) const {
        return {rawValue | other.rawValue};
    }
    constexpr bool contains(AuthorizationOptions other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    bool operator==(const AuthorizationOptions&) const = default;
};

inline constexpr AuthorizationOptions AuthorizationOptions::badge{1u << 0};
inline constexpr AuthorizationOptions AuthorizationOptions::sound{1u << 1};
inline constexpr AuthorizationOptions AuthorizationOptions::alert{1u << 2};

struct NotificationSettings {
    AuthorizationStatus authorizationStatus = AuthorizationStatus::notDetermined;
};

// Every app's notification permission, kept in the host state so that it outlives the processes
// and is shared by an app and its extensions.
class AuthorizationStore {
public:
    // The store in the host state folder.
    AuthorizationStore();
    explicit AuthorizationStore(std::filesystem::path file);

    // Unknown apps, and an unreadable store, are not determined.
    AuthorizationStatus status(const std::string& applicationIdentifier) const;
    // Throws NotificationError (storageFailed).
    void setStatus(const std::string& applicationIdentifier, AuthorizationStatus status) const;

private:
    SharedStateFile file_;
};

} // namespace platform
