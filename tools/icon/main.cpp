// Draws the app icon into a resources folder: Assets/AppIcon.png and the hicolor theme's sizes.
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The brand red, and a slightly lighter and darker one for a gentle top-to-bottom light.
constexpr double red[3] = {236 / 255.0, 51 / 255.0, 35 / 255.0};
constexpr double redTop[3] = {246 / 255.0, 78 / 255.0, 58 / 255.0};
constexpr double redBottom[3] = {222 / 255.0, 40 / 255.0, 27 / 255.0};

// A superellipse |x|^n + |y|^n = 1 over the box: the continuous rounded square.
void squircle(cairo_t* cr, double x, double y, double side) {
    constexpr double exponent = 5;
    constexpr int steps = 720;
    double half = side / 2, cx = x + half, cy = y + half;
    for (int i = 0; i < steps; ++i) {
        double t = 2 * M_PI * i / steps;
        double c = std::cos(t), s = std::sin(t);
        double px = cx + half * std::copysign(std::pow(std::abs(c), 2 / exponent), c);
        double py = cy + half * std::copysign(std::pow(std::abs(s), 2 / exponent), s);
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

void roundedBar(cairo_t* cr, double x, double y, double width, double height, double radius) {
    radius = std::min(radius, width / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_line_to(cr, x + width, y + height);
    cairo_line_to(cr, x, y + height);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Small sizes put the bars' edges on whole pixels so that they stay crisp.
double snap(double value, int size) {
    return size <= 48 ? std::round(value) : value;
}

void drawIcon(cairo_t* cr, int size, double margin) {
    double side = size - 2 * margin;
    squircle(cr, margin, margin, side);
    cairo_pattern_t* light = cairo_pattern_create_linear(0, margin, 0, margin + side);
    cairo_pattern_add_color_stop_rgb(light, 0, redTop[0], redTop[1], redTop[2]);
    cairo_pattern_add_color_stop_rgb(light, 0.5, red[0], red[1], red[2]);
    cairo_pattern_add_color_stop_rgb(light, 1, redBottom[0], redBottom[1], redBottom[2]);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);

    // Three rising bars on one baseline, in fractions of the square.
    constexpr double barWidth = 0.16, gap = 0.075, baseline = 0.76;
    constexpr double heights[3] = {0.26, 0.40, 0.56};
    double left = 0.5 - (3 * barWidth + 2 * gap) / 2;
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int bar = 0; bar < 3; ++bar) {
        double x0 = snap(margin + side * (left + bar * (barWidth + gap)), size);
        double x1 = snap(margin + side * (left + bar * (barWidth + gap) + barWidth), size);
        double y0 = snap(margin + side * (baseline - heights[bar]), size);
        double y1 = snap(margin + side * baseline, size);
        roundedBar(cr, x0, y0, x1 - x0, y1 - y0, size <= 24 ? 0.5 : side * 0.045);
        cairo_fill(cr);
    }
}

bool writeIcon(int size, double margin, const fs::path& file) {
    fs::create_directories(file.parent_path());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    drawIcon(cr, size, margin);
    cairo_destroy(cr);
    bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written)
        std::fprintf(stderr, "icon: cannot write %s\n", file.c_str());
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon <resources folder>\n");
        return 2;
    }
    fs::path resources = argv[1];
    bool ok = writeIcon(1024, 0, resources / "Assets/AppIcon.png");
    // Desktop icons sit on any background at any size, with a little room around them.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        std::string folder = std::to_string(size) + "x" + std::to_string(size);
        double margin = size <= 24 ? 0 : std::round(size / 32.0);
        ok = writeIcon(size, margin, resources / "icons/hicolor" / folder / "apps/tallyfern.png") && ok;
    }
    return ok ? 0 : 1;
}
