// Tab-separated and JSON rows.
#include "RowWriter.h"

#include "OutputBuffer.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>

bool OutputBuffer::flush() {
    std::string_view rest = m_text;
    while (m_error == 0 && !rest.empty()) {
        ssize_t written = ::write(m_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            m_error = written < 0 ? errno : EIO;
        else
            rest.remove_prefix(static_cast<size_t>(written));
    }
    m_text.clear();
    errno = m_error;
    return m_error == 0;
}

namespace {

void AppendNumber(OutputBuffer& out, uint64_t value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(std::string_view(digits, static_cast<size_t>(end - digits)));
}

class TabWriter : public RowWriter {
public:
    explicit TabWriter(int fd) : m_out(fd) {}

    void beginRow() override { m_first = true; }
    void endRow() override { m_out.append('\n'); }
    void text(std::string_view, std::optional<std::string_view> value) override {
        separate();
        if (value)
            escaped(*value);
    }
    void number(std::string_view, uint64_t value) override {
        separate();
        AppendNumber(m_out, value);
    }
    void flag(std::string_view, std::optional<bool> value) override {
        separate();
        if (value)
            m_out.append(*value ? "yes" : "no");
    }
    void list(std::string_view, const std::vector<std::string>& values) override {
        separate();
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                m_out.append(',');
            escaped(values[i]);
        }
    }
    bool finish() override { return m_out.flush(); }

private:
    void separate() {
        if (!m_first)
            m_out.append('\t');
        m_first = false;
    }
    void escaped(std::string_view value) {
        size_t start = 0;
        for (size_t i = 0; i < value.size(); ++i) {
            const char* replacement = nullptr;
            switch (value[i]) {
            case '\\':
                replacement = "\\\\";
                break;
            case '\t':
                replacement = "\\t";
                break;
            case '\n':
                replacement = "\\n";
                break;
            case '\r':
                replacement = "\\r";
                break;
            default:
                continue;
            }
            m_out.append(value.substr(start, i - start));
            m_out.append(replacement);
            start = i + 1;
        }
        m_out.append(value.substr(start));
    }

    OutputBuffer m_out;
    bool m_first = true;
};

class JsonWriter : public RowWriter {
public:
    explicit JsonWriter(int fd) : m_out(fd) { m_out.append('['); }

    void beginRow() override {
        m_out.append(m_rows++ == 0 ? "\n{" : ",\n{");
        m_first = true;
    }
    void endRow() override { m_out.append('}'); }
    void text(std::string_view name, std::optional<std::string_view> value) override {
        key(name);
        if (value)
            quoted(*value);
        else
            m_out.append("null");
    }
    void number(std::string_view name, uint64_t value) override {
        key(name);
        AppendNumber(m_out, value);
    }
    void flag(std::string_view name, std::optional<bool> value) override {
        key(name);
        m_out.append(!value ? "null" : *value ? "true" : "false");
    }
    void list(std::string_view name, const std::vector<std::string>& values) override {
        key(name);
        m_out.append('[');
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                m_out.append(',');
            quoted(values[i]);
        }
        m_out.append(']');
    }
    bool finish() override {
        m_out.append(m_rows == 0 ? "]\n" : "\n]\n");
        return m_out.flush();
    }

private:
    void key(std::string_view name) {
        if (!m_first)
            m_out.append(',');
        m_first = false;
        quoted(name);
        m_out.append(':');
    }
    // The texts are UTF-8 already; only quotes, backslashes and control characters need escapes.
    void quoted(std::string_view value) {
        m_out.append('"');
        size_t start = 0;
        for (size_t i = 0; i < value.size(); ++i) {
            // Eight bytes at a time while none of them needs an escape: most texts have none.
            while (i + 8 <= value.size() && !NeedsEscapeIn(value.data() + i))
                i += 8;
            if (i >= value.size())
                break;
            const unsigned char c = static_cast<unsigned char>(value[i]);
            if (!kNeedsEscape[c])
                continue;
            m_out.append(value.substr(start, i - start));
            start = i + 1;
            escape(c);
        }
        m_out.append(value.substr(start));
        m_out.append('"');
    }
    void escape(unsigned char c) {
        static constexpr char kHex[] = "0123456789abcdef";
        switch (c) {
        case '"':
            m_out.append("\\\"");
            break;
        case '\\':
            m_out.append("\\\\");
            break;
        case '\n':
            m_out.append("\\n");
            break;
        case '\t':
            m_out.append("\\t");
            break;
        case '\r':
            m_out.append("\\r");
            break;
        default:
            m_out.append("\\u00");
            m_out.append(kHex[c >> 4]);
            m_out.append(kHex[c & 0xF]);
        }
    }

    // Whether one of eight bytes is below 0x20, a quote or a backslash (the zero-byte test of
    // "Bit Twiddling Hacks" on the word and on its differences from '"' and '\\').
    static bool NeedsEscapeIn(const char* bytes) {
        constexpr uint64_t kOnes = 0x0101010101010101ULL;
        constexpr uint64_t kHighs = 0x8080808080808080ULL;
        uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        auto hasZero = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
        const uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
        return (control | hasZero(word ^ (kOnes * '"')) | hasZero(word ^ (kOnes * '\\'))) != 0;
    }

    static constexpr std::array<bool, 256> kNeedsEscape = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 0x20; ++c)
            table[static_cast<size_t>(c)] = true;
        table['"'] = table['\\'] = true;
        return table;
    }();

    OutputBuffer m_out;
    size_t m_rows = 0;
    bool m_first = true;
};

} // namespace

std::unique_ptr<RowWriter> MakeTabWriter(int fd) {
    return std::make_unique<TabWriter>(fd);
}

std::unique_ptr<RowWriter> MakeJsonWriter(int fd) {
    return std::make_unique<JsonWriter>(fd);
}
