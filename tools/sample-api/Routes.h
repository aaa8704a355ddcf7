#pragma once

#include "Avatars.h"
#include "Catalogue.h"
#include "HttpServer.h"
#include "Switches.h"
#include "platform/foundation/JSON.h"

#include <string>

namespace tallyfern::sampleapi {

// What the server answers: the four API requests under /youtube/v3/ in the API's own shapes, the
// avatars under /avatars/, and the endpoints for tests: /_control, /_stats, /_requests, /_wait
// (blocks until a route was counted), /_echo (the request as JSON) and /_redirect?to=ADDRESS.
class Routes {
public:
    // origin: the server's own "http://127.0.0.1:PORT", used in the avatar addresses it hands out.
    Routes(const Catalogue& catalogue, std::string apiKey, std::string origin, Switches& switches,
           Avatars& avatars);

    Reply handle(const HttpRequest& request);

private:
    Reply control(const HttpRequest& request);
    Reply wait(const HttpRequest& request) const;
    platform::JSON echo(const HttpRequest& request) const;
    Reply redirect(const HttpRequest& request) const;
    Reply api(const HttpRequest& request, const std::string& route);
    Reply avatar(const HttpRequest& request);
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
};

// The routes' name for a request, as counted by /_stats.
std::string routeOf(const HttpRequest& request);

} // namespace tallyfern::sampleapi
