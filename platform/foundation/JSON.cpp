#include "JSON.h"

#include <limits>

namespace platform {

namespace {

const char* typeName(const JSON& value) {
    switch (value.type()) {
    case JSON::value_t::null:
        return "null";
    case JSON::value_t::object:
        return "a dictionary";
    case JSON::value_t::array:
        return "an array";
    case JSON::value_t::string:
        return "a string";
    case JSON::value_t::boolean:
        return "a boolean";
    case JSON::value_t::number_integer:
    case JSON::value_t::number_unsigned:
    case JSON::value_t::number_float:
        return "a number";
    default:
        return "a value";
    }
}

std::string joinPath(const std::vector<std::string>& path) {
    std::string text;
    for (const auto& component : path)
        text += (text.empty() ? "" : "/") + component;
    return text;
}

} // namespace

DecodingError::DecodingError(Kind kind, std::vector<std::string> codingPath, std::string debugDescription,
                             std::string key)
    : kind_(kind), codingPath_(std::move(codingPath)), debugDescription_(std::move(debugDescription)),
      key_(std::move(key)) {}

std::string DecodingError::codingPathText() const {
    return joinPath(codingPath_);
}

std::string DecodingError::localizedDescription() const {
    if (kind_ == Kind::dataCorrupted)
        return "The data couldn\u2019t be read because it isn\u2019t in the correct format.";
    return "The data couldn\u2019t be read because it is missing.";
}

std::string DecodingError::description() const {
    static const char* names[] = {"typeMismatch", "valueNotFound", "keyNotFound", "dataCorrupted"};
    std::string text = std::string("DecodingError.") + names[static_cast<int>(kind_)] + "(";
    if (kind_ == Kind::keyNotFound)
        text += "\"" + key_ + "\", ";
    return text + "codingPath: [" + codingPathText() + "], debugDescription: \"" + debugDescription_ + "\")";
}

JSON parseJSON(const Data& data) {
    try {
        return JSON::parse(data);
    } catch (const JSON::exception& e) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            data.empty() ? "The given data was not valid JSON: it is empty."
                                         : "The given data was not valid JSON.");
    }
}

Data encodeJSON(const JSON& value) {
    return value.dump(-1, ' ', false, JSON::error_handler_t::replace);
}

KeyedDecoder::KeyedDecoder(const JSON& value, std::vector<std::string> codingPath)
    : object_(value), path_(std::move(codingPath)) {
    if (!object_.is_object())
        throw DecodingError(DecodingError::Kind::typeMismatch, path_,
                            std::string("Expected to decode a dictionary but found ") + typeName(object_) +
                                " instead.");
}

std::vector<std::string> KeyedDecoder::pathTo(const std::string& key) const {
    auto path = path_;
    path.push_back(key);
    return path;
}

bool KeyedDecoder::contains(const std::string& key) const {
    return object_.contains(key);
}

const JSON& KeyedDecoder::member(const std::string& key) const {
    auto it = object_.find(key);
    if (it == object_.end())
        throw DecodingError(DecodingError::Kind::keyNotFound, path_,
                            "No value associated with key \"" + key + "\".", key);
    return *it;
}

void KeyedDecoder::typeMismatch(const std::string& key, const char* expected) const {
    const JSON& value = member(key);
    if (value.is_null())
        throw DecodingError(DecodingError::Kind::valueNotFound, pathTo(key),
                            std::string("Expected ") + expected + " value but found null instead.");
    throw DecodingError(DecodingError::Kind::typeMismatch, pathTo(key),
                        std::string("Expected to decode ") + expected + " but found " + typeName(value) +
                            " instead.");
}

std::string KeyedDecoder::decodeString(const std::string& key) const {
    const JSON& value = member(key);
    if (!value.is_string())
        typeMismatch(key, "String");
    return value.get<std::string>();
}

bool KeyedDecoder::decodeBool(const std::string& key) const {
    const JSON& value = member(key);
    if (!value.is_boolean())
        typeMismatch(key, "Bool");
    return value.get<bool>();
}

std::int64_t KeyedDecoder::decodeInt64(const std::string& key) const {
    const JSON& value = member(key);
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max())
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    if (value.is_number_float()) {
        double number = value.get<double>();
        if (number == static_cast<double>(static_cast<std::int64_t>(number)) && number >= -9.2e18 &&
            number <= 9.2e18)
            return static_cast<std::int64_t>(number);
    }
    typeMismatch(key, "Int64");
}

double KeyedDecoder::decodeDouble(const std::string& key) const {
    const JSON& value = member(key);
    if (!value.is_number())
        typeMismatch(key, "Double");
    return value.get<double>();
}

const JSON& KeyedDecoder::decodeValue(const std::string& key) const {
    const JSON& value = member(key);
    if (value.is_null())
        throw DecodingError(DecodingError::Kind::valueNotFound, pathTo(key),
                            "Expected a value but found null instead.");
    return value;
}

KeyedDecoder KeyedDecoder::nested(const std::string& key) const {
    return KeyedDecoder(member(key), pathTo(key));
}

std::optional<std::string> KeyedDecoder::stringIfPossible(const std::string& key) const {
    auto it = object_.find(key);
    if (it == object_.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::optional<bool> KeyedDecoder::boolIfPossible(const std::string& key) const {
    auto it = object_.find(key);
    if (it == object_.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

UnkeyedDecoder::UnkeyedDecoder(const JSON& value, std::vector<std::string> codingPath)
    : array_(value), path_(std::move(codingPath)) {
    if (!array_.is_array())
        throw DecodingError(DecodingError::Kind::typeMismatch, path_,
                            std::string("Expected to decode an array but found ") + typeName(array_) +
                                " instead.");
}

std::vector<std::string> UnkeyedDecoder::pathTo(std::size_t index) const {
    auto path = path_;
    path.push_back("Index " + std::to_string(index));
    return path;
}

} // namespace platform
