#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

// Mixes the standard hash of value into seed, so that a hash of several fields depends on each
// field and on their order. The standard hash of a whole number is the number itself, so a plain
// shift-and-add mix lets keys of a few small fields collide; the finishing steps of the splitmix64
// generator carry every bit of seed and value into every bit of the result instead.
template <class T> void hashCombine(std::size_t& seed, const T& value) {
    std::uint64_t x = seed + 0x9e3779b97f4a7c15ULL + std::hash<T>{}(value);
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    seed = static_cast<std::size_t>(x ^ (x >> 31));
}

} // namespace platform
