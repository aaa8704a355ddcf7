#include "widgets/AsyncImageView.h"

#include "platform/ui/AsyncImage.h"

namespace tallyfern {

using namespace platform;

View AsyncImageView::body() const {
    return AsyncImage(url, 1,
                      [](const AsyncImagePhase& phase) -> View {
                          switch (phase.kind()) {
                          case AsyncImagePhase::Kind::success:
                              return Image(*phase.image()).resizable().aspectRatio(ContentMode::fill);
                          case AsyncImagePhase::Kind::failure:
                              return Image::systemName("exclamationmark.triangle")
                                  .resizable()
                                  .aspectRatio(ContentMode::fit);
                          case AsyncImagePhase::Kind::empty:
                              break;
                          }
                          return ProgressView().scaleEffect(1.5);
                      })
        .accessibilityIdentifier("asyncImage");
}

} // namespace tallyfern
