#include "RefreshFrequencies.h"

namespace tallyfern {

const std::array<RefreshFrequencies, 4>& RefreshFrequencies::allCases() {
    static const std::array<RefreshFrequencies, 4> cases{THIRTY_MIN, ONE_HR, SIX_HR, TWELVE_HR};
    return cases;
}

std::optional<RefreshFrequencies> RefreshFrequencies::initRawValue(double minutes) {
    for (const auto& frequency : allCases())
        if (frequency.rawValue() == minutes)
            return frequency;
    return std::nullopt;
}

std::string RefreshFrequencies::label() const {
    switch (minutes_) {
    case 30:
        return "30 Minutes";
    case 60:
        return "1 Hour";
    case 360:
        return "6 Hours";
    default:
        return "12 Hours";
    }
}

platform::JSON RefreshFrequencies::encode() const {
    return minutes_;
}

RefreshFrequencies RefreshFrequencies::decode(const platform::JSON& value) {
    using platform::DecodingError;
    if (!value.is_number())
        throw DecodingError(DecodingError::Kind::typeMismatch, {},
                            "Expected to decode Double but found another value instead.");
    auto frequency = initRawValue(value.get<double>());
    if (!frequency)
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            "Cannot initialize RefreshFrequencies from invalid Double value " + value.dump());
    return *frequency;
}

std::ostream& operator<<(std::ostream& out, const RefreshFrequencies& frequency) {
    return out << "RefreshFrequencies(" << frequency.rawValue() << ")";
}

} // namespace tallyfern
