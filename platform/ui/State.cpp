#include "platform/ui/State.h"

#include "platform/ui/Element.h"

namespace platform {

ViewContext::ViewContext(const EnvironmentValues& environment, ResolveContext& resolve)
    : environment_(environment), identity_(resolve.identity()), graph_(resolve.graph()) {}

} // namespace platform
