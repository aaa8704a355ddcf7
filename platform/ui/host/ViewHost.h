#pragma once

#include "platform/imageio/Bitmap.h"
#include "platform/ui/Event.h"
#include "platform/ui/LayoutTree.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"
#include "platform/ui/host/HeadlessHost.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The interactive host: keeps a view on screen, with its state, life cycle, gestures and keyboard
// focus. It runs a pass (resolve, layout, the graph's actions) whenever state, an observed object
// or the size changes, and answers input by hit-testing the laid-out nodes. Everything on the main
// queue; a window presenter or the headless driver feeds it events and draws its tree.
class ViewHost {
public:
    explicit ViewHost(View root, RenderOptions options = {});
    ViewHost(View root, RenderOptions options, const TextMeasurer& measurer);
    ~ViewHost();
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    // The laid-out tree, brought up to date first.
    const LayoutTree& tree();
    // Runs passes until nothing changed in the last one (bounded, for views that change their own
    // state on every pass). True when a pass ran.
    bool update();
    bool needsUpdate() const;
    void setNeedsUpdate();

    void setSize(CGSize size);
    void setColorScheme(ColorScheme scheme);
    void setScale(double scale);
    const RenderOptions& options() const;

    // Input, in root coordinates.
    void send(const Event& event);

    // Pixels of the current tree, drawn into the host's canvas; valid until the next draw.
    const Bitmap& draw();

    // Called on the main queue whenever the host needs a new pass or frame (a window redraws).
    void setOnNeedsDisplay(std::function<void()> onNeedsDisplay);

    // The identity of the view with the keyboard focus; empty when none has it.
    std::string focusedIdentity() const;
    // Whether a press or drag is in progress.
    bool isTracking() const;
    // Whether an animation or transition is still moving what is shown.
    bool isAnimating() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace platform
