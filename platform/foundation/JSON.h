#pragma once

#include "Data.h"
#include "Error.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// JSON values keep their members in the order they were written, so that encoders write keys
// in the order their types declare them.
using JSON = nlohmann::ordered_json;

class DecodingError : public Error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, std::vector<std::string> codingPath, std::string debugDescription,
                  std::string key = {});

    Kind kind() const { return kind_; }
    // For keyNotFound: the missing key.
    const std::string& key() const { return key_; }
    const std::vector<std::string>& codingPath() const { return codingPath_; }
    const std::string& debugDescription() const { return debugDescription_; }
    std::string codingPathText() const; // "items/0/statistics"

    std::string domain() const override { return "DecodingError"; }
    int code() const override { return kind_ == Kind::dataCorrupted ? 4864 : 4865; }
    std::string localizedDescription() const override;
    std::string description() const override;

private:
    Kind kind_;
    std::vector<std::string> codingPath_;
    std::string debugDescription_;
    std::string key_;
};

// A value that cannot be written as it stands.
class EncodingError : public Error {
public:
    EncodingError(std::vector<std::string> codingPath, std::string debugDescription);

    const std::vector<std::string>& codingPath() const { return codingPath_; }
    const std::string& debugDescription() const { return debugDescription_; }
    std::string codingPathText() const;

    std::string domain() const override { return "EncodingError"; }
    int code() const override { return 4866; }
    std::string localizedDescription() const override;
    std::string description() const override;

private:
    std::vector<std::string> codingPath_;
    std::string debugDescription_;
};

// The deepest nesting of arrays and objects that JSON may have here, far above any document the
// system writes. Copying, comparing and writing a value recurse once per level, so a deeper one
// from outside could exhaust the stack.
inline constexpr std::size_t maximumJSONDepth = 100;

// Parses bytes as JSON. Malformed or empty input, text that is not well-formed UTF-8 (or escapes an
// unpaired surrogate) and nesting deeper than maximumJSONDepth are dataCorrupted errors, found
// before any value is built.
JSON parseJSON(const Data& data);
// Writes the compact form. Throws EncodingError for what parseJSON would refuse or could not give
// back unchanged: text that is not well-formed UTF-8, a number that is not finite, nesting deeper
// than maximumJSONDepth. Nothing is ever replaced.
Data encodeJSON(const JSON& value);

// Reads one JSON object member by member, reporting failures with their coding path the way
// keyed decoding containers do.
class KeyedDecoder {
public:
    // Fails with typeMismatch when value is not an object.
    KeyedDecoder(const JSON& value, std::vector<std::string> codingPath = {});

    bool contains(const std::string& key) const;
    std::string decodeString(const std::string& key) const;
    bool decodeBool(const std::string& key) const;
    std::int64_t decodeInt64(const std::string& key) const;
    double decodeDouble(const std::string& key) const;
    const JSON& decodeValue(const std::string& key) const; // present and not null
    KeyedDecoder nested(const std::string& key) const;

    // Forgiving forms: absent on any failure.
    std::optional<std::string> stringIfPossible(const std::string& key) const;
    std::optional<bool> boolIfPossible(const std::string& key) const;

    const std::vector<std::string>& codingPath() const { return path_; }
    std::vector<std::string> pathTo(const std::string& key) const;

private:
    const JSON& member(const std::string& key) const;
    [[noreturn]] void typeMismatch(const std::string& key, const char* expected) const;

    const JSON& object_;
    std::vector<std::string> path_;
};

// Reads a JSON array element by element.
class UnkeyedDecoder {
public:
    UnkeyedDecoder(const JSON& value, std::vector<std::string> codingPath = {});
    std::size_t count() const { return array_.size(); }
    const JSON& at(std::size_t index) const { return array_.at(index); }
    std::vector<std::string> pathTo(std::size_t index) const;

private:
    const JSON& array_;
    std::vector<std::string> path_;
};

} // namespace platform
