#include "tests/widgetkit/ShelfBundle.h"

#include "platform/intents/IntentButton.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/Text.h"
#include "platform/widgetkit/WidgetEnvironment.h"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace tftest {

using namespace platform;

int ShelfProbe::requestsFor(const std::string& shelf) {
    std::lock_guard lock(mutex);
    return requests[shelf];
}

void ShelfProbe::record(const std::string& line) {
    if (!log)
        return;
    std::lock_guard lock(mutex);
    std::ofstream(*log, std::ios::app) << line << std::endl;
}

namespace {

const std::vector<Shelf> knownShelves = {{"oak", "Oak shelf"}, {"elm", "Elm shelf"}};

struct BumpIntent : AppIntent {
    std::shared_ptr<ShelfProbe> probe;
    std::string title() const override { return "Bump"; }
    IntentResult perform() const override {
        {
            std::lock_guard lock(probe->mutex);
            ++probe->intentsPerformed;
        }
        probe->changed.notify_all();
        probe->record("performed BumpIntent");
        return {};
    }
};

class ShelfProvider : public AppIntentTimelineProvider<ShelfEntry, ChooseShelfIntent> {
public:
    ShelfProvider(std::shared_ptr<ShelfProbe> probe, bool plain) : probe_(std::move(probe)), plain_(plain) {}

    ShelfEntry placeholder(const TimelineProviderContext&) const override {
        return {Date::now(), "placeholder", 0};
    }
    ShelfEntry snapshot(const ChooseShelfIntent& intent, const TimelineProviderContext&) const override {
        return {Date::now(), intent.shelf ? intent.shelf->name : "none", 0};
    }
    Timeline<ShelfEntry> timeline(const ChooseShelfIntent& intent,
                                  const TimelineProviderContext&) const override {
        std::string shelf = intent.shelf ? intent.shelf->name : "none";
        int request = gather(shelf);
        probe_->record("timeline " + shelf);
        Date now = Date::now();
        Timeline<ShelfEntry> timeline;
        for (double offset : probe_->entryOffsets)
            timeline.entries.push_back({now.addingTimeInterval(offset), shelf, request});
        if (plain_)
            timeline.policy = TimelineReloadPolicy::never();
        else if (probe_->policy)
            timeline.policy = probe_->policy(now);
        else
            timeline.policy = TimelineReloadPolicy::after(now.addingTimeInterval(900));
        return timeline;
    }

private:
    // Counts the request and waits for its companions, so a test sees how many run at once.
    int gather(const std::string& shelf) const {
        std::unique_lock lock(probe_->mutex);
        int request = ++probe_->requests[shelf];
        ++probe_->active;
        probe_->mostActive = std::max(probe_->mostActive, probe_->active);
        probe_->changed.notify_all();
        // The guard only keeps a broken host from hanging the test.
        probe_->changed.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return probe_->mostActive >= probe_->gatherTogether; });
        --probe_->active;
        return request;
    }

    std::shared_ptr<ShelfProbe> probe_;
    bool plain_;
};

class ShelfWidget : public Widget {
public:
    explicit ShelfWidget(std::shared_ptr<ShelfProbe> probe) : probe_(std::move(probe)) {}
    WidgetConfiguration body() const override {
        auto probe = probe_;
        return AppIntentConfiguration<ChooseShelfIntent, ShelfProvider>(
                   "Shelf", ShelfProvider(probe, false),
                   [probe](const ShelfEntry& entry) -> View {
                       BumpIntent bump;
                       bump.probe = probe;
                       View content =
                           VStack({Text::verbatim(entry.shelf),
                                   Button(intentButtonAction(bump, "BumpIntent"), Text::verbatim("Bump"))});
                       if (entry.shelf == "none")
                           return content;
                       std::string path = entry.shelf;
                       std::replace(path.begin(), path.end(), ' ', '-');
                       return content.modifier(widgetURL(URL::string("https://shelves.example/" + path)));
                   })
            .configurationDisplayName("Shelf")
            .description("Shows one shelf")
            .promptsForUserConfiguration()
            .supportedFamilies(
                {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::accessoryRectangular});
    }

private:
    std::shared_ptr<ShelfProbe> probe_;
};

class PlainWidget : public Widget {
public:
    explicit PlainWidget(std::shared_ptr<ShelfProbe> probe) : probe_(std::move(probe)) {}
    WidgetConfiguration body() const override {
        return AppIntentConfiguration<ChooseShelfIntent, ShelfProvider>(
                   "Plain", ShelfProvider(probe_, true),
                   [](const ShelfEntry& entry) -> View { return Text::verbatim("Plain " + entry.shelf); })
            .configurationDisplayName("Plain")
            .supportedFamilies({WidgetFamily::systemSmall});
    }

private:
    std::shared_ptr<ShelfProbe> probe_;
};

} // namespace

std::vector<Shelf> Shelf::Query::entities(const std::vector<std::string>& identifiers) const {
    std::vector<Shelf> found;
    for (const auto& identifier : identifiers) {
        auto known = std::find_if(knownShelves.begin(), knownShelves.end(),
                                  [&](const Shelf& shelf) { return shelf.identifier == identifier; });
        found.push_back(known != knownShelves.end() ? *known : Shelf{identifier, identifier});
    }
    return found;
}

std::vector<Shelf> Shelf::Query::suggestedEntities() const {
    return knownShelves;
}

JSON describe(const ShelfEntry& entry) {
    return {{"shelf", entry.shelf}, {"request", entry.request}};
}

std::vector<std::shared_ptr<const Widget>> ShelfBundle::body() const {
    return {std::make_shared<ShelfWidget>(probe_), std::make_shared<PlainWidget>(probe_)};
}

} // namespace tftest
