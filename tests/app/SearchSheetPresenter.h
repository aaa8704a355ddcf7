#pragma once

#include "app/ChannelSearchView.h"
#include "app/ViewModel.h"
#include "platform/ui/Views.h"

#include <memory>
#include <vector>

namespace tftest {

// The channel list's part in the search: a screen that presents the sheet from "Open Search" and
// keeps the entries it was handed.
struct SearchSheetPresenter {
    std::shared_ptr<tallyfern::ViewModel> model;
    std::shared_ptr<std::vector<tallyfern::YouTubeChannel>> added;

    platform::View body(platform::ViewContext& context) const {
        using namespace platform;
        auto shown = context.state("shown", false);
        return VStack({View(Text("Followed channels")),
                       View(Button("Open Search", [shown] { shown.set(true); }))})
            .frame({.maxWidth = infinity, .maxHeight = infinity})
            .sheet(shown.binding(), [model = model, added = added] {
                return View(tallyfern::ChannelSearchView{
                    model, [added](const tallyfern::YouTubeChannel& entry) { added->push_back(entry); }});
            });
    }
};

} // namespace tftest
