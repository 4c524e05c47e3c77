// A small JSON reader and string quoting, enough for the browser's debugging protocol.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskadel {

/// One parsed JSON value; strings are UTF-8.
struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    /// The member of that name, or null when this is no object or lacks it.
    const JsonValue* member(std::string_view name) const;
    /// The member's text when it is a string.
    std::optional<std::string> memberText(std::string_view name) const;
};

/// Parses a whole JSON text; nothing when it is malformed or nested deeper than 64 levels.
std::optional<JsonValue> ParseJson(std::string_view text);

/// The text as a JSON string literal, quotes included.
std::string JsonQuoted(std::string_view utf8);

} // namespace veskadel
