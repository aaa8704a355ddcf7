#pragma once

#include <ostream>

namespace tallyfern {

// What the channel list shows: a spinner, the list, or the network error.
enum class LoadingState { loading, loaded, error };

inline std::ostream& operator<<(std::ostream& out, LoadingState state) {
    switch (state) {
    case LoadingState::loading:
        return out << "loading";
    case LoadingState::loaded:
        return out << "loaded";
    case LoadingState::error:
        return out << "error";
    }
    return out;
}

} // namespace tallyfern
