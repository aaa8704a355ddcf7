#pragma once

#include <exception>
#include <string>

namespace platform {

// The common face of every error the system throws: a domain and a code, like the errors of the
// platform it was designed against, and a text for people.
class Error : public std::exception {
public:
    virtual std::string domain() const = 0;
    virtual int code() const = 0;
    // The text shown to people. Errors without a message of their own give the generic form
    // "The operation couldn't be completed. (<domain> error <code>.)".
    virtual std::string localizedDescription() const;
    // The developer's form, as string interpolation writes the error.
    virtual std::string description() const;
    const char* what() const noexcept override;

private:
    mutable std::string what_;
};

std::string genericErrorDescription(const std::string& domain, int code);

// The localised description of any exception: an Error's own, or the generic form.
std::string localizedDescription(const std::exception& error);
std::string localizedDescription(const std::exception_ptr& error);

} // namespace platform
