#pragma once

#include <string>
#include <vector>

namespace tallyfern {

// One question of the FAQ screen with its answer, each a localisable key (its English text).
// The question names the item.
struct FAQItem {
    std::string question;
    std::string answer;

    const std::string& id() const { return question; }
    bool operator==(const FAQItem&) const = default;

    // The questions in the order the screen shows them, made once.
    static const std::vector<FAQItem>& all();
};

} // namespace tallyfern
