#pragma once

#include "platform/defaults/AppStorage.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Observable.h"
#include "platform/ui/State.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// What keeps a view that reads a stored setting in step with the store. A write of the key through
// this process's suite announces itself at once; a write by another process (the widget host and
// the app share the store) is found by asking the store about once a second whether another
// connection changed it, for as long as some view reads the setting. Polling runs on the main
// queue's clock, so a test clock moves it.
class StoredSettingReader : public Observable, public std::enable_shared_from_this<StoredSettingReader> {
public:
    static constexpr double pollInterval = 1;

    // `reread` reads the value afresh and tells whether it differs from the one read before; it
    // runs on the main queue only. A null suite is never polled.
    static std::shared_ptr<StoredSettingReader> start(std::shared_ptr<UserDefaults> suite,
                                                      const std::string& key, std::function<bool()> reread);

    StoredSettingReader(std::shared_ptr<UserDefaults> suite, std::function<bool()> reread);

private:
    void schedulePoll();
    void poll();

    std::shared_ptr<UserDefaults> suite_;
    std::function<bool()> reread_;
    std::uint64_t seenChanges_ = 0;
    ObservationToken observation_; // last: ends before the rest goes
};

// A stored setting as a view reads it: a binding whose reads come from the store and whose writes
// store the value, after which every view that reads the setting is built again.
//     struct Units {
//         View body(ViewContext& context) const {
//             auto metric = storedSetting(context, metricSetting);
//             return Toggle("Metric", metric);
//         }
//     };
template <class T, StoredType Type>
Binding<T> storedSetting(ViewContext& context, const AppStorage<T, Type>& setting) {
    std::string path = setting.suite() ? setting.suite()->path().string() : std::string();
    auto reader =
        context.stateObject<StoredSettingReader>("storedSetting " + path + "\n" + setting.key(), [&] {
            auto last = std::make_shared<T>(setting.get());
            return StoredSettingReader::start(setting.suite(), setting.key(), [setting, last] {
                T now = setting.get();
                if (now == *last)
                    return false;
                *last = std::move(now);
                return true;
            });
        });
    reader->access();
    return Binding<T>([setting] { return setting.get(); }, [setting](T value) { setting.set(value); });
}

} // namespace platform
