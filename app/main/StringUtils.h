#pragma once

namespace tallyfern {

// Declared by the app and empty.
class StringUtils {};

} // namespace tallyfern
