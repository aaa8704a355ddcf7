#pragma once

// A small widget bundle of the tests' own: "Shelf" widgets show a chosen shelf and carry a button
// that performs BumpIntent and, once configured, a link; "Plain" widgets show a text only. A probe
// shared with the test counts and shapes the provider's requests.
#include "platform/intents/AppEntity.h"
#include "platform/intents/AppIntent.h"
#include "platform/widgetkit/Widget.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tftest {

struct ShelfProbe {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, int> requests; // by configured shelf, "none" when not configured
    int active = 0;
    int mostActive = 0;
    // Each request waits, up to a guard, until this many requests run at the same time.
    int gatherTogether = 1;
    int intentsPerformed = 0;
    // The reload policy of Shelf timelines (default: after 900 s) and the entries' offsets from now.
    std::function<platform::TimelineReloadPolicy(platform::Date now)> policy;
    std::vector<double> entryOffsets = {0};
    // The test program's record of requests and performed intents, one line each.
    std::optional<std::filesystem::path> log;

    int requestsFor(const std::string& shelf);
    void record(const std::string& line);
};

struct Shelf {
    std::string identifier;
    std::string name;

    platform::DisplayRepresentation displayRepresentation() const { return {name}; }
    static platform::TypeDisplayRepresentation typeDisplayRepresentation() { return {"Shelf"}; }
    struct Query : platform::EntityQuery<Shelf> {
        std::vector<Shelf> entities(const std::vector<std::string>& identifiers) const override;
        std::vector<Shelf> suggestedEntities() const override;
    };
    static Query defaultQuery() { return {}; }
};
static_assert(platform::AppEntity<Shelf>);

struct ChooseShelfIntent : platform::WidgetConfigurationIntent {
    platform::IntentParameter<Shelf> shelf{"Shelf"};
    static constexpr auto configurationParameter = &ChooseShelfIntent::shelf;
    std::string title() const override { return "Choose Shelf"; }
};

struct ShelfEntry {
    platform::Date date;
    std::string shelf; // its name, or "none"
    int request = 0;   // which request of this shelf made it
};
platform::JSON describe(const ShelfEntry& entry);

class ShelfBundle : public platform::WidgetBundle {
public:
    explicit ShelfBundle(std::shared_ptr<ShelfProbe> probe) : probe_(std::move(probe)) {}
    std::vector<std::shared_ptr<const platform::Widget>> body() const override;

private:
    std::shared_ptr<ShelfProbe> probe_;
};

} // namespace tftest
