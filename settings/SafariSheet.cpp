#include "settings/SafariSheet.h"

#include "app/SafariView.h"
#include "settings/FormLabel.h"

namespace tallyfern {

using namespace platform;

View SafariSheet::body(ViewContext& context) const {
    auto showingSheet = context.state("showingSheet", false);
    auto page = url;
    return Button(ButtonAction{text, [showingSheet] { showingSheet.set(!*showingSheet); }},
                  FormLabel{text, icon})
        .sheet(showingSheet.binding(), [page] { return View(SafariView{page}); });
}

} // namespace tallyfern
