#pragma once

namespace platform {

// Haptic feedback: this system has nothing to vibrate, so the generators accept every request
// and do nothing. Views call them where the phone would give feedback.
class UIImpactFeedbackGenerator {
public:
    enum class FeedbackStyle { light, medium, heavy, soft, rigid };
    explicit UIImpactFeedbackGenerator(FeedbackStyle style = FeedbackStyle::medium) : style_(style) {}
    void prepare() {}
    void impactOccurred() {}
    void impactOccurred(double /*intensity*/) {}
    FeedbackStyle style() const { return style_; }

private:
    FeedbackStyle style_;
};

class UISelectionFeedbackGenerator {
public:
    void prepare() {}
    void selectionChanged() {}
};

class UINotificationFeedbackGenerator {
public:
    enum class FeedbackType { success, warning, error };
    void prepare() {}
    void notificationOccurred(FeedbackType /*type*/) {}
};

} // namespace platform
