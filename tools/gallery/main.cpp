// The gallery: every control and container of the view layer, in a window or rendered to PNG.
#include "Gallery.h"
#include "GalleryRender.h"
#include "GalleryWindow.h"
#include "platform/ui/cairo/CairoRenderer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

int usage(const char* message) {
    if (message)
        std::cerr << "gallery: " << message << "\n";
    std::cerr << "usage: gallery --out FOLDER [--scale N] [--page NAME]   render every page, light and dark\n"
                 "       gallery --window [--page NAME]                  show the pages in a window\n"
                 "       gallery --list                                  list the pages\n";
    return 2;
}

int render(const std::filesystem::path& folder, double scale, const std::string& only) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "gallery: cannot create " << folder << ": " << error.message() << "\n";
        return 1;
    }
    int written = 0;
    for (const auto& page : gallery::galleryPages()) {
        if (!only.empty() && page.name != only)
            continue;
        for (auto scheme : {platform::ColorScheme::light, platform::ColorScheme::dark}) {
            auto file = folder / gallery::pictureName(page, scheme);
            try {
                platform::writePNG(gallery::renderPage(page, scheme, scale), file);
            } catch (const std::exception& failure) {
                std::cerr << "gallery: " << failure.what() << "\n";
                return 1;
            }
            ++written;
        }
    }
    if (written == 0) {
        std::cerr << "gallery: no page is called \"" << only << "\"\n";
        return 1;
    }
    std::cout << folder.string() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string out, page;
    double scale = 2;
    bool list = false, window = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc)
                return nullptr;
            (void)name;
            return argv[++i];
        };
        if (argument == "--out") {
            const char* given = value("--out");
            if (!given)
                return usage("--out needs a folder");
            out = given;
        } else if (argument == "--scale") {
            const char* given = value("--scale");
            char* end = nullptr;
            scale = given ? std::strtod(given, &end) : 0;
            if (!given || *end || !(scale > 0 && scale <= 4))
                return usage("--scale takes a number above 0, at most 4");
        } else if (argument == "--page") {
            const char* given = value("--page");
            if (!given)
                return usage("--page needs a name");
            page = given;
        } else if (argument == "--window") {
            window = true;
        } else if (argument == "--list") {
            list = true;
        } else if (argument == "--help" || argument == "-h") {
            usage(nullptr);
            return 0;
        } else {
            return usage(("unknown argument " + argument).c_str());
        }
    }
    if (list) {
        for (const auto& each : gallery::galleryPages())
            std::cout << each.name << "\n";
        return 0;
    }
    if (window)
        return gallery::showInWindow(page);
    if (out.empty())
        return usage("say where the pictures go with --out");
    return render(out, scale, page);
}
