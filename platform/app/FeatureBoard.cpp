/*
 * Keeps the feature board's state in one shared model and drives the service client from it.
 * Public methods read or change that model on the main queue. Service calls go through Task::run:
 * the first closure does the blocking work with a client built at call time, and the second
 * applies the result to the model and calls changed so views draw again. Completion closures hold
 * the model by shared pointer, so copies of a board, and work still in flight, all act on the same
 * state. The list is kept sorted by votes after each load and each replaced request.
 */
#include "platform/app/FeatureBoard.h"

#include "platform/app/FeatureBoardView.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/UUID.h"
#include "platform/ui/Observable.h"

#include <algorithm>

namespace platform {

namespace {

// Defaults key under which the install's user id is kept once it has been made.
constexpr const char* userIdKey = "featureBoardUserId";

// Stable, so requests with equal votes keep the order they already had; e.g. votes 5, 3, 3 keep
// the two 3s in their earlier order.
void sortByVotes(std::vector<FeatureRequest>& requests) {
    std::stable_sort(requests.begin(), requests.end(),
                     [](const FeatureRequest& a, const FeatureRequest& b) { return a.votes > b.votes; });
}

// Turns a failed task's exception into text for the user: the board's own message for
// FeatureBoardError, else the platform's description of any other std::exception.
std::string reasonOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const FeatureBoardError& failure) {
        return failure.localizedDescription();
    } catch (const std::exception& other) {
        return platform::localizedDescription(other);
    }
}

} // namespace

// The board's state, shared with its views and with the work in flight. Getters tell the host
// what its views read; every change asks it to draw again.
struct FeatureBoard::Model : Observable {
    // Empty until configure. setUserName then only stores the name, while the other calls still
    // start a task whose client throws notConfigured.
    std::string key;
    FeatureBoardConfiguration configuration;
    FeatureBoardTheme theme;
    std::optional<std::string> userName;
    // True only after the service accepted the current userName; while it is false, reload sends
    // the name again before fetching the list.
    bool userNameSent = false;
    std::string userId;

    FeatureBoardPhase phase = FeatureBoardPhase::idle;
    std::vector<FeatureRequest> requests;
    std::string failure;
    // Requests whose vote is on its way, so a second tap does not send another.
    std::vector<std::string> voting;

    // On first use, reads the id from the standard defaults, or makes a new UUID and stores it
    // when none is stored. When no defaults are available, the new id lives only in memory for
    // this process. Later calls return the cached value.
    const std::string& ensureUserId() {
        if (userId.empty()) {
            auto defaults = UserDefaults::standard();
            auto stored = defaults ? defaults->stringForKey(userIdKey) : std::nullopt;
            userId = stored.value_or(UUID().uuidString());
            if (defaults && !stored)
                defaults->setString(userIdKey, userId);
        }
        return userId;
    }

    // Built anew for each task, so it carries the key and the endpoint setting as they are at that
    // moment; a later configure does not change work already started.
    FeatureBoardClient client() {
        return FeatureBoardClient(Bundle::main()->setting("TALLYFERN_BOARD_ENDPOINT"), key, ensureUserId());
    }

    void changed() { notifyChanged(); }

    // Swaps in the service's copy of a request by id, or appends it when new, then sorts again;
    // e.g. a request whose votes go from 3 to 5 moves ahead of one with 4.
    void replace(const FeatureRequest& updated) {
        auto found = std::find_if(requests.begin(), requests.end(),
                                  [&](const FeatureRequest& r) { return r.id == updated.id; });
        if (found != requests.end())
            *found = updated;
        else
            requests.push_back(updated);
        sortByVotes(requests);
    }
};

// Maps the option to points: 8, 16 or 32. Any value outside the enum falls back to the medium 16.
CGFloat bottomPadding(FeatureBoardConfiguration::Padding padding) {
    switch (padding) {
    case FeatureBoardConfiguration::Padding::small:
        return 8;
    case FeatureBoardConfiguration::Padding::medium:
        return 16;
    case FeatureBoardConfiguration::Padding::large:
        return 32;
    }
    return 16;
}

FeatureBoard& FeatureBoard::shared() {
    // Never destroyed: work in flight may still answer while the process exits.
    static auto* board = new FeatureBoard();
    return *board;
}

FeatureBoard::FeatureBoard() : model_(std::make_shared<Model>()) {}

void FeatureBoard::configure(std::string apiKey) {
    model_->key = std::move(apiKey);
    model_->changed();
}

FeatureBoardConfiguration FeatureBoard::configuration() const {
    model_->access();
    return model_->configuration;
}

void FeatureBoard::setConfiguration(FeatureBoardConfiguration configuration) {
    model_->configuration = configuration;
    model_->changed();
}

