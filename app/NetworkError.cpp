#include "app/NetworkError.h"

#include "app/FilledLabel.h"

namespace tallyfern {

using namespace platform;

View NetworkError::body() const {
    return VStack({
        View(Text("Network error. Please try again.")),
        View(Button(ButtonAction{"retry", retryHandler}, FilledLabel{"Try Again"})).padding(Edge::top, 16),
    });
}

} // namespace tallyfern
