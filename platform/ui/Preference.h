#pragma once

#include <any>
#include <map>

namespace platform {

// A value that views hand up to their host while they are resolved (a link to open, a background
// the host draws). A key is a constant whose address is its identity:
//     inline const PreferenceKey<std::optional<URL>> link;
template <class T> class PreferenceKey {
public:
    PreferenceKey() = default;
    PreferenceKey(const PreferenceKey&) = delete;
    PreferenceKey& operator=(const PreferenceKey&) = delete;
};

// The preferences offered while a tree was resolved. Resolving goes from the root inwards, so the
// outermost view that offers a value for a key wins.
class PreferenceValues {
public:
    template <class T> void offer(const PreferenceKey<T>& key, T value) {
        values_.try_emplace(&key, std::move(value));
    }
    // Adds what `inner` offered for keys not offered here (a container that read its content's
    // values on its own hands the rest on).
    void merge(const PreferenceValues& inner) {
        for (const auto& [key, value] : inner.values_)
            values_.try_emplace(key, value);
    }
    // None when no view offered one.
    template <class T> const T* operator[](const PreferenceKey<T>& key) const {
        auto found = values_.find(&key);
        return found == values_.end() ? nullptr : std::any_cast<T>(&found->second);
    }

private:
    std::map<const void*, std::any> values_;
};

} // namespace platform
