#pragma once

#include "platform/imageio/Bitmap.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tftest {

std::string fileBytes(const std::filesystem::path& file);

// A folder's CHECKSUMS is `sha256sum` output that a person pasted after looking at the pictures: a
// picture regenerated without that review fails here even though it matches what the code draws.
// Adds a failure for every picture of `names` without a line or changed since, for a malformed
// line, and for a line naming no picture of the list.
void expectReviewed(const std::filesystem::path& folder, const std::vector<std::string>& names);

// Where a picture test finds its reference and puts what it drew.
struct ReferencePicture {
    std::filesystem::path referenceFolder;
    std::filesystem::path outputFolder;
    std::string name;
    const char* updateVariable; // set to 1: the drawn picture becomes the reference
};

// Passes when `actual` matches the reference within the default tolerance. Otherwise writes what
// was drawn, and the differences in red, to the output folder and fails saying where; with the
// update variable set to 1 it writes the reference instead and fails asking for a review.
void expectMatchesReference(const platform::Bitmap& actual, const ReferencePicture& picture);
bool updatingReferences(const ReferencePicture& picture);

} // namespace tftest
