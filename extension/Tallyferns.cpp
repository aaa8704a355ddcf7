#include "extension/Tallyferns.h"

#include "extension/CombinedCount.h"
#include "extension/SubscriberCount.h"
#include "extension/ViewCount.h"

namespace tallyfern {

std::vector<std::shared_ptr<const platform::Widget>> Tallyferns::body() const {
    return {std::make_shared<const SubscriberCount>(), std::make_shared<const ViewCount>(),
            std::make_shared<const CombinedCount>()};
}

} // namespace tallyfern
