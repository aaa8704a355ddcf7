#include "customize/WidgetShareRenderer.h"

#include "customize/WidgetShareRendererError.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/Formatters.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/URL.h"
#include "platform/network/URLSession.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

namespace tallyfern {

using namespace platform;

namespace {

// The process's avatars by address text, exactly as stored in `profileImage`. Used from the main
// queue only, so it needs no lock; it lives as long as the process.
std::unordered_map<std::string, UIImage>& imageCache() {
    static auto* cache = new std::unordered_map<std::string, UIImage>();
    return *cache;
}

bool isKept(const std::string& character) {
    if (character.size() != 1)
        return false;
    unsigned char c = static_cast<unsigned char>(character[0]);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

} // namespace

void WidgetShareRenderer::loadImage(const std::string& urlText,
                                    std::function<void(std::optional<UIImage>)> completion) {
    if (auto cached = imageCache().find(urlText); cached != imageCache().end()) {
        completion(cached->second);
        return;
    }
    auto url = URL::string(urlText);
    if (!url) {
        completion(std::nullopt);
        return;
    }
    Task::run<std::optional<UIImage>>(
        [url = *url] { return UIImage::fromData(URLSession::shared().data(url).first); },
        [urlText, completion = std::move(completion)](Result<std::optional<UIImage>> result) {
            std::optional<UIImage> image = result.hasValue() ? result.value() : std::nullopt;
            if (image)
                imageCache().insert_or_assign(urlText, *image);
            completion(image);
        });
}

std::string WidgetShareRenderer::fileName(const std::string& channelName) {
    // Characters, not bytes: a letter with its combining marks or a joined emoji is one "-".
    std::string joined;
    for (const auto& character : UnicodeText::characters(UnicodeText::lowercased(channelName))) {
        std::string mapped = isKept(character) ? character : "-";
        if (mapped == "-" && !joined.empty() && joined.back() == '-')
            continue;
        joined += mapped;
    }
    auto first = joined.find_first_not_of("-_");
    if (first == std::string::npos)
        return "channel";
    auto last = joined.find_last_not_of("-_");
    return joined.substr(first, last - first + 1);
}

std::string WidgetShareRenderer::shareFileName(const std::string& channelName, const std::string& pageSlug) {
    return "tallyfern-" + fileName(channelName) + "-" + pageSlug + ".png";
}

void WidgetShareRenderer::writeFile(const std::filesystem::path& file, const Data& data) {
    ::unlink(file.c_str());
    int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        throw ShareFileWriteError(file, errno);
    if (!writeAll(descriptor, data)) {
        int error = errno != 0 ? errno : EIO;
        ::close(descriptor);
        throw ShareFileWriteError(file, error);
    }
    if (::close(descriptor) != 0)
        throw ShareFileWriteError(file, errno);
}

void WidgetShareRenderer::clearImageCache() {
    imageCache().clear();
}

ShareFileWriteError::ShareFileWriteError(const std::filesystem::path& file, int errorNumber)
    : errorNumber_(errorNumber) {
    std::string name = file.filename().string();
    std::string folder = file.parent_path().filename().string();
    if (errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS)
        message_ = "You don't have permission to save the file \u201c" + name +
                   "\u201d in the folder \u201c" + folder + "\u201d.";
    else
        message_ = "The file \u201c" + name + "\u201d couldn't be saved in the folder \u201c" + folder +
                   "\u201d. (" + std::strerror(errorNumber) + ")";
}

} // namespace tallyfern
