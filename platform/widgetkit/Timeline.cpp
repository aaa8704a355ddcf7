#include "Timeline.h"

namespace platform {

std::ostream& operator<<(std::ostream& out, const TimelineReloadPolicy& policy) {
    switch (policy.kind()) {
    case TimelineReloadPolicy::Kind::atEnd:
        return out << "atEnd";
    case TimelineReloadPolicy::Kind::after:
        return out << "after(" << policy.date() << ")";
    case TimelineReloadPolicy::Kind::never:
        return out << "never";
    }
    return out;
}

} // namespace platform
