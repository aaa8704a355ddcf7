#pragma once

#include <string>

namespace tallyfern {

// Counts stay the API's decimal text end to end; these turn them into what people read. Text that
// is not a number comes back unchanged.
std::string groupedCount(const std::string& count); // 1,234,567 in the current locale
std::string compactCount(const std::string& count); // 1.2M: one decimal, cut, never rounded up
std::string currentTimeString();                    // the short local time, e.g. 3:07 PM

} // namespace tallyfern
