#include "platform/widgetkit/WidgetCenter.h"
#include "tests/store/ChildProcess.h"
#include "tests/support/TemporaryHome.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::WidgetCenter;
using platform::WidgetReloadRequest;

namespace {

class WidgetCenterTest : public testing::Test {
protected:
    tftest::TemporaryHome home;
    WidgetCenter& center = WidgetCenter::shared();
};

// A host's listening socket, as the widget host will open it.
class Listener {
public:
    Listener() {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        auto path = WidgetCenter::socketPath().string();
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 8) != 0)
            ADD_FAILURE() << "cannot listen on " << path;
    }
    ~Listener() { close(fd_); }

    std::string nextMessage() {
        int connection = accept(fd_, nullptr, nullptr);
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(connection, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(connection);
        return text;
    }

private:
    int fd_;
};

TEST_F(WidgetCenterTest, PendingRequestsComeBackInOrderOnceWithDuplicatesMerged) {
    EXPECT_TRUE(center.takePendingReloadRequests().empty());
    EXPECT_TRUE(center.reloadTimelines("SubscriberCount"));
    EXPECT_TRUE(center.reloadAllTimelines());
    EXPECT_TRUE(center.reloadTimelines("SubscriberCount"));
    EXPECT_TRUE(center.reloadTimelines("ViewCount"));
    EXPECT_TRUE(center.reloadAllTimelines());

    EXPECT_EQ(center.takePendingReloadRequests(),
              (std::vector<WidgetReloadRequest>{WidgetReloadRequest::ofKind("SubscriberCount"),
                                                WidgetReloadRequest::all(),
                                                WidgetReloadRequest::ofKind("ViewCount")}));
    EXPECT_TRUE(center.takePendingReloadRequests().empty());
}

TEST_F(WidgetCenterTest, KindsThatWouldBreakTheLineFormAreRefused) {
    for (const char* kind : {"", "Two\nLines", "Tab\tbed", "Bell\x07"})
        EXPECT_FALSE(center.reloadTimelines(kind)) << kind;
    EXPECT_TRUE(center.reloadTimelines("kind with spaces"));
    EXPECT_EQ(center.takePendingReloadRequests(),
              std::vector<WidgetReloadRequest>{WidgetReloadRequest::ofKind("kind with spaces")});
}

TEST_F(WidgetCenterTest, LinesOfTheWireFormParse) {
    struct Case {
        const char* line;
        std::optional<WidgetReloadRequest> request;
    } cases[] = {{"all", WidgetReloadRequest::all()},
                 {"kind CombinedCount", WidgetReloadRequest::ofKind("CombinedCount")},
                 {"kind ", std::nullopt},
                 {"All", std::nullopt},
                 {"reload", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(WidgetReloadRequest::parse(c.line), c.request) << c.line;
        if (c.request) {
            EXPECT_EQ(c.request->line(), c.line);
        }
    }
}

TEST_F(WidgetCenterTest, AListeningHostIsToldAtOnceAndTheRequestStaysPending) {
    Listener host;
    EXPECT_TRUE(center.reloadTimelines("ViewCount"));
    EXPECT_EQ(host.nextMessage(), "kind ViewCount\n");
    EXPECT_TRUE(center.reloadAllTimelines());
    EXPECT_EQ(host.nextMessage(), "all\n");
    EXPECT_EQ(center.takePendingReloadRequests(),
              (std::vector<WidgetReloadRequest>{WidgetReloadRequest::ofKind("ViewCount"),
                                                WidgetReloadRequest::all()}));
}

TEST_F(WidgetCenterTest, AStaleSocketFileIsNotAnError) {
    std::ofstream(WidgetCenter::socketPath()) << "not a socket";
    EXPECT_TRUE(center.reloadAllTimelines());
    EXPECT_EQ(center.takePendingReloadRequests().size(), 1u);
}

TEST_F(WidgetCenterTest, ARequesterKilledRightAfterAskingKeepsItsRequest) {
    tftest::ChildProcess child(
        {tftest::helperPath("store_helper"), TF_APP_BUNDLE, "reload-and-die", "CombinedCount"});
    EXPECT_EQ(child.wait(), -SIGKILL);
    EXPECT_EQ(center.takePendingReloadRequests(),
              std::vector<WidgetReloadRequest>{WidgetReloadRequest::ofKind("CombinedCount")});
}

TEST_F(WidgetCenterTest, ALineCutShortIsDroppedWithoutSwallowingTheNextRequest) {
    center.reloadAllTimelines();
    std::ofstream(WidgetCenter::pendingRequestsPath(), std::ios::app) << "kind Subscr";
    center.reloadTimelines("ViewCount");
    EXPECT_EQ(center.takePendingReloadRequests(),
              (std::vector<WidgetReloadRequest>{WidgetReloadRequest::all(),
                                                WidgetReloadRequest::ofKind("ViewCount")}));
}

TEST_F(WidgetCenterTest, RepeatedRequestsWhileNoHostRunsKeepThePendingFileSmall) {
    for (int i = 0; i < 100; ++i) {
        center.reloadAllTimelines();
        center.reloadTimelines("SubscriberCount");
    }
    EXPECT_EQ(std::filesystem::file_size(WidgetCenter::pendingRequestsPath()),
              std::string("all\nkind SubscriberCount\n").size());
}

} // namespace
