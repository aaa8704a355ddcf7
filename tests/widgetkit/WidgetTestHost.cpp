// The widget host of the cross-process tests: the shelf bundle behind the generic program. "watch"
// runs the host and prints a line for every picture it shows, so that a test can follow it.
#include "platform/foundation/Bundle.h"
#include "platform/notifications/desktop/NotificationPoster.h"
#include "platform/widgetkit/WidgetHostProcess.h"
#include "tests/widgetkit/ShelfBundle.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    platform::Bundle::setMain(TF_EXTENSION_BUNDLE);
    auto probe = std::make_shared<tftest::ShelfProbe>();
    if (const char* log = std::getenv("WIDGETKIT_TEST_LOG"))
        probe->log = log;
    if (const char* policy = std::getenv("WIDGETKIT_TEST_POLICY"); policy && std::string(policy) == "never")
        probe->policy = [](platform::Date) { return platform::TimelineReloadPolicy::never(); };
    tftest::ShelfBundle bundle(probe);
    platform::WidgetHostSupport support;
    support.startNotificationPoster = [] {
        return std::shared_ptr<void>(platform::NotificationPoster::start());
    };
    if (argc >= 2 && std::string(argv[1]) == "watch") {
        platform::WidgetHost::Options options;
        options.report = [](const std::string& message) { std::cerr << message << "\n"; };
        options.shown = [](const platform::PlacedWidget& widget, const platform::View&,
                           const platform::RenderOptions&) {
            std::cout << "shown " << widget.identifier << std::endl;
        };
        platform::WidgetHost host(bundle, options);
        platform::WidgetHostProcess::Options run;
        run.report = options.report;
        run.startNotificationPoster = support.startNotificationPoster;
        return platform::WidgetHostProcess::run(host, run);
    }
    return platform::widgetBundleMain(bundle, argc, argv, support);
}
