#include "platform/ui/Form.h"

#include "platform/ui/Stacks.h"

namespace platform {

Form::Form(std::vector<View> content) : Form(View(Group(std::move(content)))) {}

Form::Form(View content) : View(View(List(std::move(content))).listStyle(ListStyle::insetGrouped)) {}

} // namespace platform
