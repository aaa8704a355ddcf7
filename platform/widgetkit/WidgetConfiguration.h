#pragma once

#include "Timeline.h"
#include "platform/foundation/JSON.h"
#include "platform/intents/AppEntity.h"
#include "platform/intents/AppIntent.h"
#include "platform/ui/View.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// An entry of any widget kind, as the host keeps it.
struct WidgetEntry {
    Date date;
    std::any value; // the configuration's own entry type
};

struct WidgetTimeline {
    std::vector<WidgetEntry> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::atEnd();
};

// One choice of the widget editor: an entity of the configuration intent's parameter.
struct WidgetEntity {
    std::string identifier;
    DisplayRepresentation displayRepresentation;
    bool operator==(const WidgetEntity&) const = default;
};

namespace widgetkit_detail {

// An entry type describes itself to the command line with a free function found next to it,
// `JSON describe(const Entry&)`; without one only its date is described.
template <class Entry> JSON describeEntry(const Entry& entry) {
    if constexpr (requires {
                      { describe(entry) } -> std::convertible_to<JSON>;
                  })
        return describe(entry);
    else
        return JSON{{"date", entry.date.timeIntervalSince1970}};
}

template <class Intent>
concept HasConfigurationParameter = requires {
    Intent::configurationParameter;
};

template <class Intent> struct ParameterEntity {
    using Parameter = std::remove_cvref_t<decltype(std::declval<Intent&>().*Intent::configurationParameter)>;
    using Type = typename decltype(Parameter::value)::value_type;
};

} // namespace widgetkit_detail

// A widget kind as the host drives it: its names and families, the editor's choices, the
// provider's requests and the view of an entry. Made from an AppIntentConfiguration.
class WidgetConfiguration {
public:
    // What a configuration does, behind its entry and intent types.
    class Behaviour {
    public:
        virtual ~Behaviour() = default;
        // None when the intent has no parameter to configure.
        virtual std::optional<TypeDisplayRepresentation> entityType() const = 0;
        virtual std::vector<WidgetEntity> suggestedEntities() const = 0;
        virtual std::optional<WidgetEntity> resolveEntity(const std::string& identifier) const = 0;
        virtual WidgetEntry placeholder(const TimelineProviderContext& context) const = 0;
        virtual WidgetEntry snapshot(const std::optional<std::string>& entityIdentifier,
                                     const TimelineProviderContext& context) const = 0;
        virtual WidgetTimeline timeline(const std::optional<std::string>& entityIdentifier,
                                        const TimelineProviderContext& context) const = 0;
        virtual View content(const WidgetEntry& entry) const = 0;
        virtual JSON describe(const WidgetEntry& entry) const = 0;
    };

    struct Names {
        std::string kind;
        std::string displayName;
        std::string description;
        bool promptsForUserConfiguration = false;
        std::vector<WidgetFamily> supportedFamilies;
    };

    WidgetConfiguration(Names names, std::shared_ptr<const Behaviour> behaviour)
        : names_(std::move(names)), behaviour_(std::move(behaviour)) {}

    const std::string& kind() const { return names_.kind; }
    const std::string& displayName() const { return names_.displayName; }
    const std::string& description() const { return names_.description; }
    bool promptsForUserConfiguration() const { return names_.promptsForUserConfiguration; }
    const std::vector<WidgetFamily>& supportedFamilies() const { return names_.supportedFamilies; }
    bool supports(WidgetFamily family) const;

    // The editor: the entity type's name, the query's suggestions, and a saved identifier
    // resolved through the query's `entities` (none when the query gives nothing back).
    std::optional<TypeDisplayRepresentation> entityType() const { return behaviour_->entityType(); }
    std::vector<WidgetEntity> suggestedEntities() const { return behaviour_->suggestedEntities(); }
    std::optional<WidgetEntity> resolveEntity(const std::string& identifier) const {
        return behaviour_->resolveEntity(identifier);
    }

    // The provider's requests, with the intent built from the saved entity identifier (none: not
    // configured). Blocking and thread-safe.
    WidgetEntry placeholder(const TimelineProviderContext& context) const {
        return behaviour_->placeholder(context);
    }
    WidgetEntry snapshot(const std::optional<std::string>& entityIdentifier,
                         const TimelineProviderContext& context) const {
        return behaviour_->snapshot(entityIdentifier, context);
    }
    WidgetTimeline timeline(const std::optional<std::string>& entityIdentifier,
                            const TimelineProviderContext& context) const {
        return behaviour_->timeline(entityIdentifier, context);
    }

    View content(const WidgetEntry& entry) const { return behaviour_->content(entry); }
    JSON describe(const WidgetEntry& entry) const { return behaviour_->describe(entry); }

private:
    Names names_;
    std::shared_ptr<const Behaviour> behaviour_;
};

