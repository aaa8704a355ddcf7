#include "platform/ui/Label.h"

#include "platform/ui/Image.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {
constexpr CGFloat iconTitleSpacing = 8;
}

Label::Label(std::string titleKey, std::string systemImage)
    : View(HStack(VerticalAlignment::center, iconTitleSpacing,
                  {View(Image::systemName(std::move(systemImage))), View(Text(std::move(titleKey)))})) {}

} // namespace platform
