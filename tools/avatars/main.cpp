// Draws the onboarding sample avatars into a resources folder: Assets/OnboardingAvatar-<handle>.png.
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int size = 256;
constexpr double centre = size / 2.0;

struct Rgb {
    double red, green, blue;
};

Rgb rgb(int red, int green, int blue) {
    return {red / 255.0, green / 255.0, blue / 255.0};
}

// The disc: a diagonal blend of two tones with a faint highlight at the top left.
void drawDisc(cairo_t* cr, Rgb from, Rgb to) {
    cairo_arc(cr, centre, centre, centre, 0, 2 * M_PI);
    cairo_pattern_t* blend = cairo_pattern_create_linear(0, 0, size, size);
    cairo_pattern_add_color_stop_rgb(blend, 0, from.red, from.green, from.blue);
    cairo_pattern_add_color_stop_rgb(blend, 1, to.red, to.green, to.blue);
    cairo_set_source(cr, blend);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(blend);
    cairo_pattern_t* light = cairo_pattern_create_radial(70, 60, 0, 70, 60, 170);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(light, 1, 1, 1, 1, 0);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
}

void white(cairo_t* cr, double alpha = 0.95) {
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
}

void leaf(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, centre, centre);
    cairo_rotate(cr, -M_PI / 4);
    cairo_move_to(cr, 0, -78);
    cairo_curve_to(cr, 58, -40, 58, 40, 0, 78);
    cairo_curve_to(cr, -58, 40, -58, -40, 0, -78);
    white(cr);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgba(cr, 0.2, 0.42, 0.25, 0.55);
    cairo_move_to(cr, 0, -60);
    cairo_line_to(cr, 0, 96);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        double y = -30 + i * 28;
        cairo_move_to(cr, 0, y + 14);
        cairo_line_to(cr, 24, y - 6);
        cairo_move_to(cr, 0, y + 14);
        cairo_line_to(cr, -24, y - 6);
    }
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void waves(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int row = 0; row < 3; ++row) {
        double y = 92 + row * 36;
        cairo_move_to(cr, 52, y);
        for (double x = 52; x <= 204; x += 2)
            cairo_line_to(cr, x, y + 12 * std::sin((x - 52) / 152 * 3 * M_PI));
        cairo_set_line_width(cr, 12 - row * 2);
        white(cr, 0.95 - row * 0.2);
        cairo_stroke(cr);
    }
}

void feather(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, centre, centre);
    cairo_rotate(cr, M_PI / 5);
    cairo_move_to(cr, 0, -88);
    cairo_curve_to(cr, 44, -60, 40, 20, 6, 58);
    cairo_line_to(cr, -6, 58);
    cairo_curve_to(cr, -40, 20, -44, -60, 0, -88);
    white(cr);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0.3, 0.26, 0.5, 0.5);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 0, -70);
    cairo_line_to(cr, 0, 92);
    cairo_stroke(cr);
    // Notches in the vane, as a feather splits.
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 2, -20);
    cairo_line_to(cr, 30, -34);
    cairo_move_to(cr, -2, 10);
    cairo_line_to(cr, -30, -4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void compass(cairo_t* cr) {
    cairo_set_line_width(cr, 7);
    white(cr, 0.8);
    cairo_arc(cr, centre, centre, 82, 0, 2 * M_PI);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        double angle = i * M_PI / 2;
        double length = i == 0 ? 70 : 56;
        cairo_save(cr);
        cairo_translate(cr, centre, centre);
        cairo_rotate(cr, angle);
        cairo_move_to(cr, 0, -length);
        cairo_line_to(cr, 16, 0);
        cairo_line_to(cr, -16, 0);
        cairo_close_path(cr);
        white(cr, i == 0 ? 1 : 0.75);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_arc(cr, centre, centre, 9, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.15, 0.3, 0.45, 0.6);
    cairo_fill(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void lantern(cairo_t* cr) {
    white(cr);
    roundedRect(cr, 108, 56, 40, 14, 4);
    roundedRect(cr, 108, 186, 40, 14, 4);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, centre, 128);
    cairo_scale(cr, 1, 1.12);
    cairo_arc(cr, 0, 0, 58, 0, 2 * M_PI);
    cairo_restore(cr);
    white(cr);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.75, 0.35, 0.1, 0.45);
    cairo_set_line_width(cr, 4);
    for (double y = 92; y <= 164; y += 24) {
        double half = std::sqrt(std::max(0.0, 1 - std::pow((y - 128) / 65, 2))) * 58;
        cairo_move_to(cr, centre - half, y);
        cairo_line_to(cr, centre + half, y);
    }
    cairo_stroke(cr);
    white(cr, 0.9);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, centre, 56);
    cairo_line_to(cr, centre, 36);
    cairo_stroke(cr);
}

