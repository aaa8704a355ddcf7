#include "platform/foundation/Hash.h"

#include <gtest/gtest.h>
#include <string>
#include <unordered_set>

using namespace platform;

namespace {

template <class... Fields> std::size_t hashOf(const Fields&... fields) {
    std::size_t seed = 0;
    (hashCombine(seed, fields), ...);
    return seed;
}

} // namespace

// Keys of a few small fields, such as a layout cache's (element, width, height), must not collide
// merely because their fields are small, alike or swapped.
TEST(HashCombining, SmallFieldsAndTheirOrderGiveDistinctHashes) {
    std::unordered_set<std::size_t> seen;
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b)
            for (int c = 0; c < 16; ++c)
                seen.insert(hashOf(a, b, c));
    EXPECT_EQ(seen.size(), 64u * 64u * 16u);

    std::unordered_set<std::size_t> widths;
    for (double width = 0; width < 400; width += 0.5)
        widths.insert(hashOf(width, 100.0));
    EXPECT_EQ(widths.size(), 800u);
}

TEST(HashCombining, EachFieldAndItsPlaceCount) {
    struct Case {
        const char* name;
        std::size_t one, other;
    };
    for (const auto& [name, one, other] : std::initializer_list<Case>{
             {"swapped texts", hashOf(std::string("ab"), std::string("c")),
              hashOf(std::string("c"), std::string("ab"))},
             {"text split differently", hashOf(std::string("ab"), std::string("c")),
              hashOf(std::string("a"), std::string("bc"))},
             {"a field added at the end", hashOf(1, 2), hashOf(1, 2, 0)},
             {"a flag", hashOf(std::string("x"), true), hashOf(std::string("x"), false)},
             {"opposite numbers", hashOf(1.0), hashOf(-1.0)},
         }) {
        EXPECT_NE(one, other) << name;
    }
    EXPECT_EQ(hashOf(std::string("ab"), 3, 0.5), hashOf(std::string("ab"), 3, 0.5))
        << "equal fields, equal hash";
}
