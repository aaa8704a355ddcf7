#include "tests/extension/ExtensionTesting.h"

#include "core/AppGroup.h"
#include "core/ChannelStorageService.h"
#include "platform/analytics/AnalyticsRecorder.h"
#include "platform/foundation/ArgumentVector.h"
#include "platform/foundation/JSON.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace tftest {

tallyfern::YouTubeChannel storedRecord(const std::string& channelId, const std::string& name,
                                       const std::string& profileImage, bool milestones) {
    tallyfern::YouTubeChannel record;
    record.channelName = name;
    record.channelId = channelId;
    record.profileImage = profileImage;
    record.subCount = "10";
    record.viewCount = "20";
    record.bgColor = platform::UIColor(0.1, 0.2, 0.3, 1);
    record.accentColor = platform::UIColor(0.4, 0.5, 0.6, 1);
    record.numberColor = platform::UIColor(0.7, 0.8, 0.9, 1);
    record.milestoneEnabled = milestones;
    return record;
}

void storeChannels(const std::vector<tallyfern::YouTubeChannel>& channels) {
    tallyfern::ChannelStorageService().storeChannels(channels);
}

std::vector<tallyfern::YouTubeChannel> storedChannels() {
    return tallyfern::ChannelStorageService().storedChannels();
}

void storeRawChannels(const std::string& text) {
    tallyfern::StoreKeys::channels().set(platform::Data(text.begin(), text.end()));
}

void storeRefreshMinutes(double minutes) {
    tallyfern::StoreKeys::refreshFrequency().set(platform::encodeJSON(platform::JSON(minutes)));
}

std::vector<platform::AnalyticsEvent> events(const std::string& name) {
    std::vector<platform::AnalyticsEvent> found;
    for (auto& event : platform::AnalyticsRecorder::mainInstance().queuedEvents())
        if (event.name == name)
            found.push_back(event);
    return found;
}

std::vector<std::string> eventNames() {
    std::vector<std::string> names;
    for (auto& event : platform::AnalyticsRecorder::mainInstance().queuedEvents())
        names.push_back(event.name);
    return names;
}

ExtensionTest::ExtensionTest() {
    useExtensionBundle();
}

ExtensionTest::~ExtensionTest() {
    useAppBundle();
}

std::string ExtensionTest::avatarURL(const std::string& channelId, int size) const {
    return api.origin() + "/avatars/" + channelId + ".jpg?s=" + std::to_string(size);
}

namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

Finished countbloom(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{std::string(TF_BIN_DIR) + "/countbloom"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runToEnd(all);
}

Finished runToEnd(const std::vector<std::string>& arguments) {
    auto folder = std::filesystem::path(getenv("TALLYFERN_HOME") ? getenv("TALLYFERN_HOME") : "/tmp");
    auto outFile = folder / "run.out", errFile = folder / "run.err";
    auto argv = platform::argumentVector(arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments.at(0));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Finished finished;
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    finished.out = contents(outFile);
    finished.err = contents(errFile);
    return finished;
}

} // namespace tftest