void orbit(cairo_t* cr) {
    cairo_arc(cr, centre, centre, 44, 0, 2 * M_PI);
    white(cr);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, centre, centre);
    cairo_rotate(cr, -M_PI / 7);
    cairo_scale(cr, 1, 0.34);
    cairo_arc(cr, 0, 0, 92, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_line_width(cr, 7);
    white(cr, 0.8);
    cairo_stroke(cr);
    cairo_arc(cr, 206, 88, 13, 0, 2 * M_PI);
    white(cr);
    cairo_fill(cr);
}

void reeds(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double bases[5] = {78, 104, 128, 152, 178};
    const double heights[5] = {96, 130, 150, 120, 88};
    const double leans[5] = {-14, -6, 4, 10, 18};
    for (int i = 0; i < 5; ++i) {
        double x = bases[i], top = 206 - heights[i];
        cairo_move_to(cr, x, 206);
        cairo_curve_to(cr, x, 170, x + leans[i] / 2, top + 30, x + leans[i], top);
        cairo_set_line_width(cr, 5);
        white(cr, 0.85);
        cairo_stroke(cr);
        if (i % 2 == 1) {
            cairo_save(cr);
            cairo_translate(cr, x + leans[i] * 0.85, top + 18);
            cairo_rotate(cr, leans[i] / 120);
            roundedRect(cr, -7, -18, 14, 36, 7);
            cairo_restore(cr);
            white(cr);
            cairo_fill(cr);
        }
    }
    cairo_move_to(cr, 50, 208);
    cairo_line_to(cr, 206, 208);
    cairo_set_line_width(cr, 6);
    white(cr, 0.6);
    cairo_stroke(cr);
}

struct Avatar {
    const char* handle;
    Rgb from, to;
    void (*motif)(cairo_t*);
};

bool writeAvatar(const fs::path& assets, const Avatar& avatar) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    drawDisc(cr, avatar.from, avatar.to);
    avatar.motif(cr);
    cairo_destroy(cr);
    fs::path file = assets / ("OnboardingAvatar-" + std::string(avatar.handle) + ".png");
    bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written)
        std::fprintf(stderr, "avatars: could not write %s\n", file.c_str());
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: avatars RESOURCES-FOLDER\n");
        return 2;
    }
    fs::path assets = fs::path(argv[1]) / "Assets";
    std::error_code error;
    fs::create_directories(assets, error);
    const Avatar avatars[] = {
        {"brambleworks", rgb(122, 184, 120), rgb(46, 110, 74), leaf},
        {"tidewaterlab", rgb(96, 186, 220), rgb(34, 92, 160), waves},
        {"quillfeather", rgb(178, 160, 230), rgb(98, 78, 170), feather},
        {"northgale", rgb(132, 170, 204), rgb(52, 84, 128), compass},
        {"paper-lantern", rgb(250, 190, 110), rgb(220, 104, 60), lantern},
        {"orbit-kitchen", rgb(236, 128, 150), rgb(130, 60, 140), orbit},
        {"saltmarsh", rgb(196, 200, 130), rgb(92, 136, 120), reeds},
    };
    bool ok = true;
    for (const auto& avatar : avatars)
        ok = writeAvatar(assets, avatar) && ok;
    return ok ? 0 : 1;
}
