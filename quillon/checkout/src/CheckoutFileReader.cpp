// Reading one item of a check-out information file.
#include "quillon/checkout/CheckoutFiles.h"

#include "platform/FileSystem.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr std::array<const char*, 8> kItemNames = {"[Host]",     "[Location]", "[Project]", "[User]",
                                                   "[Filename]", "[Date]",     "[Comment]", "[Computername]"};

// The lines of a file, streamed block by block, each with its line feed when it had one.
class LineReader {
public:
    explicit LineReader(platform::File& file) : m_file(file) {}

    std::optional<std::string> next() {
        std::string line;
        for (;;) {
            if (m_position == m_length && !fill())
                return line.empty() ? std::nullopt : std::optional<std::string>(line);
            const char* begin = m_block.data() + m_position;
            const char* end = m_block.data() + m_length;
            const char* feed = std::find(begin, end, '\n');
            if (feed != end) {
                line.append(begin, feed + 1);
                m_position += static_cast<size_t>(feed + 1 - begin);
                return line;
            }
            line.append(begin, end);
            m_position = m_length;
        }
    }

private:
    bool fill() {
        int64_t count = m_file.read(m_block.data(), m_block.size());
        m_position = 0;
        m_length = count > 0 ? static_cast<size_t>(count) : 0;
        return m_length > 0;
    }

    platform::File& m_file;
    std::array<char, 4096> m_block{};
    size_t m_position = 0;
    size_t m_length = 0;
};

void RemoveLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

} // namespace

int ReadCheckoutItem(std::string_view path, void*, std::string& value, int item) {
    value.clear();
    auto file = platform::File::open(path, platform::Access::Read, platform::ShareMode::ShareAll,
                                     platform::Disposition::OpenExisting);
    if (!file) {
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s\n\n%s", GetMessageText(3, 1, path).c_str(), reason.c_str());
        return 0;
    }
    if (item < 0 || item >= static_cast<int>(kItemNames.size()))
        return 0;
    const std::string_view name = kItemNames[static_cast<size_t>(item)];
    LineReader lines(*file);
    bool found = false;
    while (auto line = lines.next()) {
        if (found) {
            if (item != kItemComment) {
                RemoveLineEnd(*line);
                value = std::move(*line);
                return 1;
            }
            value += *line;
            continue;
        }
        found = line->find(name) != std::string::npos;
    }
    if (found)
        RemoveLineEnd(value);
    return found ? 1 : 0;
}
