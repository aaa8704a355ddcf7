#include "platform/ui/UIImage.h"

#include "platform/foundation/Bundle.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/SymbolTable.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace platform {

namespace {

// Symbol images have no pixels; they report the size of a symbol at the default text size.
constexpr double symbolPointSize = 17;

// Asset names can come from stored records, so only a plain file name may reach the file system.
bool isPlainAssetName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.size() > 255)
        return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20)
            return false;
    return true;
}

// The bundle's assets do not change while the app runs, and views ask for them on every pass: each
// file is decoded once per process, as the system keeps named images. Missing files are not kept,
// so an asset added later is found.
class NamedImageCache {
public:
    std::optional<UIImage> find(const std::filesystem::path& path) {
        std::lock_guard lock(mutex_);
        auto found = images_.find(path);
        if (found == images_.end())
            return std::nullopt;
        return found->second;
    }
    void keep(const std::filesystem::path& path, const UIImage& image) {
        std::lock_guard lock(mutex_);
        images_.insert_or_assign(path, image);
    }

private:
    std::mutex mutex_;
    std::map<std::filesystem::path, UIImage> images_;
};

NamedImageCache& namedImages() {
    static NamedImageCache cache;
    return cache;
}

} // namespace

std::optional<UIImage> UIImage::fromData(const Data& data, double scale) {
    auto bitmap = decodeImage(data);
    if (!bitmap)
        return std::nullopt;
    return fromBitmap(std::make_shared<const Bitmap>(std::move(*bitmap)), scale);
}

std::optional<UIImage> UIImage::named(const std::string& assetName) {
    if (!isPlainAssetName(assetName))
        return std::nullopt;
    auto folder = Bundle::main()->assetsFolder();
    for (const char* extension : {".png", ".jpg", ".jpeg", ".webp", ".gif"}) {
        std::error_code error;
        auto path = folder / (assetName + extension);
        if (auto kept = namedImages().find(path))
            return kept;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        if (auto data = contentsOfFile(path))
            if (auto image = fromData(*data)) {
                namedImages().keep(path, *image);
                return image;
            }
    }
    return std::nullopt;
}

std::optional<UIImage> UIImage::systemName(const std::string& symbolName) {
    if (!symbolDefinition(symbolName))
        return std::nullopt;
    UIImage image;
    image.symbolName_ = symbolName;
    return image;
}

UIImage UIImage::fromBitmap(std::shared_ptr<const Bitmap> bitmap, double scale) {
    UIImage image;
    image.bitmap_ = std::move(bitmap);
    image.scale_ = scale > 0 ? scale : 1;
    return image;
}

CGSize UIImage::size() const {
    if (!bitmap_)
        return {symbolPointSize, symbolPointSize};
    return {bitmap_->width / scale_, bitmap_->height / scale_};
}

double UIImage::scale() const {
    return scale_;
}

std::shared_ptr<const Bitmap> UIImage::bitmap() const {
    return bitmap_;
}

const std::optional<std::string>& UIImage::symbolName() const {
    return symbolName_;
}

} // namespace platform
