#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tallyfern::sampleapi {

struct SampleChannel {
    std::string id;     // "UC" and 22 characters
    std::string handle; // with its "@"
    std::string title;
    std::string description;
    std::string publishedAt;
    std::string country;
    std::string subscriberCount;
    std::string viewCount;
    std::string videoCount;
    bool hiddenSubscriberCount = false;
    std::array<std::uint8_t, 3> color{}; // of the avatar
};

// The made-up channels the server knows, read from a JSON file.
class Catalogue {
public:
    // Throws std::runtime_error saying what is wrong with the file.
    static Catalogue load(const std::filesystem::path& file);

    const std::vector<SampleChannel>& channels() const { return channels_; }
    const SampleChannel* byId(const std::string& id) const;
    // Without regard to case; the "@" may be left out.
    const SampleChannel* byHandle(const std::string& handle) const;
    // Channels whose title or handle holds the query, without regard to case, in catalogue order.
    // A query of white space only finds nothing.
    std::vector<const SampleChannel*> search(const std::string& query) const;

private:
    std::vector<SampleChannel> channels_;
};

} // namespace tallyfern::sampleapi
