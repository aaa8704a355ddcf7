#include "platform/ui/GifImage.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueue.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/Image.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>

namespace platform {

namespace {

// A hair of tolerance, so that a clock standing on the end of a frame shows the next one: dates some
// billion seconds from 1970 carry errors of a few tenths of a microsecond.
constexpr double frameTolerance = 1e-6;

// Where the playback of one GifImage stands, kept under its identity while it is on screen.
struct Playback {
    int seenTick = 0; // the tick of the last pass; a pass with the same one was not asked for by us
    Date start;
    int generation = 0;                              // a restart makes ticks asked for before it stale
    std::optional<std::pair<int, double>> scheduled; // the generation and frame end of the next tick
};

// Asks for a pass when the frame on screen ends, unless that was asked for already.
void scheduleNextFrame(const std::shared_ptr<Playback>& playback, const State<int>& tick, double endsAfter) {
    std::pair<int, double> next{playback->generation, endsAfter};
    if (playback->scheduled == next)
        return;
    playback->scheduled = next;
    double wait = playback->start.addingTimeInterval(endsAfter).timeIntervalSince(Clock::shared()->now());
    std::weak_ptr<Playback> weak = playback;
    MainQueue::main().asyncAfter(std::max(wait, 0.0), [weak, tick, generation = playback->generation] {
        auto strong = weak.lock();
        if (strong && strong->generation == generation)
            tick.set(tick.get() + 1);
    });
}

View frameView(const GifAnimation& animation, const std::shared_ptr<Playback>& playback,
               const State<int>& tick) {
    Date now = Clock::shared()->now();
    // A pass that our own tick did not ask for is the host building the view anew: start over.
    if (tick.get() == playback->seenTick) {
        playback->start = now;
        ++playback->generation;
    }
    playback->seenTick = tick.get();
    auto position = animation.position(now.timeIntervalSince(playback->start));
    if (animation.frames.size() > 1)
        scheduleNextFrame(playback, tick, position.endsAfter);
    return Image(UIImage::fromBitmap(animation.frames[position.frame])).resizable().scaledToFit();
}

} // namespace

std::shared_ptr<const GifAnimation> GifAnimation::named(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<const GifAnimation>> decoded;
    if (name.empty() || name.find('/') != std::string::npos)
        return nullptr;
    auto path = Bundle::main()->pathForResource(name + ".gif");
    if (!path)
        return nullptr;
    std::lock_guard lock(mutex);
    if (auto found = decoded.find(*path); found != decoded.end())
        return found->second;
    auto data = contentsOfFile(*path);
    auto animation = data ? fromData(*data) : nullptr;
    if (animation)
        decoded.emplace(*path, animation);
    return animation;
}

std::shared_ptr<const GifAnimation> GifAnimation::fromData(const Data& data) {
    auto frames = decodeGIFAnimation(data);
    if (!frames)
        return nullptr;
    auto animation = std::make_shared<GifAnimation>();
    for (auto& frame : *frames) {
        animation->frames.push_back(std::make_shared<const Bitmap>(std::move(frame.image)));
        animation->durations.push_back(duration(frame.delayCentiseconds));
    }
    return animation;
}

double GifAnimation::duration(int delayCentiseconds) {
    return (delayCentiseconds < 2 ? 10 : delayCentiseconds) / 100.0;
}

double GifAnimation::totalDuration() const {
    return std::accumulate(durations.begin(), durations.end(), 0.0);
}

GifAnimation::Position GifAnimation::position(double elapsed) const {
    double total = totalDuration();
    if (frames.empty() || total <= 0)
        return {};
    double time = std::max(elapsed, 0.0);
    double end = std::floor((time + frameTolerance) / total) * total; // the start of this loop
    for (std::size_t index = 0; index < durations.size(); ++index) {
        end += durations[index];
        if (time + frameTolerance < end)
            return {index, end};
    }
    return {durations.size() - 1, end};
}

View GifImage::body(ViewContext& context) const {
    auto animation = context.state<std::shared_ptr<const GifAnimation>>("animation", nullptr);
    auto tick = context.state("tick", 0);
    auto playback = context.stateObject<Playback>("playback", [] { return new Playback; });
    // Reading and decoding the file waits for the appear pass: no file is read while laying out.
    auto load = [animation, name = name] { animation.set(GifAnimation::named(name)); };
    View shown = animation.get() ? frameView(*animation.get(), playback, tick) : View(Color::clear());
    return shown.frame({.maxWidth = infinity, .maxHeight = infinity})
        .accessibilityIdentifier(name + ".gif")
        .onAppear(load)
        .onChange<std::string>(name, [load](const std::string&) { load(); });
}

} // namespace platform
