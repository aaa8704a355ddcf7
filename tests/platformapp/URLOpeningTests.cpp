#include "platform/app/UIApplication.h"
#include "platform/foundation/MainQueue.h"
#include "tests/platformapp/FakePrograms.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using platform::UIApplication;
using platform::URL;

namespace {

URL url(const std::string& text) {
    auto parsed = URL::string(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(*URL::string("https://invalid.example"));
}

struct CanOpenCase {
    const char* address;
    bool opener;         // gio on PATH
    std::string handler; // what xdg-mime names
    const char* desktop; // XDG_CURRENT_DESKTOP
    bool expected;
};

TEST(UIApplicationTest, CanOpenAsTheDesktopsOpenerAndRegistrationsSay) {
    const std::vector<CanOpenCase> cases = {
        {"https://example.com/page", true, "", "GNOME", true},
        {"https://example.com/page", false, "", "GNOME", false},
        {"http://example.com", true, "", "GNOME", true},
        {"mailto:a@example.com?subject=Hi", true, "", "GNOME", true},
        {"mailto:a@example.com", false, "thunderbird.desktop", "GNOME", false},
        {"googlegmail://co?to=a@example.com", true, "gmail.desktop", "GNOME", true},
        {"googlegmail://co?to=a@example.com", true, "", "GNOME", false},
        {"file:///etc/passwd", true, "files.desktop", "GNOME", false},
        {"app-settings:", true, "", "ubuntu:GNOME", true},
        {"app-settings:", true, "", "KDE", false}, // systemsettings is not installed
        {"app-settings:", true, "", "XFCE", false},
    };
    tftest::TemporaryHome home;
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.address) + " opener " + std::to_string(row.opener) + " handler '" +
                     row.handler + "' desktop " + row.desktop);
        tftest::FakePrograms programs(home.path() / ("bin" + std::to_string(&row - cases.data())));
        tftest::ScopedVariable desktop("XDG_CURRENT_DESKTOP", row.desktop);
        if (row.opener)
            programs.recording("gio");
        programs.mimeHandler(row.handler);
        programs.recording("gnome-control-center");
        EXPECT_EQ(UIApplication::shared().canOpenURL(url(row.address)), row.expected);
    }
}

TEST(UIApplicationTest, OpenHandsTheAddressOnAsOneArgumentWithoutAShell) {
    tftest::TemporaryHome home;
    tftest::FakePrograms programs(home.path() / "bin");
    programs.recording("gio");
    programs.mimeHandler("handler.desktop");
    auto marker = home.path() / "ran";
    const std::string address = "tallyfern-test:a;b$(touch%20" + marker.string() + ")`id`&c='d'";

    std::optional<bool> started;
    UIApplication::shared().open(url(address), [&](bool value) { started = value; });
    ASSERT_TRUE(tftest::runMainQueueUntil([&] { return started.has_value(); }));

    EXPECT_TRUE(*started);
    EXPECT_EQ(programs.arguments("gio"), (std::vector<std::string>{"open", address}));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(UIApplicationTest, TheSettingsAddressOpensTheDesktopsNotificationSettings) {
    struct Row {
        const char* desktop;
        const char* program;
        std::vector<std::string> arguments; // empty: nothing opens
    };
    const std::vector<Row> rows = {
        {"ubuntu:GNOME", "gnome-control-center", {"notifications"}},
        {"KDE", "systemsettings", {"kcm_notifications"}},
        {"KDE", "gnome-control-center", {}},
        {"", "gnome-control-center", {}},
    };
    tftest::TemporaryHome home;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.desktop) + " with " + row.program);
        tftest::FakePrograms programs(home.path() / ("bin" + std::to_string(&row - rows.data())));
        tftest::ScopedVariable desktop("XDG_CURRENT_DESKTOP", row.desktop);
        programs.recording(row.program);
        programs.recording("gio");

        std::optional<bool> started;
        UIApplication::shared().open(url(UIApplication::openSettingsURLString),
                                     [&](bool value) { started = value; });
        ASSERT_TRUE(tftest::runMainQueueUntil([&] { return started.has_value(); }));

        EXPECT_EQ(*started, !row.arguments.empty());
        EXPECT_EQ(programs.arguments(row.program), row.arguments);
        EXPECT_TRUE(programs.arguments("gio").empty());
    }
}

} // namespace
