#include "widgets/Utils.h"

#include "platform/foundation/Bundle.h"

namespace tallyfern {

bool Utils::isWidgetExtension() {
    auto bundle = platform::Bundle::main();
    const auto& info = bundle->infoDictionary();
    if (!info.is_object())
        return false;
    auto extension = info.find("NSExtension");
    if (extension == info.end() || !extension->is_object())
        return false;
    // The entry must be a dictionary of texts; any other value in it fails the whole test.
    for (const auto& [key, value] : extension->items())
        if (!value.is_string())
            return false;
    auto point = extension->find("NSExtensionPointIdentifier");
    return point != extension->end() && point->get<std::string>() == "com.apple.widgetkit-extension";
}

} // namespace tallyfern
