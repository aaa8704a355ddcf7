#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tallyfern {

// The design of every widget text that follows the font setting ("widgetFont").
enum class WidgetFont { default_, rounded, serif, monospaced };

// Where a tapped widget leads ("widgetTapDestination").
enum class WidgetTapDestination { youtube, studio };

// Which of a channel's three colours a colour picker edits.
enum class ColorType { background, accent, number };

inline constexpr std::array<WidgetFont, 4> allWidgetFonts{WidgetFont::default_, WidgetFont::rounded,
                                                          WidgetFont::serif, WidgetFont::monospaced};
inline constexpr std::array<WidgetTapDestination, 2> allWidgetTapDestinations{WidgetTapDestination::youtube,
                                                                              WidgetTapDestination::studio};
inline constexpr std::array<ColorType, 3> allColorTypes{ColorType::background, ColorType::accent,
                                                        ColorType::number};

// Raw values are the case names ("default" for default_).
std::string rawValue(WidgetFont font);
std::string rawValue(WidgetTapDestination destination);
std::string rawValue(ColorType type);

// Exact matches only: "Serif" names no font.
template <class Setting> std::optional<Setting> initRawValue(std::string_view text);
template <> std::optional<WidgetFont> initRawValue<WidgetFont>(std::string_view text);
template <> std::optional<WidgetTapDestination> initRawValue<WidgetTapDestination>(std::string_view text);
template <> std::optional<ColorType> initRawValue<ColorType>(std::string_view text);

// What every reader of the stored text makes of it: unknown text is `default_` and `youtube`.
WidgetFont widgetFontFromStored(std::string_view text);
WidgetTapDestination widgetTapDestinationFromStored(std::string_view text);

// The stored settings as read now from the shared store.
WidgetFont storedWidgetFont();
WidgetTapDestination storedWidgetTapDestination();

std::ostream& operator<<(std::ostream& out, WidgetFont font);
std::ostream& operator<<(std::ostream& out, WidgetTapDestination destination);
std::ostream& operator<<(std::ostream& out, ColorType type);

} // namespace tallyfern
