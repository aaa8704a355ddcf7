#include "customize/ShareEditorView.h"

namespace tallyfern {

using namespace platform;

View ShareEditorView::body(ViewContext&) const {
    return Text("Share");
}

} // namespace tallyfern
