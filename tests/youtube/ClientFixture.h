#pragma once

#include "core/YouTubeService.h"
#include "platform/foundation/Clock.h"
#include "tests/support/SampleAPI.h"
#include "tests/support/TemporaryHome.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace tftest {

// A private home, the test clock and a sample API that the client is pointed at.
class ClientTest : public testing::Test {
protected:
    TemporaryHome home;
    platform::ScopedTestClock clock;
    SampleAPI api;

    // The route and parameters of every API request the server received, in order.
    std::vector<std::string> routes() const {
        std::vector<std::string> names;
        for (const auto& request : api.requests())
            names.push_back(request["route"]);
        return names;
    }

    template <class E> static std::optional<E> errorOf(const std::function<void()>& work) {
        try {
            work();
        } catch (const E& error) {
            return error;
        } catch (const std::exception& other) {
            ADD_FAILURE() << "another error: " << platform::localizedDescription(other);
            return std::nullopt;
        }
        ADD_FAILURE() << "expected an error";
        return std::nullopt;
    }
};

// IDs of the sample catalogue.
inline const std::string pebbleAndPine = "UCFBmANGxCWPEhjRhvqcitqB";
inline const std::string orbitWorkshop = "UCQEZRqLbgxWKzJxMrkN8EU2";
inline const std::string quietHarbor = "UCJ8dmbckCr10y9h2E0wBlFV"; // hides its subscriber count

} // namespace tftest
