#include "Colors.h"

namespace tallyfern {

using platform::Color;

const Color& brandRed() {
    static const Color color(236 / 255.0, 51 / 255.0, 35 / 255.0);
    return color;
}

const Color& mutedGray() {
    static const Color color(96 / 255.0, 96 / 255.0, 96 / 255.0);
    return color;
}

const Color& mutedGrayLight() {
    static const Color color(200 / 255.0, 200 / 255.0, 200 / 255.0);
    return color;
}

const Color& mutedGray(platform::ColorScheme scheme) {
    return scheme == platform::ColorScheme::dark ? mutedGrayLight() : mutedGray();
}

const std::vector<Palette>& Palette::all() {
    static const std::vector<Palette> palettes = [] {
        struct Row {
            const char *name, *background, *accent, *number;
        };
        static const Row rows[] = {
            {"Twilight", "#353342", "#fbeeea", "#0099d4"},  {"Nautical", "#243369", "#e6e2e3", "#c7a256"},
            {"Emerald", "#002c34", "#fcfdfd", "#16b248"},   {"Harvest", "#e5cc3f", "#6c1a0e", "#e54d14"},
            {"Patriot", "#fdffff", "#172c6a", "#b51722"},   {"Amethyst", "#e6a5fb", "#4300a9", "#5d09b2"},
            {"Deepsea", "#003240", "#f4f6f4", "#71c6d1"},   {"Orchid", "#f6ecff", "#371a48", "#d606e8"},
            {"Minted", "#59cfa1", "#000002", "#255353"},    {"Coral", "#fbdeba", "#1d441d", "#5a9ecc"},
            {"Ruby", "#af2c3b", "#ffb844", "#fffefe"},      {"Onyx", "#141414", "#cfd3cf", "#a0bcc3"},
            {"Sandstone", "#F3E9D7", "#3B2F2F", "#C4623E"}, {"Citrus Night", "#1B1F3A", "#F5F0E6", "#FFB000"},
            {"Rosewood", "#3B1F2B", "#F7EDE2", "#E07A5F"},
        };
        std::vector<Palette> list;
        for (const auto& row : rows)
            list.push_back({row.name, Color::initHex(row.background), Color::initHex(row.accent),
                            Color::initHex(row.number)});
        return list;
    }();
    return palettes;
}

} // namespace tallyfern
