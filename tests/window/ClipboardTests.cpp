#include "platform/ui/Clipboard.h"
#include "platform/ui/window/AppWindow.h"
#include "tests/window/VirtualDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace platform;

TEST(ClipboardTest, KeepsTheLastTextCopiedInMemory) {
    struct Case {
        const char* name;
        std::vector<std::string> copied;
        std::optional<std::string> pasted;
    };
    const Case cases[] = {
        {"nothing copied", {}, std::nullopt},
        {"the last copy wins", {"first", "naïve ✓ text"}, "naïve ✓ text"},
        {"an empty copy leaves nothing to paste", {"first", ""}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Clipboard clipboard;
        for (const auto& text : testCase.copied)
            clipboard.setString(text);
        EXPECT_EQ(clipboard.string(), testCase.pasted);
    }
}

TEST(ClipboardTest, CopiesFromManyThreadsLeaveOneOfTheirTexts) {
    Clipboard clipboard;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&clipboard, i] {
            for (int n = 0; n < 1000; ++n) {
                clipboard.setString(std::string(64, char('a' + i)));
                auto text = clipboard.string();
                ASSERT_TRUE(text);
                ASSERT_EQ(text->size(), 64u);
            }
        });
    for (auto& thread : threads)
        thread.join();
}

TEST(ClipboardTest, IsTheDesktopsWhileTheAppWindowIsOpen) {
    if (!tftest::VirtualDisplay::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    tftest::VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
#if defined(__SANITIZE_ADDRESS__)
    // SDL loads the window system's libraries and unloads them again before the leak check.
    __lsan_disable();
#endif
    Clipboard::general().setString("kept in memory");
    {
        AppWindow window(AppWindowOptions{.title = "clipboard", .size = {100, 100}, .scale = 1});
        // Both ways: what the app copies, the desktop has; what the desktop has, the app pastes.
        Clipboard::general().setString("copied by the app");
        char* text = SDL_GetClipboardText();
        EXPECT_STREQ(text, "copied by the app");
        SDL_free(text);
        SDL_SetClipboardText("copied elsewhere");
        EXPECT_EQ(Clipboard::general().string(), "copied elsewhere");
    }
    EXPECT_EQ(Clipboard::general().string(), "kept in memory");
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}
