// The app's entry point: the program with the window system.
#include "app/main/Program.h"
#include "platform/ui/window/AppHost.h"

int main(int argc, char** argv) {
    return tallyfern::runTallyfern(argc, argv, [](platform::RunningApplication& app) {
        platform::AppHost host(app.rootView());
        app.setRaiseWindow([&host] { host.window().raise(); });
        host.run();
        app.setRaiseWindow({});
        return 0;
    });
}
