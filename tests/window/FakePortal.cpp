#include "tests/window/FakePortal.h"

namespace tftest {

namespace {

const char* const interfaceName = "org.freedesktop.portal.Settings";

void writeValue(sdbus::Message& message, const FakePortal::Value& value) {
    std::visit(
        [&message](const auto& item) {
            using T = std::decay_t<decltype(item)>;
            message.openVariant(sdbus::signature_of<T>::str());
            message << item;
            message.closeVariant();
        },
        value);
}

} // namespace

FakePortal::FakePortal(const std::string& busAddress, Settings settings, Options options)
    : options_(options), settings_(std::move(settings)) {
    connection_ = sdbus::createSessionBusConnectionWithAddress(busAddress);
    connection_->requestName("org.freedesktop.portal.Desktop");
    object_ = sdbus::createObject(*connection_, "/org/freedesktop/portal/desktop");
    object_->registerMethod(interfaceName, "Read", "ss", "v",
                            [this](sdbus::MethodCall call) { answer(std::move(call), true); });
    if (options_.hasReadOne)
        object_->registerMethod(interfaceName, "ReadOne", "ss", "v",
                                [this](sdbus::MethodCall call) { answer(std::move(call), false); });
    object_->registerSignal(interfaceName, "SettingChanged", "ssv");
    object_->finishRegistration();
    connection_->enterEventLoopAsync();
}

FakePortal::~FakePortal() {
    connection_->leaveEventLoop();
    object_.reset();
    connection_.reset();
}

void FakePortal::answer(sdbus::MethodCall call, bool wrapsTwice) {
    std::string space, key;
    call >> space >> key;
    std::unique_lock lock(mutex_);
    calls_.push_back(call.getMemberName());
    if (options_.hangs)
        return;
    auto found = settings_.find({space, key});
    if (found == settings_.end()) {
        lock.unlock();
        call.createErrorReply(
                sdbus::Error("org.freedesktop.portal.Error.NotFound", "Requested setting not found"))
            .send();
        return;
    }
    Value value = found->second;
    lock.unlock();
    auto reply = call.createReply();
    if (wrapsTwice) {
        reply.openVariant("v");
        writeValue(reply, value);
        reply.closeVariant();
    } else {
        writeValue(reply, value);
    }
    reply.send();
}

void FakePortal::change(const std::string& space, const std::string& key, Value value) {
    {
        std::lock_guard lock(mutex_);
        settings_[{space, key}] = value;
    }
    auto signal = object_->createSignal(interfaceName, "SettingChanged");
    signal << space << key;
    writeValue(signal, value);
    object_->emitSignal(signal);
}

std::vector<std::string> FakePortal::calls() {
    std::lock_guard lock(mutex_);
    return calls_;
}

} // namespace tftest
