#pragma once

#include <optional>
#include <string>

namespace platform {

// What performing an intent gives back. Intents of this system return nothing.
struct IntentResult {};

// An action the system can perform on the user's behalf. `perform` is a plain blocking call that
// hosts run on a pool task; it must be thread-safe and must not throw.
class AppIntent {
public:
    virtual ~AppIntent() = default;
    virtual std::string title() const = 0;
    virtual IntentResult perform() const = 0;
};

// One parameter of an intent: its title and the value the user picked, if any.
template <class T> struct IntentParameter {
    std::string title;
    std::optional<T> value = {};

    bool hasValue() const { return value.has_value(); }
    const T* operator->() const { return &*value; }
    const T& operator*() const { return *value; }
    explicit operator bool() const { return value.has_value(); }
};

// The one-line summary an editor shows for an intent: text with one parameter in it, for example
// "View " followed by the channel.
struct ParameterSummary {
    std::string leadingText;
    std::string parameterTitle;
    std::string trailingText = {};

    std::string text(const std::optional<std::string>& parameterValue) const {
        return leadingText + parameterValue.value_or(parameterTitle) + trailingText;
    }
};

// The intent that configures a widget. Performing it does nothing. A type that derives from it
// names the parameter the widget editor fills in, as a member pointer to an IntentParameter of an
// entity type:
//     static constexpr auto configurationParameter = &SelectChannelAppIntent::channel;
// and builds default-constructed.
class WidgetConfigurationIntent : public AppIntent {
public:
    IntentResult perform() const override { return {}; }
    // The name of the older custom intent class whose saved configurations carry over to this one;
    // none when it replaces none.
    virtual std::optional<std::string> intentClassName() const { return std::nullopt; }
    virtual std::optional<ParameterSummary> parameterSummary() const { return std::nullopt; }
};

} // namespace platform
