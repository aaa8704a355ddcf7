#pragma once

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

} // namespace tftest
