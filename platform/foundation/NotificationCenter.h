#pragma once

#include "JSON.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The names the application object posts when it leaves and re-enters the foreground, and when
// its window goes out of sight.
namespace NotificationNames {
inline constexpr std::string_view applicationWillResignActive = "UIApplicationWillResignActiveNotification";
inline constexpr std::string_view applicationWillEnterForeground =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr std::string_view applicationDidEnterBackground =
    "UIApplicationDidEnterBackgroundNotification";
} // namespace NotificationNames

struct Notification {
    std::string name;
    std::optional<JSON> userInfo;
};

class NotificationCenter;

// Keeps an observer registered while it lives. Once the token is destroyed (or reset) the block
// is never called again: a delivery already queued is dropped, and one running on the main queue
// is waited for, unless the block is destroying its own token.
class NotificationToken {
public:
    NotificationToken() = default;
    NotificationToken(NotificationToken&& other) noexcept;
    NotificationToken& operator=(NotificationToken&& other) noexcept;
    NotificationToken(const NotificationToken&) = delete;
    NotificationToken& operator=(const NotificationToken&) = delete;
    ~NotificationToken();

    void reset();
    explicit operator bool() const { return observer_ != nullptr; }

private:
    friend class NotificationCenter;
    struct Observer;
    NotificationToken(NotificationCenter* center, std::shared_ptr<Observer> observer)
        : center_(center), observer_(std::move(observer)) {}

    NotificationCenter* center_ = nullptr;
    std::shared_ptr<Observer> observer_;
};

// Named notifications from any thread to observers that run on the main queue, in the order each
// thread posted them. Observers are those registered when the post is made.
class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    // The shared centre; it lives for the whole process, so tokens may outlive anything else.
    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    void post(std::string_view name, std::optional<JSON> userInfo = std::nullopt);
    [[nodiscard]] NotificationToken addObserver(std::string_view name, Block block);

private:
    friend class NotificationToken;
    void remove(const std::shared_ptr<NotificationToken::Observer>& observer);

    std::mutex mutex_;
    std::map<std::string, std::vector<std::shared_ptr<NotificationToken::Observer>>, std::less<>> observers_;
};

} // namespace platform
