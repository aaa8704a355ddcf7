// The board's client against the sample API's board over loopback, and against replies that are
// not the API's.
#include "platform/app/FeatureBoardClient.h"
#include "platform/network/URLSession.h"
#include "tests/board/BoardFixture.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class FeatureBoardClientTest : public testing::Test {
protected:
    tftest::SampleBoard board;

    FeatureBoardClient client(const std::string& user = "user-a",
                              const std::string& key = tftest::boardKey) const {
        return FeatureBoardClient(board.endpoint, key, user);
    }
};

FeatureBoardError::Code failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const FeatureBoardError& error) {
        return error.errorCode();
    }
    ADD_FAILURE() << "no error";
    return FeatureBoardError::notConfigured;
}

TEST_F(FeatureBoardClientTest, TheListComesMostVotedFirst) {
    auto requests = client().requests();
    ASSERT_GE(requests.size(), 6u);
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(requests[i - 1].votes, requests[i].votes);
    for (const auto& request : requests) {
        EXPECT_FALSE(request.id.empty());
        EXPECT_FALSE(request.title.empty());
        EXPECT_FALSE(request.voted);
    }
}

TEST_F(FeatureBoardClientTest, AVoteCountsOncePerUserAndCanBeTakenBack) {
    auto before = client().requests();
    const auto& last = before.back();

    auto voted = client().vote(last.id);
    EXPECT_EQ(voted.votes, last.votes + 1);
    EXPECT_TRUE(voted.voted);
    EXPECT_EQ(client().vote(last.id).votes, last.votes + 1) << "a second vote of the same user";
    EXPECT_EQ(client("user-b").vote(last.id).votes, last.votes + 2);

    auto seenByA = client().requests();
    auto found = std::find_if(seenByA.begin(), seenByA.end(), [&](const auto& r) { return r.id == last.id; });
    ASSERT_NE(found, seenByA.end());
    EXPECT_TRUE(found->voted);
    for (const auto& other : seenByA) {
        if (other.id != last.id) {
            EXPECT_FALSE(other.voted) << other.id;
        }
    }

    auto takenBack = client().takeBackVote(last.id);
    EXPECT_EQ(takenBack.votes, last.votes + 1);
    EXPECT_FALSE(takenBack.voted);
    EXPECT_EQ(failureOf([&] { client().vote("no-such-request"); }), FeatureBoardError::rejected);
}

TEST_F(FeatureBoardClientTest, AnAddedRequestJoinsTheListWithItsAuthorsVote) {
    auto added = client().add("Widget for playlists", "Count a playlist's views.", "me@example.com");
    EXPECT_EQ(added.title, "Widget for playlists");
    EXPECT_EQ(added.description, "Count a playlist's views.");
    EXPECT_EQ(added.votes, 1);
    EXPECT_TRUE(added.voted);
    auto requests = client("user-b").requests();
    auto found = std::find(requests.begin(), requests.end(),
                           FeatureRequest{added.id, added.title, added.description, 1, false});
    EXPECT_NE(found, requests.end());

    EXPECT_EQ(failureOf([&] { client().add("   ", "no title"); }), FeatureBoardError::rejected);
}

TEST_F(FeatureBoardClientTest, TheUsersNameIsStored) {
    EXPECT_NO_THROW(client("user-c").updateUser("Bramble Works"));
    auto sent = board.api.requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()["route"], "board");
    EXPECT_EQ(sent.back()["method"], "PUT");
    EXPECT_EQ(sent.back()["target"], "/board/v1/users/user-c");
    EXPECT_EQ(sent.back().dump().find(tftest::boardKey), std::string::npos) << "the key is never logged";
}

TEST_F(FeatureBoardClientTest, KeyAndConfigurationProblemsAreTypedErrors) {
    EXPECT_EQ(failureOf([&] { client("user-a", "").requests(); }), FeatureBoardError::notConfigured);
    EXPECT_EQ(failureOf([&] { FeatureBoardClient("", tftest::boardKey, "u").requests(); }),
              FeatureBoardError::notConfigured);
    EXPECT_EQ(failureOf([&] { client("user-a", "00000000-0000-0000-0000-000000000000").requests(); }),
              FeatureBoardError::unauthorized);
    try {
        client("user-a", "00000000-0000-0000-0000-000000000000").requests();
    } catch (const FeatureBoardError& error) {
        EXPECT_EQ(error.localizedDescription().find(tftest::boardKey), std::string::npos);
    }
}

TEST_F(FeatureBoardClientTest, TheSampleBoardAnswers401WithoutAKey) {
    URLRequest request(*URL::string(board.endpoint + "requests"));
    auto [body, response] = URLSession::shared().data(request);
    EXPECT_EQ(response.statusCode(), 401);
    EXPECT_EQ(parseJSON(body)["error"]["code"], "unauthorized");
}

TEST_F(FeatureBoardClientTest, NetworkFaultsAndForcedStatusesAreTypedErrors) {
    struct Case {
        const char* control;
        FeatureBoardError::Code expected;
    } cases[] = {
        {"fault=reset&only=board", FeatureBoardError::transport},
        {"fault=truncate&only=board", FeatureBoardError::transport},
        {"fault=garbage&only=board", FeatureBoardError::transport},
        {"fault=notjson&only=board", FeatureBoardError::malformedReply},
        {"fault=none&status=503&only=board", FeatureBoardError::serverFailure},
        {"status=401&only=board", FeatureBoardError::unauthorized},
    };
    for (const auto& c : cases) {
        board.api.control(std::string("status=0&fault=none&") + c.control);
        EXPECT_EQ(failureOf([&] { client().requests(); }), c.expected) << c.control;
    }
    board.api.control("status=0&fault=none");
    EXPECT_NO_THROW(client().requests());
}

TEST(FeatureBoardReplyTest, RepliesThatAreNotTheAPIsAreRefused) {
    const char* replies[] = {
        R"({"items": []})",
        R"({"requests": {}})",
        R"({"requests": [{"id": "a", "title": "T", "description": "D", "votes": "12", "voted": false}]})",
        R"({"requests": [{"id": "a", "title": "T", "description": "D", "votes": -1, "voted": false}]})",
        R"({"requests": [{"id": "", "title": "T", "description": "D", "votes": 1, "voted": false}]})",
        R"({"requests": [{"id": "a", "title": 5, "description": "D", "votes": 1, "voted": false}]})",
        R"([1, 2, 3])",
        R"(not json)",
    };
    for (const char* body : replies) {
        tftest::LoopbackServer server({{"/v1/requests", {200, "application/json", body}}});
        FeatureBoardClient client(server.url("/v1/"), tftest::boardKey, "u");
        EXPECT_EQ(failureOf([&] { client.requests(); }), FeatureBoardError::malformedReply) << body;
    }

    std::string huge = R"({"requests": [)";
    for (int i = 0; huge.size() < FeatureBoardClient::maximumReplyBytes + 1000; ++i)
        huge +=
            std::string(i ? "," : "") + R"({"id": "r)" + std::to_string(i) +
            R"(", "title": "A title", "description": "A description that takes some room.", "votes": 1, "voted": false})";
    huge += "]}";
    tftest::LoopbackServer server({{"/v1/requests", {200, "application/json", huge}}});
    FeatureBoardClient client(server.url("/v1/"), tftest::boardKey, "u");
    EXPECT_EQ(failureOf([&] { client.requests(); }), FeatureBoardError::transport) << "capped at 1 MiB";
}

} // namespace
