#include "NotificationRequest.h"

namespace platform {

JSON NotificationContent::encode() const {
    JSON value = JSON::object();
    value["title"] = title;
    value["body"] = body;
    value["sound"] = sound ? JSON(sound->name) : JSON(nullptr);
    value["userInfo"] = userInfo.is_object() ? userInfo : JSON::object();
    return value;
}

NotificationContent NotificationContent::decode(const JSON& value,
                                                const std::vector<std::string>& codingPath) {
    KeyedDecoder decoder(value, codingPath);
    NotificationContent content;
    content.title = decoder.decodeString("title");
    content.body = decoder.decodeString("body");
    if (auto sound = decoder.stringIfPossible("sound"))
        content.sound = NotificationSound{*sound};
    if (decoder.contains("userInfo")) {
        const JSON& userInfo = decoder.decodeValue("userInfo");
        if (!userInfo.is_object())
            throw DecodingError(DecodingError::Kind::typeMismatch, decoder.pathTo("userInfo"),
                                "Expected to decode a dictionary but found another value instead.");
        content.userInfo = userInfo;
    }
    return content;
}

JSON NotificationRequest::encode() const {
    JSON value = JSON::object();
    value["identifier"] = identifier;
    value["content"] = content.encode();
    return value;
}

NotificationRequest NotificationRequest::decode(const JSON& value,
                                                const std::vector<std::string>& codingPath) {
    KeyedDecoder decoder(value, codingPath);
    return {decoder.decodeString("identifier"),
            NotificationContent::decode(decoder.decodeValue("content"), decoder.pathTo("content"))};
}

JSON UserNotification::encode() const {
    JSON value = JSON::object();
    value["date"] = date.timeIntervalSince1970;
    value["request"] = request.encode();
    return value;
}

UserNotification UserNotification::decode(const JSON& value, const std::vector<std::string>& codingPath) {
    KeyedDecoder decoder(value, codingPath);
    return {Date{decoder.decodeDouble("date")},
            NotificationRequest::decode(decoder.decodeValue("request"), decoder.pathTo("request"))};
}

JSON NotificationResponse::encode() const {
    JSON value = JSON::object();
    value["actionIdentifier"] = actionIdentifier;
    value["notification"] = notification.encode();
    return value;
}

NotificationResponse NotificationResponse::decode(const JSON& value,
                                                  const std::vector<std::string>& codingPath) {
    KeyedDecoder decoder(value, codingPath);
    return {decoder.decodeString("actionIdentifier"),
            UserNotification::decode(decoder.decodeValue("notification"), decoder.pathTo("notification"))};
}

std::optional<NotificationResponse>
NotificationResponse::fromLaunchArguments(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != launchArgument)
            continue;
        try {
            return decode(parseJSON(arguments[i + 1]));
        } catch (const DecodingError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace platform
