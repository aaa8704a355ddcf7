// The other process of the notification tests. "post" adds a notification through the centre of
// this process, as the widget extension does; started with a notification response, it plays the
// app and sends its arguments to the test's collector socket.
#include "platform/foundation/Bundle.h"
#include "platform/notifications/LocalSocket.h"
#include "platform/notifications/NotificationError.h"
#include "platform/notifications/NotificationRequest.h"
#include "platform/notifications/UserNotificationCenter.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

int playApp(const std::vector<std::string>& arguments) {
    const char* collector = std::getenv("NOTIFICATION_TEST_COLLECTOR");
    if (!collector)
        return 2;
    platform::JSON message = {{"arguments", arguments}};
    platform::exchangeLocalMessage(collector, message, std::chrono::seconds(10));
    return 0;
}

int post(const std::vector<std::string>& arguments) {
    if (arguments.size() != 7)
        return 2;
    platform::Bundle::setMain(arguments[2]);
    platform::NotificationRequest request;
    request.identifier = arguments[3];
    request.content.title = arguments[4];
    request.content.body = arguments[5];
    request.content.sound = platform::NotificationSound::defaultSound();
    request.content.userInfo = platform::parseJSON(arguments[6]);
    try {
        platform::UserNotificationCenter::current().add(request);
        std::cout << "delivered\n";
        return 0;
    } catch (const platform::Error& error) {
        std::cout << error.localizedDescription() << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    if (arguments.size() > 1 && arguments[1] == platform::NotificationResponse::launchArgument)
        return playApp(arguments);
    if (arguments.size() > 1 && arguments[1] == "post")
        return post(arguments);
    return 2;
}
