#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <sdbus-c++/sdbus-c++.h>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tftest {

// The desktop portal's settings on a test's bus, as small as the tests need: it answers ReadOne
// (unless it is an older portal, which has only Read and wraps each value in a second variant),
// says NotFound for a setting it does not hold, never answers when it hangs, and sends
// SettingChanged when a test changes a setting.
class FakePortal {
public:
    using Value = std::variant<std::uint32_t, bool, std::string>;
    using Settings = std::map<std::pair<std::string, std::string>, Value>;
    struct Options {
        bool hasReadOne = true;
        bool hangs = false;
    };

    FakePortal(const std::string& busAddress, Settings settings, Options options);
    ~FakePortal();

    void change(const std::string& space, const std::string& key, Value value);
    // The methods called so far, in order.
    std::vector<std::string> calls();

private:
    void answer(sdbus::MethodCall call, bool wrapsTwice);

    Options options_;
    std::mutex mutex_;
    Settings settings_;
    std::vector<std::string> calls_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
};

} // namespace tftest
