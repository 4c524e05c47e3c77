// Numbered messages: a (category, number) key names a line of a text of the outside text library.
// The key table maps every key the program uses; an unknown key or a missing text gives the fallback
// text, so a caller always has something to show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// One row of the key table.
struct MessageKeyRow {
    int textNumber; ///< -1 ends the table
    int line;
    int category;
    uint32_t number;
    const char* initialText; ///< shown as it stands when asked for without arguments; null for most rows
};

/// Text of the fallback row, for unknown keys and missing texts.
inline constexpr const char* kMissingMessageText = "So was Dummes, kein Text :-(";

/// The rows of the key table: the fallback row first, the end row last.
std::span<const MessageKeyRow> MessageKeyRows();

/// The key table with its cached texts.
class MessageKeyTable {
public:
    /// Fetches line `line` of text `textNumber` with an argument text into at most `size - 1` characters.
    using TextSource = std::function<std::string(int textNumber, int line, size_t size, std::string_view argumentText)>;

    /// A table that fetches its texts from `source` (the text library's ll_getTextZeile by default).
    explicit MessageKeyTable(TextSource source = {});

    /// The text of a key without arguments; fetched once and then kept.
    std::string text(int category, uint32_t number);
    /// The text of a key with arguments: one text in which "#" separates the single arguments.
    std::string text(int category, uint32_t number, std::string_view arguments);

    /// The argument text the text library expects: a blank, then every "#"-separated argument
    /// followed by the character 0x1E.
    static std::string ArgumentText(std::string_view arguments);

private:
    size_t rowOf(int category, uint32_t number) const;
    std::string fetch(size_t row, std::string_view argumentText) const;

    TextSource m_source;
    std::unordered_map<uint64_t, size_t> m_index;
    std::mutex m_mutex;
    std::vector<std::optional<std::string>> m_cache;
};

/// The process-wide table's text of a key without arguments.
std::string GetMessageText(int category, uint32_t number);
/// The process-wide table's text of a key with "#"-separated arguments.
std::string GetMessageText(int category, uint32_t number, std::string_view arguments);
