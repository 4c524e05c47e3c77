// The output of tavprj: rows of named fields, as tab-separated lines or as one JSON array of objects.
// Every text is UTF-8; nothing else reaches the output.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Writes rows to a descriptor through one buffer. Field names matter only to JSON (plain words that
/// need no escape); the tab-separated form keeps the order in which fields are given.
class RowWriter {
public:
    virtual ~RowWriter() = default;

    virtual void beginRow() = 0;
    virtual void endRow() = 0;
    /// A text; nothing is JSON null and an empty field. (By reference: a list makes millions of calls.)
    virtual void text(std::string_view name, const std::optional<std::string_view>& value) = 0;
    virtual void number(std::string_view name, uint64_t value) = 0;
    /// Yes or no; nothing when it was not asked.
    virtual void flag(std::string_view name, std::optional<bool> value) = 0;
    /// A JSON array; joined by "," in the tab-separated form.
    virtual void list(std::string_view name, const std::vector<std::string_view>& values) = 0;
    /// False once a write failed: the rest of the list would be lost.
    virtual bool writable() const = 0;
    /// Ends the output. False when something could not be written (the reason is in errno).
    virtual bool finish() = 0;
};

/// Tab-separated lines: a backslash, tab, line feed and carriage return inside a field are written as
/// "\\", "\t", "\n" and "\r", so every row is one line.
std::unique_ptr<RowWriter> MakeTabWriter(int fd);
/// One JSON array with an object per row.
std::unique_ptr<RowWriter> MakeJsonWriter(int fd);
