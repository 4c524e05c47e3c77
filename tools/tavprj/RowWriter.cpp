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
    void list(std::string_view, const std::vector<std::string_view>& values) override {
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
    void list(std::string_view name, const std::vector<std::string_view>& values) override {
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
    // at most six bytes each. Runs that need none are copied whole, straight into the buffer.
    void quoted(std::string_view value) {
        char* out = m_out.room(6 * value.size() + 2);
        *out++ = '"';
        while (!value.empty()) {
            const size_t clean = CleanLength(value);
            std::memcpy(out, value.data(), clean);
            out += clean;
            if (clean == value.size())
                break;
            out = escape(out, static_cast<unsigned char>(value[clean]));
            value.remove_prefix(clean + 1);
        }
        *out++ = '"';
        m_out.commit(out);
    }
    /// How many bytes at the start of `value` need no escape. Words at a time; a text's last bytes are
    /// tested as its last word, which overlaps bytes found clean already.
    static size_t CleanLength(std::string_view value) {
        const char* in = value.data();
        const size_t size = value.size();
        if (size >= 8) {
            size_t at = 0;
            for (; at + 8 <= size; at += 8)
                if (NeedsEscapeIn<uint64_t>(in + at))
                    return at + CleanBytes(in + at, 8);
            if (at == size || !NeedsEscapeIn<uint64_t>(in + size - 8))
                return size;
            return at + CleanBytes(in + at, size - at);
        }
        if (size >= 4 && !NeedsEscapeIn<uint32_t>(in) && !NeedsEscapeIn<uint32_t>(in + size - 4))
            return size;
        return CleanBytes(in, size);
    }
    static size_t CleanBytes(const char* in, size_t size) {
        size_t at = 0;
        while (at < size && !kNeedsEscape[static_cast<unsigned char>(in[at])])
            ++at;
        return at;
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

    // Whether one byte of a word is below 0x20, a quote or a backslash (the zero-byte test of "Bit
    // Twiddling Hacks" on the word and on its differences from '"' and '\\').
    template <typename Word> static bool NeedsEscapeIn(const char* bytes) {
        constexpr Word kOnes = static_cast<Word>(0x0101010101010101ULL);
        constexpr Word kHighs = static_cast<Word>(0x8080808080808080ULL);
        Word word;
        std::memcpy(&word, bytes, sizeof word);
        auto hasZero = [](Word v) { return static_cast<Word>((v - kOnes) & ~v & kHighs); };
        const Word control = static_cast<Word>((word - kOnes * 0x20) & ~word & kHighs);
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
