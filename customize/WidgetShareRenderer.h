#pragma once

#include "platform/foundation/Data.h"
#include "platform/ui/UIImage.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tallyfern {

// What the share editor's preview and export have in common: the avatar with its memory cache,
// the file-name stem of a channel name and the writing of the share file.
struct WidgetShareRenderer {
    // The avatar at `urlText` (a channel's `profileImage`), handed to `completion` on the main
    // queue: from the process's memory cache at once, or downloaded with the shared session on the
    // pool. Text that is no address, a transport error or undecodable data give none, and are not
    // remembered: the next call tries again. Main queue only.
    static void loadImage(const std::string& urlText,
                          std::function<void(std::optional<platform::UIImage>)> completion);

    // The channel name made safe for a file name: lower-cased, every character that is not an ASCII
    // letter, digit, "-" or "_" turned into "-", runs of "-" joined, "-" and "_" trimmed from both
    // ends; "channel" when nothing is left.
    static std::string fileName(const std::string& channelName);

    // "tallyfern-<stem>-<slug>.png".
    static std::string shareFileName(const std::string& channelName, const std::string& pageSlug);

    // Removes an existing file at `file` (a failure is ignored), then writes `data` in one plain
    // write. Throws ShareFileWriteError when the file cannot be written.
    static void writeFile(const std::filesystem::path& file, const platform::Data& data);

    // Empties the memory cache (tests).
    static void clearImageCache();
};

} // namespace tallyfern
