#include "platform/foundation/Bundle.h"
#include "tests/support/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(BundleInfoDictionaryString, GivesTheTextOrTheWarningSign) {
    struct Case {
        const char* info; // none: no Info.json at all
        const char* expected;
    };
    const Case cases[] = {
        {R"({"CFBundleShortVersionString": "2.4"})", "2.4"},
        {R"({"CFBundleShortVersionString": ""})", ""},
        {R"({"CFBundleShortVersionString": 2.4})", "\u26A0\uFE0F"},
        {R"({"CFBundleShortVersionString": null})", "\u26A0\uFE0F"},
        {R"({"CFBundleName": "Tallyfern"})", "\u26A0\uFE0F"},
        {R"(["CFBundleShortVersionString"])", "\u26A0\uFE0F"},
        {nullptr, "\u26A0\uFE0F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info ? c.info : "no Info.json");
        tftest::TemporaryHome home;
        if (c.info)
            std::ofstream(home.path() / "Info.json") << c.info;
        platform::Bundle bundle(home.path());
        EXPECT_EQ(bundle.infoDictionaryString("CFBundleShortVersionString"), c.expected);
    }
}

} // namespace
