// Tab-separated and JSON rows.
#include "RowWriter.h"

#include "OutputBuffer.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>

bool OutputBuffer::flush() {
    std::string_view rest(m_buffer.data(), m_used);
    while (m_error == 0 && !rest.empty()) {
        ssize_t written = ::write(m_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            m_error = written < 0 ? errno : EIO;
        else
            rest.remove_prefix(static_cast<size_t>(written));
    }
    m_used = 0;
    errno = m_error;
    return m_error == 0;
}

void OutputBuffer::makeRoom(size_t size) {
    flush();
    if (size > m_buffer.size())
        m_buffer.resize(size);
}

namespace {

void AppendNumber(OutputBuffer& out, uint64_t value) {
    constexpr size_t kDigits = 20;
    char* at = out.room(kDigits);
    out.commit(std::to_chars(at, at + kDigits, value).ptr);
}

class TabWriter : public RowWriter {
public:
    explicit TabWriter(int fd) : m_out(fd) {}

    void beginRow() override { m_first = true; }
    void endRow() override { m_out.append('\n'); }
    void text(std::string_view, const std::optional<std::string_view>& value) override {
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
    bool writable() const override { return m_out.ok(); }
    bool finish() override { return m_out.flush(); }

private:
    void separate() {
        if (!m_first)
            m_out.append('\t');
        m_first = false;
    }
    void escaped(std::string_view value) {
        // The letter after the backslash for the four bytes that are escaped.
        static constexpr std::array<char, 256> kEscapes = [] {
            std::array<char, 256> letters{};
            letters['\\'] = '\\';
            letters['\t'] = 't';
            letters['\n'] = 'n';
            letters['\r'] = 'r';
            return letters;
        }();
        char* out = m_out.room(2 * value.size());
        for (char c : value) {
            if (const char letter = kEscapes[static_cast<unsigned char>(c)]) {
                *out++ = '\\';
                *out++ = letter;
            } else {
                *out++ = c;
            }
        }
        m_out.commit(out);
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
    void text(std::string_view name, const std::optional<std::string_view>& value) override {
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
    bool writable() const override { return m_out.ok(); }
    bool finish() override {
        m_out.append(m_rows == 0 ? "]\n" : "\n]\n");
        return m_out.flush();
    }

private:
    void key(std::string_view name) {
        char* out = m_out.room(name.size() + 4);
        if (!m_first)
            *out++ = ',';
        m_first = false;
        *out++ = '"';
        std::memcpy(out, name.data(), name.size());
        out += name.size();
        *out++ = '"';
        *out++ = ':';
        m_out.commit(out);
    }
    // The texts are UTF-8 already; only quotes, backslashes and control characters need escapes, of
    // at most six bytes each. Written straight into the buffer.
    void quoted(std::string_view value) {
        char* out = m_out.room(6 * value.size() + 2);
        *out++ = '"';
        const char* in = value.data();
        const size_t size = value.size();
        for (size_t i = 0; i < size;) {
            // Eight bytes at a time while none of them needs an escape: most texts have none.
            if (i + 8 <= size && !NeedsEscapeIn(in + i)) {
                std::memcpy(out, in + i, 8);
                out += 8;
                i += 8;
                continue;
            }
            // The rest of a longer text as its last eight bytes: those before i were copied unchanged
            // when none of the eight needs an escape.
            if (i + 8 > size && size >= 8 && !NeedsEscapeIn(in + size - 8)) {
                std::memcpy(out - (i + 8 - size), in + size - 8, 8);
                out += size - i;
                break;
            }
            const unsigned char c = static_cast<unsigned char>(in[i++]);
            if (kNeedsEscape[c])
                out = escape(out, c);
            else
                *out++ = static_cast<char>(c);
        }
        *out++ = '"';
        m_out.commit(out);
    }
    static char* escape(char* out, unsigned char c) {
        static constexpr char kHex[] = "0123456789abcdef";
        *out++ = '\\';
        switch (c) {
        case '"':
        case '\\':
            *out++ = static_cast<char>(c);
            break;
        case '\n':
            *out++ = 'n';
            break;
        case '\t':
            *out++ = 't';
            break;
        case '\r':
            *out++ = 'r';
            break;
        default:
            std::memcpy(out, "u00", 3);
            out += 3;
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xF];
        }
        return out;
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
