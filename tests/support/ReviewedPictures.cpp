#include "tests/support/ReviewedPictures.h"

#include "platform/ui/cairo/CairoRenderer.h"
#include "tests/support/PictureComparison.h"
#include "tests/support/Sha256.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace tftest {

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void expectReviewed(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    std::ifstream list(folder / "CHECKSUMS");
    if (!list) {
        ADD_FAILURE() << "no " << folder / "CHECKSUMS";
        return;
    }
    std::map<std::string, std::string> vouched;
    std::string line;
    for (int number = 1; std::getline(list, line); ++number) {
        if (line.empty())
            continue;
        bool wellFormed = line.size() > 66 && line.substr(64, 2) == "  " &&
                          line.find_first_not_of("0123456789abcdef") == 64;
        if (!wellFormed) {
            ADD_FAILURE() << "CHECKSUMS line " << number << " is not \"<sha256>  <file>\": " << line;
            continue;
        }
        vouched[line.substr(66)] = line.substr(0, 64);
    }
    for (const auto& name : names) {
        if (!std::filesystem::exists(folder / name)) {
            ADD_FAILURE() << name << " is missing from " << folder;
            continue;
        }
        std::string digest = sha256Hex(fileBytes(folder / name));
        auto found = vouched.find(name);
        if (found == vouched.end()) {
            ADD_FAILURE() << name << " has no line in CHECKSUMS; after looking at it, add:\n"
                          << digest << "  " << name;
            continue;
        }
        if (found->second != digest)
            ADD_FAILURE() << name
                          << " changed since it was reviewed; after looking at it, put in CHECKSUMS:\n"
                          << digest << "  " << name;
        vouched.erase(found);
    }
    for (const auto& [name, digest] : vouched)
        ADD_FAILURE() << "CHECKSUMS names " << name << ", which is not a picture of " << folder;
}

bool updatingReferences(const ReferencePicture& picture) {
    const char* update = std::getenv(picture.updateVariable);
    return update && std::string(update) == "1";
}

void expectMatchesReference(const platform::Bitmap& actual, const ReferencePicture& picture) {
    namespace fs = std::filesystem;
    const auto& name = picture.name;
    fs::path referenceFile = picture.referenceFolder / name;
    auto expected = readPNG(referenceFile);
    Comparison comparison;
    if (expected)
        comparison = compare(*expected, actual, {});
    if (expected && comparison.matches(*expected, {}))
        return;
    if (updatingReferences(picture)) {
        fs::create_directories(picture.referenceFolder);
        platform::writePNG(actual, referenceFile);
        FAIL() << "wrote " << referenceFile << "; look at it, then put in CHECKSUMS:\n"
               << sha256Hex(fileBytes(referenceFile)) << "  " << name;
    }
    fs::create_directories(picture.outputFolder);
    fs::path actualFile = picture.outputFolder / name;
    platform::writePNG(actual, actualFile);
    if (!expected)
        FAIL() << "no reference " << referenceFile << "; the code now draws " << actualFile << "; run with "
               << picture.updateVariable << "=1";
    if (!comparison.sameSize)
        FAIL() << name << " is " << actual.width << " by " << actual.height << ", its reference "
               << expected->width << " by " << expected->height;
    fs::path diffFile = picture.outputFolder / (fs::path(name).stem().string() + "-diff.png");
    platform::writePNG(comparison.diff, diffFile);
    FAIL() << name << ": " << comparison.differing << " pixels differ (by up to " << comparison.largest
           << "); the code now draws " << actualFile << ", the differences in red: " << diffFile;
}

} // namespace tftest
