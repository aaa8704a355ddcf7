#pragma once

#include "Avatars.h"
#include "Board.h"
#include "Catalogue.h"
#include "HttpServer.h"
#include "Switches.h"
#include "Track.h"
#include "platform/foundation/JSON.h"

#include <string>

namespace tallyfern::sampleapi {

// What the server answers: the four API requests under /youtube/v3/ in the API's own shapes, the
// avatars under /avatars/, the feature-request board under /board/v1/, the analytics ingestion at
// /track, and the endpoints for tests: /_control, /_stats, /_requests, /_wait (blocks until a
// route was counted), /_echo (the request as JSON), /_redirect?to=ADDRESS and /_track (what
// /track counted).
class Routes {
public:
    // origin: the server's own "http://127.0.0.1:PORT", used in the avatar addresses it hands out.
    Routes(const Catalogue& catalogue, std::string apiKey, std::string origin, Switches& switches,
           Avatars& avatars, Board& board, Track& track);

    Reply handle(const HttpRequest& request);

private:
    Reply control(const HttpRequest& request);
    Reply wait(const HttpRequest& request) const;
    platform::JSON echo(const HttpRequest& request) const;
    Reply redirect(const HttpRequest& request) const;
    Reply api(const HttpRequest& request, const std::string& route);
    Reply avatar(const HttpRequest& request);
    // The board's and the ingestion's own replies, under the route's switches.
    Reply service(const HttpRequest& request, const std::string& route);
    HttpResponse search(const HttpRequest& request) const;
    HttpResponse channels(const HttpRequest& request) const;
    platform::JSON thumbnails(const SampleChannel& channel) const;
    void record(const HttpRequest& request, const std::string& route) const;
    Reply withSwitches(HttpResponse response, const SwitchState& state) const;

    const Catalogue& catalogue_;
    std::string apiKey_;
    std::string origin_;
    Switches& switches_;
    Avatars& avatars_;
    Board& board_;
    Track& track_;
};

// The routes' name for a request, as counted by /_stats.
std::string routeOf(const HttpRequest& request);

} // namespace tallyfern::sampleapi
