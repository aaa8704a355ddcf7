// The share sheet's four ways to share a file, against fake desktop programs on PATH.
#include "platform/app/UIActivityViewController.h"
#include "platform/foundation/FileLocations.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/host/UIDriver.h"
#include "tests/platformapp/FakePrograms.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sdbus-c++/sdbus-c++.h>
#include <sstream>

using namespace platform;

namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ShareSheetTest : public testing::Test {
protected:
    void SetUp() override {
        folder = home.path() / "exports";
        std::filesystem::create_directories(folder);
        file = folder / "card one.png";
        std::ofstream(file, std::ios::binary) << "picture bytes";
    }

    tftest::TemporaryHome home;
    tftest::ScopedVariable userHome{"HOME", home.path().string().c_str()};
    tftest::ScopedVariable configHome{"XDG_CONFIG_HOME", nullptr};
    // No session bus, so no file manager, unless a test starts its own.
    tftest::ScopedVariable bus{"DBUS_SESSION_BUS_ADDRESS",
                               ("unix:path=" + (home.path() / "no-bus").string()).c_str()};
    std::filesystem::path folder;
    std::filesystem::path file;
};

TEST_F(ShareSheetTest, EachActionHandsTheFileToTheDesktop) {
    struct Case {
        const char* name;
        const char* action;
        const char* opener;                // the one opener on PATH
        std::vector<std::string> expected; // the opener's arguments
    };
    auto path = [](const std::filesystem::path& p) { return p.string(); };
    const std::vector<Case> cases = {
        {"open with gio", "Open", "gio", {"open", path(file)}},
        {"open with xdg-open", "Open", "xdg-open", {path(file)}},
        {"show the folder with gio", "Show in Folder", "gio", {"open", path(folder)}},
        {"show the folder with xdg-open", "Show in Folder", "xdg-open", {path(folder)}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        tftest::FakePrograms programs(home.path() / ("bin" + std::to_string(&row - cases.data())));
        programs.recording(row.opener);
        UIDriver driver(View(UIActivityViewController{{URL::fileURL(file.string())}}));
        driver.tap(row.action);
        ASSERT_TRUE(tftest::runMainQueueUntil(
            [&] { return programs.arguments(row.opener).size() == row.expected.size(); }));
        EXPECT_EQ(programs.arguments(row.opener), row.expected);
    }
}

// Stands in for the desktop's file manager on a private bus: records the files it was asked to show.
class FakeFileManager {
public:
    explicit FakeFileManager(const std::string& busAddress) {
        connection_ = sdbus::createSessionBusConnectionWithAddress(busAddress);
        connection_->requestName("org.freedesktop.FileManager1");
        object_ = sdbus::createObject(*connection_, "/org/freedesktop/FileManager1");
        object_->registerMethod("org.freedesktop.FileManager1", "ShowItems", "ass", "",
                                [this](sdbus::MethodCall call) {
                                    std::vector<std::string> uris;
                                    std::string startupId;
                                    call >> uris >> startupId;
                                    {
                                        std::lock_guard lock(mutex_);
                                        shown_.insert(shown_.end(), uris.begin(), uris.end());
                                    }
                                    call.createReply().send();
                                });
        object_->finishRegistration();
        connection_->enterEventLoopAsync();
    }
    ~FakeFileManager() {
        connection_->leaveEventLoop();
        object_.reset();
        connection_.reset();
    }
    std::vector<std::string> shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    std::mutex mutex_;
    std::vector<std::string> shown_;
};

TEST_F(ShareSheetTest, ShowInFolderAsksTheFileManagerToSelectTheFile) {
    tftest::PrivateSessionBus privateBus(home.path() / "bus");
    tftest::ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", privateBus.address().c_str());
    FakeFileManager fileManager(privateBus.address());
    tftest::FakePrograms programs(home.path() / "bin");
    programs.recording("gio");
    UIDriver driver(View(UIActivityViewController{{URL::fileURL(file.string())}}));
    driver.tap("Show in Folder");
    ASSERT_TRUE(tftest::runMainQueueUntil([&] { return !fileManager.shown().empty(); }));
    auto encoded = (folder / "card%20one.png").string();
    EXPECT_EQ(fileManager.shown(), (std::vector<std::string>{"file://" + encoded}));
    EXPECT_TRUE(programs.arguments("gio").empty()) << "the folder is not opened besides";
}

TEST_F(ShareSheetTest, CopyPathPutsThePathOnTheClipboardAndSavingCopiesTheFile) {
    UIDriver driver(View(UIActivityViewController{{URL::fileURL(file.string())}}));
    driver.expect("card one.png");
    driver.tap("Copy Path");
    EXPECT_EQ(Clipboard::general().string(), file.string());
    driver.tap("Save to Pictures");
    auto saved = home.path() / "Pictures" / "card one.png";
    EXPECT_EQ(contents(saved), "picture bytes");
    driver.expect("Saved as card one.png");
}

TEST_F(ShareSheetTest, SavingToPicturesNumbersTheNameAndNeverOverwrites) {
    // The user's own pictures folder, named in user-dirs.dirs as xdg-user-dirs writes it.
    std::filesystem::create_directories(home.path() / ".config");
    std::ofstream(home.path() / ".config" / "user-dirs.dirs")
        << "# written by "
           "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    auto pictures = home.path() / "Bilder";
    EXPECT_EQ(UIActivityViewController::picturesDirectory(), pictures);
    std::filesystem::create_directories(pictures);
    std::ofstream(pictures / "card one 2.png") << "someone else's";

    std::vector<std::filesystem::path> saved;
    for (int copy = 0; copy < 3; ++copy) {
        auto path = UIActivityViewController::saveToPictures(file);
        ASSERT_TRUE(path);
        saved.push_back(*path);
    }
    EXPECT_EQ(saved,
              (std::vector<std::filesystem::path>{pictures / "card one.png", pictures / "card one 3.png",
                                                  pictures / "card one 4.png"}));
    for (const auto& path : saved)
        EXPECT_EQ(contents(path), "picture bytes");
    EXPECT_EQ(contents(pictures / "card one 2.png"), "someone else's");

    EXPECT_FALSE(UIActivityViewController::saveToPictures(folder / "missing.png"));
}

TEST_F(ShareSheetTest, PicturesFolderFallsBackToTheHomeAndFollowsAbsoluteEntries) {
    EXPECT_EQ(UIActivityViewController::picturesDirectory(), home.path() / "Pictures");
    auto config = home.path() / "config";
    std::filesystem::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/shared pictures\"\n";
    tftest::ScopedVariable otherConfig("XDG_CONFIG_HOME", config.string().c_str());
    EXPECT_EQ(UIActivityViewController::picturesDirectory(), std::filesystem::path("/srv/shared pictures"));
}

TEST_F(ShareSheetTest, PresentingRecordsItsItems) {
    std::vector<std::vector<URL>> presented;
    auto guard = UIActivityViewController::setServicesForTesting(
        {[&](const std::vector<URL>& items) { presented.push_back(items); }});
    std::vector<URL> items = {URL::fileURL(file.string())};
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        RenderOptions options;
        options.size = {393, 852};
        options.colorScheme = scheme;
        UIDriver driver(View(UIActivityViewController{items}), options);
        driver.settle();
        if (const char* dump = std::getenv("TALLYFERN_RENDER_DUMP"))
            driver.snapshot(
                std::filesystem::path(dump) /
                (std::string("share-sheet-") + (scheme == ColorScheme::dark ? "dark" : "light") + ".png"));
    }
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(presented[0], items);
}

} // namespace
