#include "JSON.h"

#include "UTF8.h"
#include "platform/foundation/HexDigit.h"

#include <cmath>
#include <functional>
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

[[noreturn]] void corrupted(const std::string& why) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, {}, "The given data was not valid JSON: " + why);
}

std::optional<unsigned> hexQuad(const Data& data, std::size_t at) {
    if (data.size() < at + 4)
        return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        int digit = hexDigitValue(static_cast<unsigned char>(data[i]));
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

// At a "\u" escape at index: how many bytes past the backslash it covers, a surrogate pair being one
// character. A malformed escape is left to the parser.
std::size_t escapeLength(const Data& data, std::size_t index) {
    auto unit = hexQuad(data, index + 2);
    if (!unit)
        return 1;
    if (*unit >= 0xDC00 && *unit <= 0xDFFF)
        corrupted("the text at byte " + std::to_string(index) + " escapes an unpaired surrogate.");
    if (*unit < 0xD800 || *unit > 0xDBFF)
        return 5;
    bool paired = data.size() >= index + 8 && data.compare(index + 6, 2, "\\u") == 0;
    auto low = paired ? hexQuad(data, index + 8) : std::nullopt;
    if (!low || *low < 0xDC00 || *low > 0xDFFF)
        corrupted("the text at byte " + std::to_string(index) + " escapes an unpaired surrogate.");
    return 11;
}

// One linear pass before parsing, so that nothing is built from input the system refuses: the
// parser itself would accept any depth, and every later copy of the value would recurse as deep.
void checkBeforeParsing(const Data& data) {
    if (auto invalid = firstInvalidUTF8(data))
        corrupted("the text at byte " + std::to_string(*invalid) + " is not well-formed UTF-8.");
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t index = 0; index < data.size(); ++index) {
        char c = data[index];
        if (inString) {
            if (c == '"')
                inString = false;
            else if (c == '\\')
                index += index + 1 < data.size() && data[index + 1] == 'u' ? escapeLength(data, index) : 1;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maximumJSONDepth)
                corrupted("it is nested more than " + std::to_string(maximumJSONDepth) + " levels deep.");
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

void checkScalar(const JSON& value, const std::function<std::vector<std::string>()>& path) {
    if (value.is_string()) {
        if (auto invalid = firstInvalidUTF8(value.get_ref<const std::string&>()))
            throw EncodingError(path(), "The text at byte " + std::to_string(*invalid) +
                                            " is not well-formed UTF-8.");
    } else if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        throw EncodingError(path(), "Unable to encode the non-finite number " +
                                        std::to_string(value.get<double>()) + " in JSON.");
    }
}

// Walks the value without recursion, so that even a value too deep to write is refused safely.
void checkEncodable(const JSON& root) {
    checkScalar(root, [] { return std::vector<std::string>(); });
    if (!root.is_structured())
        return;
    struct Frame {
        const JSON* container;
        JSON::const_iterator next;
        std::size_t index;
    };
    std::vector<Frame> frames{{&root, root.cbegin(), 0}};
    std::vector<std::string> path; // of the innermost open container
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next == frame.container->cend()) {
            frames.pop_back();
            if (!frames.empty())
                path.pop_back();
            continue;
        }
        auto it = frame.next++;
        std::size_t index = frame.index++;
        bool inObject = frame.container->is_object();
        auto component = [&] { return inObject ? it.key() : "Index " + std::to_string(index); };
        auto here = [&] {
            auto at = path;
            at.push_back(component());
            return at;
        };
        if (inObject) {
            if (auto invalid = firstInvalidUTF8(it.key()))
                throw EncodingError(here(), "The key's text at byte " + std::to_string(*invalid) +
                                                " is not well-formed UTF-8.");
        }
        const JSON& element = *it;
        if (!element.is_structured()) {
            checkScalar(element, here);
            continue;
        }
        if (frames.size() + 1 > maximumJSONDepth)
            throw EncodingError(here(), "The value is nested more than " + std::to_string(maximumJSONDepth) +
                                            " levels deep.");
        path.push_back(component());
        frames.push_back({&element, element.cbegin(), 0});
    }
}

} // namespace

EncodingError::EncodingError(std::vector<std::string> codingPath, std::string debugDescription)
    : codingPath_(std::move(codingPath)), debugDescription_(std::move(debugDescription)) {}

std::string EncodingError::codingPathText() const {
    return joinPath(codingPath_);
}

std::string EncodingError::localizedDescription() const {
    return "The data couldn\u2019t be written because it isn\u2019t in the correct format.";
}

std::string EncodingError::description() const {
    return "EncodingError.invalidValue(codingPath: [" + codingPathText() + "], debugDescription: \"" +
           debugDescription_ + "\")";
}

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
    checkBeforeParsing(data);
    try {
        return JSON::parse(data);
    } catch (const JSON::exception& e) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            data.empty() ? "The given data was not valid JSON: it is empty."
                                         : "The given data was not valid JSON.");
    }
}

Data encodeJSON(const JSON& value) {
    checkEncodable(value);
    return value.dump();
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
