#include "URLOpener.h"

#include "platform/foundation/Subprocess.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool isSchemeName(const std::string& scheme) {
    return !scheme.empty() && std::isalpha(static_cast<unsigned char>(scheme[0])) &&
           std::all_of(scheme.begin(), scheme.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

std::optional<std::string> overrideProgram() {
    const char* value = std::getenv(URLOpener::overrideVariable);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

} // namespace

bool URLOpener::hasRegisteredHandler(const std::string& scheme) {
    auto outcome = runSubprocess({"xdg-mime", "query", "default", "x-scheme-handler/" + scheme}, true);
    // It exits 0 even when there is no handler; only a printed handler counts.
    return outcome.succeeded() && std::any_of(outcome.output.begin(), outcome.output.end(),
                                              [](unsigned char c) { return !std::isspace(c); });
}

bool URLOpener::canOpen(const URL& url) const {
    auto scheme = lowercased(url.scheme());
    if (!isSchemeName(scheme))
        return false;
    if (scheme == "http" || scheme == "https" || scheme == "mailto")
        return true;
    if (std::any_of(ownSchemes_.begin(), ownSchemes_.end(),
                    [&](const std::string& own) { return lowercased(own) == scheme; }))
        return true;
    // A file, a script or a desktop entry could run something; the widget links of this system are
    // never those.
    if (scheme == "file" || scheme == "data" || scheme == "javascript")
        return false;
    return !overrideProgram() && hasRegisteredHandler(scheme);
}

bool URLOpener::open(const URL& url) const {
    if (!canOpen(url))
        return false;
    const auto& address = url.absoluteString();
    // An address that looks like an option would be read as one by the opener.
    if (address.empty() || address.front() == '-')
        return false;
    if (auto program = overrideProgram())
        return runSubprocess({*program, address}).succeeded();
    auto outcome = runSubprocess({"gio", "open", address});
    if (outcome.started)
        return outcome.succeeded();
    return runSubprocess({"xdg-open", address}).succeeded();
}

} // namespace platform
