#pragma once

#include "UserDefaults.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

template <class T> constexpr StoredType defaultStoredType() {
    if constexpr (std::is_same_v<T, bool>)
        return StoredType::flag;
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return StoredType::integer;
    else if constexpr (std::is_same_v<T, double>)
        return StoredType::number;
    else {
        static_assert(std::is_same_v<T, std::string>, "AppStorage holds bool, std::int64_t, double or text");
        return StoredType::text;
    }
}

// One stored setting: a key with a default, bound to a suite. Every get() reads the suite afresh,
// so several bindings of one key, in one process or several, always agree. A missing value, or one
// stored with another type, reads as the default.
//
// Data and text are both std::string in C++; AppStorage<std::string> stores text, and
// DataStorage stores data.
template <class T, StoredType Type = defaultStoredType<T>()> class AppStorage {
public:
    // A null suite falls back to the process's standard suite.
    AppStorage(std::string key, T defaultValue, std::shared_ptr<UserDefaults> suite = nullptr)
        : key_(std::move(key)), default_(std::move(defaultValue)),
          suite_(suite ? std::move(suite) : UserDefaults::standard()) {}

    T get() const {
        if (!suite_)
            return default_;
        std::optional<T> value;
        if constexpr (Type == StoredType::data)
            value = suite_->dataForKey(key_);
        else if constexpr (Type == StoredType::text)
            value = suite_->stringForKey(key_);
        else if constexpr (Type == StoredType::flag)
            value = suite_->boolForKey(key_);
        else if constexpr (Type == StoredType::integer)
            value = suite_->integerForKey(key_);
        else
            value = suite_->doubleForKey(key_);
        return value ? std::move(*value) : default_;
    }

    // Whether the value is on disk now; when not, it is pending in the suite, which every read
    // already sees, and is written as soon as the database takes it.
    bool set(const T& value) const {
        if (!suite_)
            return false;
        if constexpr (Type == StoredType::data)
            return suite_->setData(key_, value);
        else if constexpr (Type == StoredType::text)
            return suite_->setString(key_, value);
        else if constexpr (Type == StoredType::flag)
            return suite_->setBool(key_, value);
        else if constexpr (Type == StoredType::integer)
            return suite_->setInteger(key_, value);
        else
            return suite_->setDouble(key_, value);
    }

    // Hears of every write of the key in this process, through any binding or the suite itself,
    // and is handed the value as it reads after the write.
    [[nodiscard]] ObservationToken observe(std::function<void(const T&)> callback) const {
        if (!suite_)
            return {};
        return suite_->observe(
            key_, [binding = *this, callback = std::move(callback)] { callback(binding.get()); });
    }

    const std::string& key() const { return key_; }
    const T& defaultValue() const { return default_; }
    // Null only when not even the standard suite could be opened.
    const std::shared_ptr<UserDefaults>& suite() const { return suite_; }

private:
    std::string key_;
    T default_;
    std::shared_ptr<UserDefaults> suite_;
};

using DataStorage = AppStorage<Data, StoredType::data>;
using TextStorage = AppStorage<std::string, StoredType::text>;

} // namespace platform
