// Reading the items of a check-out information file.
#include "quillon/checkout/CheckoutFiles.h"

#include "platform/FileSystem.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr std::array<const char*, kCheckoutItemCount> kItemNames = {
    "[Host]", "[Location]", "[Project]", "[User]", "[Filename]", "[Date]", "[Comment]", "[Computername]"};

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

// A check-out file opened to read; numbered message 3/1 as an error when it cannot be. Anyone may
// write the shared folder: a link planted there or a FIFO is refused, never read in the file's place.
std::optional<platform::File> OpenCheckoutFile(std::string_view path) {
    auto file = platform::File::openNoFollow(path, platform::Access::Read, platform::ShareMode::ShareAll);
    if (!file) {
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s\n\n%s", GetMessageText(3, 1, path).c_str(), reason.c_str());
    }
    return file;
}

// The items whose bits are set in `wanted`, in one pass over the lines: each item's first line holding
// its name marks it, the next line is its value, and for the comment every line after it. The pass ends
// at the last line it needs.
void ReadItems(platform::File& file, unsigned wanted, CheckoutItems& items) {
    unsigned pending = wanted; // wanted items whose value is still to come
    LineReader lines(file);
    while (pending != 0) {
        auto line = lines.next();
        if (!line)
            break;
        for (size_t item = 0; item < kItemNames.size(); ++item) {
            const unsigned bit = 1u << item;
            if (!(pending & bit))
                continue;
            if (!items.found[item]) {
                items.found[item] = line->find(kItemNames[item]) != std::string::npos;
            } else if (item == kItemComment) {
                items.values[item] += *line;
            } else {
                items.values[item] = *line;
                RemoveLineEnd(items.values[item]);
                pending &= ~bit;
            }
        }
    }
    if (items.found[kItemComment])
        RemoveLineEnd(items.values[kItemComment]);
}

} // namespace

int ReadCheckoutItem(std::string_view path, void*, std::string& value, int item) {
    value.clear();
    auto file = OpenCheckoutFile(path);
    if (!file || item < 0 || item >= static_cast<int>(kItemNames.size()))
        return 0;
    CheckoutItems items;
    ReadItems(*file, 1u << item, items);
    value = std::move(items.values[static_cast<size_t>(item)]);
    return items.found[static_cast<size_t>(item)] ? 1 : 0;
}

bool ReadCheckoutItems(std::string_view path, void*, CheckoutItems& items) {
    items = {};
    auto file = OpenCheckoutFile(path);
    if (!file)
        return false;
    ReadItems(*file, (1u << kItemNames.size()) - 1, items);
    return true;
}
