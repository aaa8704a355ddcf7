#pragma once

#include "platform/ui/View.h"

#include <string>

namespace platform {

// A title with a symbol before it, in a row.
class Label : public View {
public:
    Label(std::string titleKey, std::string systemImage);
};

} // namespace platform
