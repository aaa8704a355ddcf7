#pragma once

#include "platform/foundation/Error.h"

#include <cstddef>
#include <functional>

namespace tallyfern {

// The failures the YouTube client and the timeline provider detect themselves. A case has no
// message of its own: shown as text it takes the platform's generic form, e.g. "The operation
// couldn't be completed. (TallyfernError error 1.)" for channelNotfound.
class TallyfernError : public platform::Error {
public:
    enum Case { invalidURL, channelNotfound, encodingError, invalidIdentifer, serverError };

    TallyfernError(Case value) : case_(value) {}

    Case value() const { return case_; }
    std::string domain() const override { return "TallyfernError"; }
    int code() const override { return case_; }
    std::string description() const override;

    bool operator==(const TallyfernError& other) const { return case_ == other.case_; }

private:
    Case case_;
};

} // namespace tallyfern

template <> struct std::hash<tallyfern::TallyfernError> {
    std::size_t operator()(const tallyfern::TallyfernError& error) const {
        return std::hash<int>()(error.code());
    }
};
