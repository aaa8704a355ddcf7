#pragma once

#include "platform/foundation/Error.h"

#include <filesystem>
#include <string>

namespace tallyfern {

// The export could not make the picture: the renderer gave no image, or PNG encoding failed.
class WidgetShareRendererError : public platform::Error {
public:
    enum Case { imageGenerationFailed };

    WidgetShareRendererError(Case value = imageGenerationFailed) : case_(value) {}

    Case value() const { return case_; }
    std::string domain() const override { return "WidgetShareRendererError"; }
    int code() const override { return case_; }
    std::string localizedDescription() const override { return "Could not generate the widget image."; }

private:
    Case case_;
};

// Writing the share file failed; the text names the file, its folder and the system's reason.
class ShareFileWriteError : public platform::Error {
public:
    ShareFileWriteError(const std::filesystem::path& file, int errorNumber);

    std::string domain() const override { return "ShareFileWriteError"; }
    int code() const override { return errorNumber_; }
    std::string localizedDescription() const override { return message_; }

private:
    int errorNumber_;
    std::string message_;
};

} // namespace tallyfern
