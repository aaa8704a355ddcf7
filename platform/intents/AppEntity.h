#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How one entity is shown: a title and an optional subtitle.
struct DisplayRepresentation {
    std::string title;
    std::optional<std::string> subtitle = {};
    bool operator==(const DisplayRepresentation&) const = default;
};

// How the type of an entity is named ("Channel").
struct TypeDisplayRepresentation {
    std::string name;
    bool operator==(const TypeDisplayRepresentation&) const = default;
};

// Finds entities of one type. Both calls are blocking, may run on any pool task, and never fail: a
// query that cannot read its source answers as if it were empty.
template <class Entity> class EntityQuery {
public:
    virtual ~EntityQuery() = default;
    // One entity per identifier asked for, in the order asked.
    virtual std::vector<Entity> entities(const std::vector<std::string>& identifiers) const = 0;
    // The choices an editor offers.
    virtual std::vector<Entity> suggestedEntities() const = 0;
};

// An entity the user can pick in an intent parameter: a value type with a text `identifier`, its
// display representation, the representation of its type and its default query (a value of a type
// derived from EntityQuery<E>).
template <class E>
concept AppEntity = std::copyable<E> && requires(const E& entity) {
    { entity.identifier } -> std::convertible_to<std::string>;
    { entity.displayRepresentation() } -> std::convertible_to<DisplayRepresentation>;
    { E::typeDisplayRepresentation() } -> std::convertible_to<TypeDisplayRepresentation>;
    { E::defaultQuery() } -> std::derived_from<EntityQuery<E>>;
};

} // namespace platform
