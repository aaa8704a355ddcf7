#include "TallyfernError.h"

namespace tallyfern {

std::string TallyfernError::description() const {
    static const char* names[] = {"invalidURL", "channelNotfound", "encodingError", "invalidIdentifer",
                                  "serverError"};
    return std::string("TallyfernError.") + names[case_];
}

} // namespace tallyfern
