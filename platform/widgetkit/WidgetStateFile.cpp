#include "WidgetStateFile.h"

#include "AtomicFile.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FileLocations.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// Holds the state's lock file exclusively for its lifetime.
class StateLock {
public:
    explicit StateLock(const std::filesystem::path& statePath) {
        auto lockPath = statePath;
        lockPath += ".lock";
        fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw std::runtime_error("cannot open " + lockPath.string() + ": " + std::strerror(errno));
        while (flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR)
                throw std::runtime_error("cannot lock " + lockPath.string() + ": " + std::strerror(errno));
    }
    ~StateLock() { close(fd_); }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

private:
    int fd_ = -1;
};

WidgetStateFile::State decodeState(const JSON& value) {
    KeyedDecoder decoder(value);
    WidgetStateFile::State state;
    state.nextNumber = static_cast<int>(decoder.decodeInt64("nextNumber"));
    const JSON& widgets = decoder.decodeValue("widgets");
    if (!widgets.is_array())
        throw DecodingError(DecodingError::Kind::typeMismatch, {"widgets"}, "expected a list");
    for (std::size_t index = 0; index < widgets.size(); ++index)
        state.widgets.push_back(PlacedWidget::decode(widgets[index], {"widgets", std::to_string(index)}));
    return state;
}

JSON encodeState(const WidgetStateFile::State& state) {
    JSON widgets = JSON::array();
    for (const auto& widget : state.widgets)
        widgets.push_back(widget.encode());
    return {{"nextNumber", state.nextNumber}, {"widgets", widgets}};
}

} // namespace

WidgetStateFile::WidgetStateFile(Reporter report)
    : WidgetStateFile(FileLocations::hostStateDirectory() / "widgets.json", std::move(report)) {}

WidgetStateFile::WidgetStateFile(std::filesystem::path path, Reporter report)
    : path_(std::move(path)), report_(std::move(report)) {}

WidgetStateFile::State WidgetStateFile::read() const {
    StateLock lock(path_);
    return readLocked();
}

WidgetStateFile::State WidgetStateFile::update(const std::function<void(State&)>& change) const {
    StateLock lock(path_);
    State state = readLocked();
    change(state);
    write(state);
    return state;
}

WidgetStateFile::State WidgetStateFile::readLocked() const {
    int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        throw std::runtime_error("cannot read " + path_.string() + ": " + std::strerror(errno));
    }
    std::string bytes = readAll(fd);
    close(fd);
    try {
        return decodeState(parseJSON(bytes));
    } catch (const Error& error) {
        // Keep the damaged document for whoever wants to look at it, and go on with none.
        auto aside = path_;
        aside += ".damaged";
        std::error_code ignored;
        std::filesystem::rename(path_, aside, ignored);
        if (report_)
            report_("the widget state " + path_.string() + " could not be read (" + error.description() +
                    "); it was moved to " + aside.string() + " and the widgets start afresh");
        return {};
    }
}

void WidgetStateFile::write(const State& state) const {
    auto bytes = encodeJSON(encodeState(state));
    writeFileAtomically(path_, bytes);
}

} // namespace platform
