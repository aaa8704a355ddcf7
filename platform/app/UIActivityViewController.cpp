#include "platform/app/UIActivityViewController.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/Subprocess.h"
#include "platform/foundation/Task.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/Text.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sdbus-c++/sdbus-c++.h>
#include <unistd.h>

namespace platform {

namespace {

ReplaceableServices<UIActivityViewController::Services>& services() {
    static ReplaceableServices<UIActivityViewController::Services> services(
        UIActivityViewController::desktopServices);
    return services;
}

UIActivityViewController::Services currentServices() {
    return services().current();
}

// The path of a file address as URL::fileURL makes it: "file://" and the path as it is.
std::filesystem::path filePath(const URL& item) {
    const std::string prefix = "file://";
    const auto& text = item.absoluteString();
    return text.rfind(prefix, 0) == 0 ? std::filesystem::path(text.substr(prefix.size()))
                                      : std::filesystem::path(text);
}

// A file URI as file managers expect it: every byte outside the unreserved set and "/" escaped.
std::string fileURI(const std::filesystem::path& file) {
    static const char* digits = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 0xF];
        }
    }
    return uri;
}

// The file manager's own "show this file, selected, in its folder" (org.freedesktop.FileManager1
// on the session bus). False when there is no bus or no file manager answers in time.
bool showWithFileManager(const std::filesystem::path& file) {
    try {
        auto connection = sdbus::createSessionBusConnection();
        auto proxy =
            sdbus::createProxy(*connection, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1");
        proxy->callMethod("ShowItems")
            .onInterface("org.freedesktop.FileManager1")
            .withTimeout(std::chrono::seconds(5))
            .withArguments(std::vector<std::string>{fileURI(file)}, std::string());
        return true;
    } catch (const sdbus::Error&) {
        return false;
    }
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// `gio open`, else `xdg-open`, with the path as the one argument after the options.
bool openWithDesktop(const std::filesystem::path& target) {
    auto path = target.string();
    if (path.empty() || path.front() == '-')
        return false;
    auto outcome = runSubprocess({"gio", "open", path});
    if (outcome.started)
        return outcome.succeeded();
    return runSubprocess({"xdg-open", path}).succeeded();
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: "$HOME/…" or an absolute path in
// double quotes, as xdg-user-dirs writes it.
std::optional<std::filesystem::path> picturesEntry(const std::filesystem::path& file,
                                                   const std::filesystem::path& home) {
    std::ifstream in(file);
    const std::string key = "XDG_PICTURES_DIR=";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) != 0)
            continue;
        auto value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            return home / std::filesystem::path(value.substr(5)).relative_path();
        if (std::filesystem::path(value).is_absolute())
            return std::filesystem::path(value);
    }
    return std::nullopt;
}

// "name.png", then "name 2.png", "name 3.png"…
std::filesystem::path numberedName(const std::filesystem::path& name, int number) {
    if (number == 1)
        return name;
    return name.stem().string() + " " + std::to_string(number) + name.extension().string();
}

View actionRow(std::string title, std::string symbol, std::function<void()> action) {
    return Button(ButtonAction{title, std::move(action)},
                  HStack(VerticalAlignment::center, 12,
                         {View(Image::systemName(symbol).font(Font::system(17)).frame({.width = 28})),
                          View(Text(title).font(Font::body())), View(Spacer())})
                      .padding(Edge::Set::horizontal, 16)
                      .frame({.minHeight = Metrics::minimumRowHeight})
                      .contentShape(Rectangle()));
}

// Rows of a grouped list: a hairline between each two, inset to the titles.
std::vector<View> separated(const std::vector<View>& rows) {
    std::vector<View> result;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (index > 0)
            result.push_back(Divider().padding(Edge::leading, 56));
        result.push_back(rows[index]);
    }
    return result;
}

} // namespace

UIActivityViewController::Services UIActivityViewController::desktopServices() {
    return {[](const std::vector<URL>&) {}};
}

std::unique_ptr<UIActivityViewController::ServicesGuard>
UIActivityViewController::setServicesForTesting(Services replacement) {
    return services().replaceForTesting(std::move(replacement));
}

bool UIActivityViewController::open(const std::filesystem::path& file) {
    return openWithDesktop(file);
}

