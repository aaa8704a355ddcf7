#include "Error.h"

namespace platform {

std::string genericErrorDescription(const std::string& domain, int code) {
    return "The operation couldn\u2019t be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

std::string Error::localizedDescription() const {
    return genericErrorDescription(domain(), code());
}

std::string Error::description() const {
    return domain() + "(" + std::to_string(code()) + ")";
}

const char* Error::what() const noexcept {
    try {
        what_ = localizedDescription();
    } catch (...) {
        return "error";
    }
    return what_.c_str();
}

std::string localizedDescription(const std::exception& error) {
    if (auto* own = dynamic_cast<const Error*>(&error))
        return own->localizedDescription();
    return error.what();
}

std::string localizedDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return localizedDescription(e);
    } catch (...) {
        return genericErrorDescription("unknown", 0);
    }
}

} // namespace platform
