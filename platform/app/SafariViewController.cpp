#include "platform/app/SafariViewController.h"

#include "platform/app/UIApplication.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Stacks.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// The bar at the top: "Done" at the leading end, the page's host in the middle.
View browserBar(const URL& url, std::function<void()> done) {
    std::string host = url.host().empty() ? url.absoluteString() : url.host();
    return ZStack({
                      Text(host)
                          .font(Font::system(15, Font::Weight::semibold))
                          .lineLimit(1)
                          .padding(Edge::Set::horizontal, 80),
                      HStack({
                          Button("Done", std::move(done)).font(Font::system(17, Font::Weight::semibold)),
                          Spacer(),
                      }),
                  })
        .padding(Edge::Set::horizontal, Metrics::navigationBarContentInset)
        .frame({.height = Metrics::navigationBarHeight, .maxWidth = infinity})
        .background(View(UIColor::secondarySystemBackground()));
}

} // namespace

View SafariViewController::body(ViewContext& context) const {
    URL page = url;
    auto dismiss = context.environment().dismiss;
    auto openPage = [page] { UIApplication::shared().open(page); };
    return VStack(
               HorizontalAlignment::center, 0,
               {
                   browserBar(page, dismiss),
                   Spacer(),
                   VStack(HorizontalAlignment::center, 12,
                          {
                              Text("Opened in your browser").font(Font::headline()),
                              Text(page.absoluteString())
                                  .font(Font::footnote())
                                  .foregroundStyle(UIColor::secondaryLabel())
                                  .multilineTextAlignment(TextAlignment::center)
                                  .lineLimit(3),
                              Button("Open in Browser", openPage).buttonStyle(ButtonStyle::borderedProminent),
                          })
                       .padding(Edge::Set::horizontal, 32),
                   Spacer(),
               })
        .frame({.maxWidth = infinity, .maxHeight = infinity})
        .background(View(UIColor::systemBackground()))
        // The browser's controls keep its own blue, whatever the app's accent colour.
        .tint(Color(UIColor::systemBlue()))
        .onAppear(openPage)
        .accessibilityIdentifier("SafariView");
}

} // namespace platform
