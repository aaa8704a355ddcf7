#pragma once

#include "Catalogue.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace tallyfern::sampleapi {

// Avatar pictures drawn from a channel's colour: a disc on a darker ground with a lighter ring and
// a small highlight, as JPEG. Each size of each channel is drawn once and kept.
class Avatars {
public:
    static constexpr int smallest = 16;
    static constexpr int largest = 800;

    // JPEG bytes, or none when the encoder fails; size is clamped to [smallest, largest].
    std::optional<std::string> jpeg(const SampleChannel& channel, int size);

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::string> drawn_;
};

} // namespace tallyfern::sampleapi