// A widget kind configured by an intent: the kind, the provider of its timelines and the view of
// each entry, with the modifiers that name it. Converts to the WidgetConfiguration the host drives.
//     return AppIntentConfiguration<SelectChannelAppIntent, Provider>(kind, Provider{...}, content)
//         .configurationDisplayName("...").description("...").promptsForUserConfiguration()
//         .supportedFamilies({WidgetFamily::systemSmall});
template <class Intent, class Provider> class AppIntentConfiguration {
public:
    using Entry = typename Provider::Entry;
    static_assert(std::is_base_of_v<AppIntentTimelineProvider<Entry, Intent>, Provider>,
                  "the provider must provide timelines for this intent");

    AppIntentConfiguration(std::string kind, Provider provider, std::function<View(const Entry&)> content)
        : provider_(std::make_shared<const Provider>(std::move(provider))), content_(std::move(content)) {
        names_.kind = std::move(kind);
        names_.supportedFamilies = {WidgetFamily::systemSmall, WidgetFamily::systemMedium};
    }

    AppIntentConfiguration configurationDisplayName(std::string name) const {
        auto copy = *this;
        copy.names_.displayName = std::move(name);
        return copy;
    }
    AppIntentConfiguration description(std::string text) const {
        auto copy = *this;
        copy.names_.description = std::move(text);
        return copy;
    }
    AppIntentConfiguration promptsForUserConfiguration() const {
        auto copy = *this;
        copy.names_.promptsForUserConfiguration = true;
        return copy;
    }
    AppIntentConfiguration supportedFamilies(std::vector<WidgetFamily> families) const {
        auto copy = *this;
        copy.names_.supportedFamilies = std::move(families);
        return copy;
    }

    operator WidgetConfiguration() const {
        return WidgetConfiguration(names_, std::make_shared<const Erased>(provider_, content_));
    }

private:
    class Erased : public WidgetConfiguration::Behaviour {
    public:
        Erased(std::shared_ptr<const Provider> provider, std::function<View(const Entry&)> content)
            : provider_(std::move(provider)), content_(std::move(content)) {}

        std::optional<TypeDisplayRepresentation> entityType() const override {
            if constexpr (widgetkit_detail::HasConfigurationParameter<Intent>)
                return TypeDisplayRepresentation(Entity<Intent>::typeDisplayRepresentation());
            else
                return std::nullopt;
        }
        std::vector<WidgetEntity> suggestedEntities() const override {
            std::vector<WidgetEntity> choices;
            if constexpr (widgetkit_detail::HasConfigurationParameter<Intent>)
                for (const auto& entity : Entity<Intent>::defaultQuery().suggestedEntities())
                    choices.push_back(choice(entity));
            return choices;
        }
        std::optional<WidgetEntity> resolveEntity(const std::string& identifier) const override {
            if constexpr (widgetkit_detail::HasConfigurationParameter<Intent>) {
                auto found = Entity<Intent>::defaultQuery().entities({identifier});
                if (!found.empty())
                    return choice(found.front());
            }
            return std::nullopt;
        }
        WidgetEntry placeholder(const TimelineProviderContext& context) const override {
            return erase(provider_->placeholder(context));
        }
        WidgetEntry snapshot(const std::optional<std::string>& identifier,
                             const TimelineProviderContext& context) const override {
            return erase(provider_->snapshot(intent(identifier), context));
        }
        WidgetTimeline timeline(const std::optional<std::string>& identifier,
                                const TimelineProviderContext& context) const override {
            auto timeline = provider_->timeline(intent(identifier), context);
            WidgetTimeline erased{{}, timeline.policy};
            for (auto& entry : timeline.entries)
                erased.entries.push_back(erase(std::move(entry)));
            return erased;
        }
        View content(const WidgetEntry& entry) const override {
            return content_(std::any_cast<const Entry&>(entry.value));
        }
        JSON describe(const WidgetEntry& entry) const override {
            return widgetkit_detail::describeEntry(std::any_cast<const Entry&>(entry.value));
        }

    private:
        template <class I> using Entity = typename widgetkit_detail::ParameterEntity<I>::Type;

        template <class E> static WidgetEntity choice(const E& entity) {
            return {std::string(entity.identifier), DisplayRepresentation(entity.displayRepresentation())};
        }
        static WidgetEntry erase(Entry entry) {
            Date date = entry.date;
            return {date, std::any(std::move(entry))};
        }
        // The intent with its parameter set to the entity the saved identifier resolves to.
        static Intent intent(const std::optional<std::string>& identifier) {
            Intent intent{};
            if constexpr (widgetkit_detail::HasConfigurationParameter<Intent>) {
                if (identifier) {
                    auto found = Entity<Intent>::defaultQuery().entities({*identifier});
                    if (!found.empty())
                        (intent.*Intent::configurationParameter).value = found.front();
                }
            }
            return intent;
        }

        std::shared_ptr<const Provider> provider_;
        std::function<View(const Entry&)> content_;
    };

    WidgetConfiguration::Names names_;
    std::shared_ptr<const Provider> provider_;
    std::function<View(const Entry&)> content_;
};

} // namespace platform
