// The hash of tavprj's maps keyed by text, so that a lookup takes a view and copies nothing.
#pragma once

#include <functional>
#include <string_view>

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
