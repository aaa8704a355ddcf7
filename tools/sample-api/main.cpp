// sample-api: a local stand-in of the YouTube Data API v3 and its avatar host, the feature-request
// board and the analytics ingestion endpoint, on 127.0.0.1.
#include "Avatars.h"
#include "Catalogue.h"
#include "HttpServer.h"
#include "Routes.h"
#include "Switches.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/WholeNumber.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace tallyfern::sampleapi;

namespace {

const char* usage = R"(usage: sample-api [options]

Serves the YouTube Data API v3 requests that Tallyfern makes (search, channels by id or handle,
statistics) from a catalogue of sample channels, and their avatars, on 127.0.0.1; also the
feature-request board (/board/v1/, sample requests kept in memory) and the analytics ingestion
(POST /track, counted once per $insert_id). Prints its base address
("http://127.0.0.1:PORT/youtube/v3/") on the first line of standard output.

  --port N           port to listen on (default 0: any free port)
  --port-file PATH   also write the base address to PATH once listening
  --key KEY          the accepted API key (default: $TALLYFERN_API_KEY, else the key the
                     deliverables beside this program were built with)
  --board-key KEY    the accepted board key (default: $TALLYFERN_BOARD_KEY, else the built one;
                     when empty, any key in X-Board-Key is accepted)
  --analytics-token T  the accepted project token (default: any of the right form)
  --catalogue PATH   the channel catalogue (default: catalogue.json in sample-api.bundle)
  --latency-ms N     wait N ms before every answer
  --status N         answer every API request with HTTP status N
  --fault F          none, reset, truncate, hang, garbage or notjson
  --quota            answer as if the daily quota were used up
  --watch-stdin      stop when standard input closes (so a test's server dies with the test)

Control while running: POST /_control?latency_ms=&status=&fault=&quota=0|1&only=ROUTE&reset=1,
GET /_stats (requests per route), GET /_requests (the requests received, keys redacted),
GET /_wait?route=R&count=N&timeout_ms=T (blocks until route R was counted N times),
/_echo (the request as JSON), GET /_redirect?to=ADDRESS (a 302 to ADDRESS),
GET /_track (the events /track counted). The switches apply to the routes board and track too.
)";

struct Options {
    int port = 0;
    std::optional<std::filesystem::path> portFile;
    std::optional<std::string> key;
    std::optional<std::string> boardKey;
    std::string analyticsToken;
    std::optional<std::filesystem::path> catalogue;
    Fields switches;
    bool watchStdin = false;
};

std::filesystem::path executablePath() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> text;
        if (option == "--help" || option == "-h") {
            std::cout << usage;
            std::exit(0);
        } else if (option == "--quota") {
            options.switches.emplace_back("quota", "1");
            continue;
        } else if (option == "--watch-stdin") {
            options.watchStdin = true;
            continue;
        } else if (!(text = value())) {
            std::cerr << "sample-api: " << option << " needs a value\n";
            return std::nullopt;
        }
        if (option == "--port") {
            options.port = platform::parseWholeNumber<int>(*text).value_or(-1);
            if (options.port < 0 || options.port > 65535) {
                std::cerr << "sample-api: --port must be from 0 to 65535\n";
                return std::nullopt;
            }
        } else if (option == "--port-file") {
            options.portFile = *text;
        } else if (option == "--key") {
            options.key = *text;
        } else if (option == "--board-key") {
            options.boardKey = *text;
        } else if (option == "--analytics-token") {
            options.analyticsToken = *text;
        } else if (option == "--catalogue") {
            options.catalogue = *text;
        } else if (option == "--latency-ms") {
            options.switches.emplace_back("latency_ms", *text);
        } else if (option == "--status") {
            options.switches.emplace_back("status", *text);
        } else if (option == "--fault") {
            options.switches.emplace_back("fault", *text);
        } else {
            std::cerr << "sample-api: unknown option " << option << "\n" << usage;
            return std::nullopt;
        }
    }
    return options;
}

// A setting the deliverables beside this program were built with; the environment wins.
std::string builtSetting(const std::string& name) {
    auto folder = platform::Bundle::folderForExecutable(executablePath().parent_path() / "tallyfern");
    return platform::Bundle(folder.value_or(std::filesystem::path())).setting(name);
}

std::filesystem::path defaultCatalogue() {
    auto folder = platform::Bundle::folderForExecutable(executablePath());
    return folder.value_or(executablePath().parent_path()) / "catalogue.json";
}

bool writePortFile(const std::filesystem::path& path, const std::string& line) {
    auto temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!(out << line << "\n"))
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    auto options = parseOptions(argc, argv);
    if (!options)
        return 2;

    // Termination signals are taken by one thread with sigwait, so they stop the server cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string key = options->key.value_or(builtSetting("TALLYFERN_API_KEY"));
    if (key.empty()) {
        std::cerr << "sample-api: no API key: pass --key or set TALLYFERN_API_KEY\n";
        return 2;
    }

    try {
        Catalogue catalogue = Catalogue::load(options->catalogue.value_or(defaultCatalogue()));
        Switches switches;
        if (auto problem = switches.apply(options->switches)) {
            std::cerr << "sample-api: " << *problem << "\n";
            return 2;
        }
        Avatars avatars;
        Board board(options->boardKey.value_or(builtSetting("TALLYFERN_BOARD_KEY")));
        Track track(options->analyticsToken);
        HttpServer server;
        int port = server.listen("127.0.0.1", options->port);
        std::string origin = "http://127.0.0.1:" + std::to_string(port);
        Routes routes(catalogue, key, origin, switches, avatars, board, track);

        std::string address = origin + "/youtube/v3/";
        if (options->portFile && !writePortFile(*options->portFile, address)) {
            std::cerr << "sample-api: cannot write " << options->portFile->string() << "\n";
            return 1;
        }
        std::cout << address << std::endl;

        std::thread([&server, signals] {
            int received = 0;
            sigwait(&signals, &received);
            server.stop();
        }).detach();
        if (options->watchStdin)
            std::thread([&server] {
                char ignored[256];
                while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
                }
                server.stop();
            }).detach();
        server.serve([&routes](const HttpRequest& request) { return routes.handle(request); });
    } catch (const std::exception& error) {
        std::cerr << "sample-api: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
