#pragma once

#include "HttpMessage.h"
#include "platform/foundation/JSON.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tallyfern::sampleapi {

// The feature-request board's service, kept in memory: a few sample requests, the votes of each
// user and the users' names. Its routes are under /board/v1/ (see platform/app/README.md); every
// request needs the board key in X-Board-Key. Safe from any thread.
class Board {
public:
    static constexpr const char* prefix = "/board/v1/";

    // An empty key accepts any key, as long as one is sent.
    explicit Board(std::string key);

    HttpResponse handle(const HttpRequest& request);

private:
    struct Request {
        std::string id, title, description;
        int sampleVotes = 0; // votes of made-up users
        std::set<std::string> voters;
    };

    HttpResponse list(const std::string& user) const;
    HttpResponse add(const HttpRequest& request, const std::string& user);
    HttpResponse vote(const std::string& id, const std::string& user, bool up);
    HttpResponse updateUser(const HttpRequest& request, const std::string& user);
    platform::JSON json(const Request& request, const std::string& user) const;

    std::string key_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::map<std::string, std::string> userNames_;
    int nextId_ = 1;
};

} // namespace tallyfern::sampleapi