bool UIActivityViewController::showInFolder(const std::filesystem::path& file) {
    return showWithFileManager(file) || openWithDesktop(file.parent_path());
}

void UIActivityViewController::copyPath(const std::filesystem::path& file) {
    Clipboard::general().setString(file.string());
}

std::filesystem::path UIActivityViewController::picturesDirectory() {
    auto homeText = environment("HOME");
    std::filesystem::path home =
        homeText.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(homeText);
    auto config = environment("XDG_CONFIG_HOME");
    std::filesystem::path configHome = !config.empty() && std::filesystem::path(config).is_absolute()
                                           ? std::filesystem::path(config)
                                           : home / ".config";
    return picturesEntry(configHome / "user-dirs.dirs", home).value_or(home / "Pictures");
}

std::optional<std::filesystem::path>
UIActivityViewController::saveToPictures(const std::filesystem::path& file) {
    Descriptor source(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source)
        return std::nullopt;
    std::string bytes = readAll(source.get());
    auto folder = picturesDirectory();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // O_EXCL makes taking a name and creating the file one step, so a file that appears meanwhile is
    // never overwritten: the next number is tried instead.
    for (int number = 1; number < 10000; ++number) {
        auto target = folder / numberedName(file.filename(), number);
        int destination = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (destination < 0 && errno == EEXIST)
            continue;
        if (destination < 0)
            return std::nullopt;
        bool copied = writeAll(destination, bytes);
        copied = ::close(destination) == 0 && copied;
        if (!copied) {
            ::unlink(target.c_str());
            return std::nullopt;
        }
        return target;
    }
    return std::nullopt;
}

View UIActivityViewController::body(ViewContext& context) const {
    auto items = activityItems;
    auto status = context.state<std::string>("status", "");
    auto dismiss = context.environment().dismiss;
    auto eachItem = [items, status](std::function<std::string(const std::filesystem::path&)> act) {
        return [items, status, act] {
            std::string said;
            for (const auto& item : items)
                said = act(filePath(item));
            status.set(said);
        };
    };
    // The opener waits for the program it starts, so it runs off the main queue.
    auto inBackground = [](bool (*act)(const std::filesystem::path&)) {
        return [act](const std::filesystem::path& file) {
            Task::detached([act, file] { act(file); });
            return std::string();
        };
    };

    std::vector<View> names;
    for (const auto& item : items)
        names.push_back(
            Text::verbatim(filePath(item).filename().string()).font(Font::headline()).lineLimit(1));
    std::vector<View> rows = {
        actionRow("Open", "arrow.up.right.circle.fill",
                  eachItem(inBackground(&UIActivityViewController::open))),
        actionRow("Save to Pictures", "arrow.down", eachItem([](const std::filesystem::path& file) {
                      auto saved = saveToPictures(file);
                      return saved ? "Saved as " + saved->filename().string() : std::string("Could not save");
                  })),
        actionRow("Copy Path", "doc.on.doc", eachItem([](const std::filesystem::path& file) {
                      copyPath(file);
                      return std::string("Path copied");
                  })),
        actionRow("Show in Folder", "folder",
                  eachItem(inBackground(&UIActivityViewController::showInFolder))),
    };
    return VStack(
               HorizontalAlignment::center, 16,
               {
                   HStack({View(VStack(HorizontalAlignment::leading, 2, names)), View(Spacer()),
                           View(Button("Done", dismiss).font(Font::system(17, Font::Weight::semibold)))})
                       .padding(Edge::Set::horizontal, 16)
                       .padding(Edge::top, 20),
                   VStack(HorizontalAlignment::leading, 0, separated(rows))
                       .background(
                           View(RoundedRectangle(10).fill(UIColor::secondarySystemGroupedBackground())))
                       .padding(Edge::Set::horizontal, 16),
                   Text::verbatim(*status).font(Font::footnote()).foregroundStyle(UIColor::secondaryLabel()),
                   Spacer(),
               })
        .frame({.maxWidth = infinity, .maxHeight = infinity})
        .background(View(UIColor::systemGroupedBackground()).ignoresSafeArea())
        .onAppear([items] { currentServices().present(items); })
        .accessibilityIdentifier("UIActivityViewController");
}

} // namespace platform