FeatureBoardTheme FeatureBoard::theme() const {
    model_->access();
    return model_->theme;
}

void FeatureBoard::setTheme(FeatureBoardTheme theme) {
    model_->theme = std::move(theme);
    model_->changed();
}

std::optional<std::string> FeatureBoard::userName() const {
    return model_->userName;
}

// Returns early only when this same name is already on the service. A name set before configure is
// kept unsent, and reload sends it later.
void FeatureBoard::setUserName(std::string name) {
    if (model_->userName == name && model_->userNameSent)
        return;
    model_->userName = name;
    model_->userNameSent = false;
    if (model_->key.empty())
        return;
    Task::run<bool>(
        [client = model_->client(), name] {
            client.updateUser(name);
            return true;
        },
        [model = model_, name](Result<bool> result) {
            // A newer name may be on its way; only the latest one counts as sent.
            if (model->userName == name)
                model->userNameSent = result.hasValue();
        });
}

View FeatureBoard::listView() const {
    return NavigationStack(View(FeatureBoardListView{*this}));
}

FeatureBoardPhase FeatureBoard::phase() const {
    model_->access();
    return model_->phase;
}

std::vector<FeatureRequest> FeatureBoard::requests() const {
    model_->access();
    return model_->requests;
}

std::string FeatureBoard::failure() const {
    model_->access();
    return model_->failure;
}

// Unlike the other getters, the first call may make an id and write it to the defaults.
std::string FeatureBoard::userId() const {
    return model_->ensureUserId();
}

// Does nothing while a load is in flight, so only one list request is out at a time.
void FeatureBoard::reload() {
    if (model_->phase == FeatureBoardPhase::loading)
        return;
    model_->phase = FeatureBoardPhase::loading;
    model_->changed();
    // Captured now so the task sends the pending name just before it fetches the list.
    std::optional<std::string> unsentName;
    if (model_->userName && !model_->userNameSent)
        unsentName = model_->userName;
    Task::run<std::vector<FeatureRequest>>(
        [client = model_->client(), unsentName] {
            if (unsentName) {
                // The list does not depend on the name; a failure here is retried at the next load.
                try {
                    client.updateUser(*unsentName);
                } catch (const FeatureBoardError&) {
                }
            }
            return client.requests();
        },
        [model = model_](Result<std::vector<FeatureRequest>> result) {
            // On success the old failure text is cleared. On failure the previous requests stay in
            // the model, but the view shows only the failure while the phase is failed.
            if (result.hasValue()) {
                model->requests = std::move(result.value());
                model->phase = FeatureBoardPhase::loaded;
                model->failure.clear();
            } else {
                model->phase = FeatureBoardPhase::failed;
                model->failure = reasonOf(result.error());
            }
            model->changed();
        });
}

// Ignores ids that are not in the list and ids whose vote is still in flight. A request this user
// already voted for is taken back only when allowUndoVote is set; otherwise the tap does nothing.
void FeatureBoard::toggleVote(const std::string& requestId) {
    auto& requests = model_->requests;
    auto found = std::find_if(requests.begin(), requests.end(),
                              [&](const FeatureRequest& r) { return r.id == requestId; });
    if (found == requests.end() ||
        std::find(model_->voting.begin(), model_->voting.end(), requestId) != model_->voting.end())
        return;
    bool takeBack = found->voted;
    if (takeBack && !model_->configuration.allowUndoVote)
        return;
    // Marks the request busy until the answer lands; the completion removes the mark whether or
    // not the call worked.
    model_->voting.push_back(requestId);
    Task::run<FeatureRequest>(
        [client = model_->client(), requestId, takeBack] {
            return takeBack ? client.takeBackVote(requestId) : client.vote(requestId);
        },
        [model = model_, requestId](Result<FeatureRequest> result) {
            std::erase(model->voting, requestId);
            // A failed vote leaves the count as it was; the list shows what the service holds.
            if (result.hasValue())
                model->replace(result.value());
            model->changed();
        });
}

// Nothing in the model changes until the service answers. On success, the service's copy of the
// new request is merged in and sorted by votes before finished is told.
void FeatureBoard::submit(std::string title, std::string description, std::optional<std::string> email,
                          std::function<void(std::optional<std::string>)> finished) {
    Task::run<FeatureRequest>(
        [client = model_->client(), title = std::move(title), description = std::move(description),
         email = std::move(email)] { return client.add(title, description, email); },
        [model = model_, finished = std::move(finished)](Result<FeatureRequest> result) {
            if (!result.hasValue()) {
                if (finished)
                    finished(reasonOf(result.error()));
                return;
            }
            model->replace(result.value());
            model->changed();
            if (finished)
                finished(std::nullopt);
        });
}

} // namespace platform
