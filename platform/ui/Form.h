#pragma once

#include "platform/ui/List.h"

namespace platform {

// Settings-style rows: a list in the inset grouped look, whatever list style is around it.
class Form : public View {
public:
    explicit Form(std::vector<View> content);
    explicit Form(View content);
};

} // namespace platform
