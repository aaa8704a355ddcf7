#include "platform/app/UIScene.h"

#include "platform/foundation/Bundle.h"

namespace platform {

namespace {

const char* roleKey(UISceneSessionRole) {
    return "UIWindowSceneSessionRoleApplication";
}

std::string manifestDelegate(const std::string& name, UISceneSessionRole role) {
    const JSON& info = Bundle::main()->infoDictionary();
    if (!info.is_object())
        return {};
    auto manifest = info.find("UIApplicationSceneManifest");
    if (manifest == info.end() || !manifest->is_object())
        return {};
    auto configurations = manifest->find("UISceneConfigurations");
    if (configurations == manifest->end() || !configurations->is_object())
        return {};
    auto entries = configurations->find(roleKey(role));
    if (entries == configurations->end() || !entries->is_array())
        return {};
    for (const auto& entry : *entries) {
        if (!entry.is_object() || entry.value("UISceneConfigurationName", JSON()) != name)
            continue;
        auto delegate = entry.find("UISceneDelegateClassName");
        return delegate != entry.end() && delegate->is_string() ? delegate->get<std::string>()
                                                                : std::string();
    }
    return {};
}

} // namespace

UISceneConfiguration::UISceneConfiguration(std::string name, UISceneSessionRole role)
    : name(std::move(name)), role(role), delegateClassName(manifestDelegate(this->name, role)) {}

std::map<std::string, SceneDelegateClasses::Factory>& SceneDelegateClasses::factories() {
    static std::map<std::string, Factory> registered;
    return registered;
}

void SceneDelegateClasses::add(const std::string& className, Factory factory) {
    factories()[className] = std::move(factory);
}

std::shared_ptr<UISceneDelegate> SceneDelegateClasses::make(const std::string& className) {
    auto found = factories().find(className);
    return found == factories().end() ? nullptr : found->second();
}

} // namespace platform
