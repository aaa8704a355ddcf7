#include "platform/ui/SymbolTable.h"

#include <unordered_map>

namespace platform {

namespace {

// Codepoints of the Material Icons font.
constexpr char32_t accountCircle = 0xE853, add = 0xE145, arrowDownward = 0xE5DB, check = 0xE5CA,
                   chevronLeft = 0xE5CB, chevronRight = 0xE5CC, circle = 0xEF4A, contentCopy = 0xE14D,
                   folder = 0xE2C7, home = 0xE88A, infoOutline = 0xE88F, iosShare = 0xE6B8,
                   lightbulb = 0xE0F0, lock = 0xE897, mail = 0xE158, northEast = 0xF1E1,
                   notifications = 0xE7F4, questionMark = 0xEB8B, refresh = 0xE5D5, schedule = 0xE8B5,
                   search = 0xE8B6, settings = 0xE8B8, star = 0xE838, starBorder = 0xE83A, tag = 0xE9EF,
                   textFields = 0xE262, warningAmber = 0xF083, watchLater = 0xE924;

// The glyph is a little smaller than the disc it sits on, so that a ring of the disc shows round it.
constexpr double onDisc = 0.6;

SymbolDefinition glyph(char32_t codepoint, double scale = 1.0) {
    return {{{codepoint, false, scale}}};
}

// The font's chevrons fill only the middle half of their em; the phone's fill most of the symbol's
// height (a 13-point disclosure chevron is about 7 x 12).
constexpr double chevronScale = 1.8;

// A "*.circle.fill" symbol: the glyph as the primary layer over a filled disc as the secondary.
SymbolDefinition overDisc(char32_t codepoint, double scale = onDisc) {
    return {{{codepoint, false, scale}, {circle}}};
}

// A "*.badge.fill" symbol: the filled glyph with a dot at its top trailing corner.
SymbolDefinition withBadge(char32_t codepoint) {
    return {{{circle, false, 0.42, 0.3, -0.3, true}, {codepoint}}};
}

SymbolDefinition digitOverDisc(char32_t digit) {
    return {{{digit, true, 0.62}, {circle}}};
}

const std::unordered_map<std::string, SymbolDefinition>& table() {
    static const std::unordered_map<std::string, SymbolDefinition> symbols = {
        {"person.circle", glyph(accountCircle)},
        {"exclamationmark.triangle", glyph(warningAmber)},
        {"arrow.clockwise.circle.fill", overDisc(refresh)},
        {"1.circle.fill", digitOverDisc(U'1')},
        {"2.circle.fill", digitOverDisc(U'2')},
        {"circle.fill", glyph(circle)},
        {"plus.circle.fill", overDisc(add, 0.7)},
        {"checkmark.circle.fill", overDisc(check)},
        {"star.circle.fill", overDisc(star)},
        {"star", glyph(starBorder)},
        {"star.fill", glyph(star)},
        {"questionmark.circle.fill", overDisc(questionMark)},
        {"number.circle.fill", overDisc(tag, 0.55)},
        {"lock.circle.fill", overDisc(lock, 0.5)},
        {"envelope.circle.fill", overDisc(mail, 0.5)},
        {"arrow.up.right.circle.fill", overDisc(northEast)},
        {"bell.badge.fill", withBadge(notifications)},
        {"square.and.arrow.up", glyph(iosShare)},
        {"magnifyingglass", glyph(search)},
        {"info.circle", glyph(infoOutline)},
        {"house.fill", glyph(home)},
        {"doc.on.doc", glyph(contentCopy)},
        {"folder", glyph(folder)},
        {"lightbulb.fill", glyph(lightbulb)},
        {"gear", glyph(settings)},
        {"textformat", glyph(textFields)},
        {"clock", glyph(schedule)},
        {"clock.fill", glyph(watchLater)},
        {"chevron.left", glyph(chevronLeft, chevronScale)},
        {"chevron.backward", glyph(chevronLeft, chevronScale)},
        {"chevron.right", glyph(chevronRight, chevronScale)},
        {"chevron.forward", glyph(chevronRight, chevronScale)},
        {"chevron.up.chevron.down", glyph(0xE5D7)}, // unfold_more
        {"checkmark", glyph(check)},
        {"arrow.down", glyph(arrowDownward)},
    };
    return symbols;
}

} // namespace

std::optional<SymbolDefinition> symbolDefinition(const std::string& systemName) {
    auto found = table().find(systemName);
    if (found == table().end())
        return std::nullopt;
    return found->second;
}

} // namespace platform
