#include "Formatters.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/datefmt.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

namespace platform {

namespace {

// The locale from the environment. The C and POSIX locales state no preference, so they read as
// US English, the platform's default region, instead of ICU's ungrouped POSIX formats.
icu::Locale currentLocale() {
    icu::Locale locale = icu::Locale::getDefault();
    std::string name = locale.getName();
    if (name.empty() || name == "en_US_POSIX" || name == "c" || name == "C")
        return icu::Locale("en_US");
    return locale;
}

} // namespace

std::optional<std::string> NumberFormatter::decimalString(std::int64_t value) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(currentLocale(), status));
    if (U_FAILURE(status) || !format)
        return std::nullopt;
    format->setGroupingUsed(true);
    icu::UnicodeString text;
    format->format(static_cast<int64_t>(value), text);
    std::string result;
    text.toUTF8String(result);
    if (result.empty())
        return std::nullopt;
    return result;
}

std::string DateFormatter::shortTimeString(Date date) {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, currentLocale()));
    if (!format)
        return {};
    icu::UnicodeString text;
    format->format(date.timeIntervalSince1970 * 1000.0, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::string UnicodeText::lowercased(const std::string& text) {
    std::string result;
    icu::UnicodeString::fromUTF8(text).toLower(currentLocale()).toUTF8String(result);
    return result;
}

std::string UnicodeText::uppercased(const std::string& text) {
    std::string result;
    icu::UnicodeString::fromUTF8(text).toUpper(currentLocale()).toUTF8String(result);
    return result;
}

std::size_t UnicodeText::characterCount(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(currentLocale(), status));
    auto unicode = icu::UnicodeString::fromUTF8(text);
    if (U_FAILURE(status) || !characters)
        return static_cast<std::size_t>(unicode.countChar32());
    characters->setText(unicode);
    std::size_t count = 0;
    for (auto boundary = characters->next(); boundary != icu::BreakIterator::DONE;
         boundary = characters->next())
        ++count;
    return count;
}

std::vector<std::string> UnicodeText::characters(const std::string& text) {
    auto unicode = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> boundaries(
        icu::BreakIterator::createCharacterInstance(currentLocale(), status));
    std::vector<std::string> result;
    auto append = [&](int32_t start, int32_t end) {
        std::string piece;
        unicode.tempSubStringBetween(start, end).toUTF8String(piece);
        result.push_back(std::move(piece));
    };
    if (U_FAILURE(status) || !boundaries) {
        // Without break rules every code point counts as a character of its own.
        for (int32_t index = 0; index < unicode.length(); index = unicode.moveIndex32(index, 1))
            append(index, unicode.moveIndex32(index, 1));
        return result;
    }
    boundaries->setText(unicode);
    int32_t start = boundaries->first();
    for (auto end = boundaries->next(); end != icu::BreakIterator::DONE;
         start = end, end = boundaries->next())
        append(start, end);
    return result;
}

} // namespace platform
