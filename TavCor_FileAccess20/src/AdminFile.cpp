// project.dat: header, fixed-length record lines, in-place writes and byte-range locks.
#include "AdminFile.h"

#include "AdminText.h"
#include "platform/LastError.h"
#include "quillon/extern/Users.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace store {

namespace {

constexpr uint64_t kLockLengthForAppends = 1; // lock ranges past the end need a length

std::atomic<uint64_t> g_nullRecordHolds{0};

std::string HeaderText(uint32_t highest) {
    char text[16];
    std::snprintf(text, sizeof text, "04n%07u", highest % 10000000);
    return text;
}

} // namespace

int LockWaitMs() {
    if (const char* text = std::getenv("TARVELMOOR_LOCK_WAIT_MS")) {
        int value = 0;
        auto [ptr, ec] = std::from_chars(text, text + std::char_traits<char>::length(text), value);
        if (ec == std::errc() && value >= 0)
            return value;
    }
    return 10000;
}

std::optional<std::pair<int, uint32_t>> ParseHeader(std::string_view header) {
    if (header.size() < kHeaderTextLength || header[2] != 'n')
        return std::nullopt;
    int version = 0;
    uint32_t counter = 0;
    auto [p1, e1] = std::from_chars(header.data(), header.data() + 2, version);
    auto [p2, e2] = std::from_chars(header.data() + 3, header.data() + kHeaderTextLength, counter);
    if (e1 != std::errc() || p1 != header.data() + 2 || e2 != std::errc() || p2 != header.data() + kHeaderTextLength ||
        header[0] == '-' || header[3] == '-')
        return std::nullopt;
    return std::make_pair(version, counter);
}

std::optional<AdminGeometry> GeometryOf(std::string_view start, int defaultContainers) {
    auto header = ParseHeader(start);
    if (!header || start.size() < kHeaderTextLength + 1)
        return std::nullopt;
    AdminGeometry geometry;
    bool crlf = start.substr(0, 11).find('\r') != std::string_view::npos;
    geometry.eolLength = crlf ? 2 : 1;
    geometry.headerLength = kHeaderTextLength + geometry.eolLength;
    if (start.substr(kHeaderTextLength, geometry.eolLength) != (crlf ? "\r\n" : "\n"))
        return std::nullopt;
    std::string_view rest = start.substr(geometry.headerLength);
    size_t end = rest.find('\n');
    if (rest.empty()) {
        geometry.containers = defaultContainers;
        return geometry;
    }
    if (end == std::string_view::npos)
        return std::nullopt;
    size_t length = end + 1 - geometry.eolLength;
    if (crlf && (end == 0 || rest[end - 1] != '\r'))
        return std::nullopt;
    if (length <= kRecordLineFixedLength || (length - kRecordLineFixedLength) % 8 != 0)
        return std::nullopt;
    size_t containers = (length - kRecordLineFixedLength) / 8;
    if (containers > static_cast<size_t>(kMaxUserContainers))
        return std::nullopt;
    geometry.containers = static_cast<int>(containers);
    return geometry;
}

AdminFile::AdminFile(platform::File file, std::string path, AdminGeometry geometry)
    : m_file(std::move(file)), m_path(std::move(path)), m_geometry(geometry) {}

std::optional<AdminFile> AdminFile::open(const std::string& productPath) {
    auto file = platform::File::open(productPath, platform::Access::ReadWrite, platform::ShareMode::ShareAll,
                                     platform::Disposition::OpenExisting);
    if (!file)
        return std::nullopt;
    std::string start(kHeaderTextLength + 2 + kRecordLineFixedLength + 8 * kMaxUserContainers + 2, '\0');
    int64_t got = file->readAt(start.data(), start.size(), 0);
    if (got < 0)
        return std::nullopt;
    start.resize(static_cast<size_t>(got));
    auto header = ParseHeader(start);
    auto geometry = GeometryOf(start, lzuGetCountOfUserContainers());
    if (!header || header->first != 4 || !geometry) {
        platform::SetLastError(13); // the data is invalid
        return std::nullopt;
    }
    return AdminFile(std::move(*file), productPath, *geometry);
}

std::optional<AdminFile> AdminFile::create(const std::string& productPath) {
    // Built beside the target and renamed without replacing: a file that another workstation
    // created meanwhile is never emptied.
    if (!CreateTextFile(productPath, HeaderText(0) + "\n"))
        return std::nullopt;
    return open(productPath);
}

int64_t AdminFile::slotCount() const {
    int64_t size = const_cast<platform::File&>(m_file).size();
    if (size < static_cast<int64_t>(m_geometry.headerLength))
        return 0;
    return (size - static_cast<int64_t>(m_geometry.headerLength)) / static_cast<int64_t>(m_geometry.lineLength());
}

uint64_t AdminFile::offsetOf(int position) const {
    if (position <= 0)
        return 0;
    return m_geometry.headerLength + static_cast<uint64_t>(position - 1) * m_geometry.lineLength();
}

bool AdminFile::readSlot(int position, std::optional<PRJ>& record, bool* free) {
    std::string line(m_geometry.lineLength(), '\0');
    int64_t got = m_file.readAt(line.data(), line.size(), offsetOf(position));
    if (position < 1 || got != static_cast<int64_t>(line.size())) {
        if (got >= 0)
            platform::SetLastError(platform::kErrorNoMoreFiles);
        return false;
    }
    line.resize(line.size() - m_geometry.eolLength);
    if (free)
        *free = line[0] == '#';
    record = ParseRecordLine(line, m_geometry.containers);
    return true;
}

bool AdminFile::writeSlot(int position, const std::optional<PRJ>& record) {
    if (position < 1)
        return false;
    std::string line;
    if (record) {
        line = FormatRecordLine(*record, m_geometry.containers);
    } else {
        line.assign(m_geometry.lineLength() - m_geometry.eolLength, ' ');
        line[0] = '#';
    }
    line += m_geometry.eolLength == 2 ? "\r\n" : "\n";
    return m_file.writeAt(line.data(), line.size(), offsetOf(position)) == static_cast<int64_t>(line.size());
}

bool AdminFile::readCounter(uint32_t& highest) {
    char header[kHeaderTextLength];
    if (m_file.readAt(header, sizeof header, 0) != static_cast<int64_t>(sizeof header))
        return false;
    auto parsed = ParseHeader(std::string_view(header, sizeof header));
    if (!parsed)
        return false;
    highest = parsed->second;
    return true;
}

bool AdminFile::writeCounter(uint32_t highest) {
    std::string header = HeaderText(highest);
    return m_file.writeAt(header.data(), header.size(), 0) == static_cast<int64_t>(header.size());
}

bool AdminFile::lock(int position) {
    if (holds(position))
        return true;
    uint64_t length = position == 0 ? m_geometry.headerLength : m_geometry.lineLength();
    if (!m_file.lockRange(offsetOf(position), std::max<uint64_t>(length, kLockLengthForAppends), true, LockWaitMs()))
        return false;
    m_held.insert(position);
    if (position == 0)
        m_nullRecordHold = ++g_nullRecordHolds;
    return true;
}

bool AdminFile::unlock(int position) {
    if (!holds(position))
        return true;
    uint64_t length = position == 0 ? m_geometry.headerLength : m_geometry.lineLength();
    m_held.erase(position);
    return m_file.unlockRange(offsetOf(position), length);
}

bool AdminFile::forEachSlot(const std::function<void(int, const std::optional<PRJ>&)>& visit) {
    return forEachLine([&](int position, std::string_view line) {
        visit(position, ParseRecordLine(line, m_geometry.containers));
        return true;
    });
}

bool AdminFile::forEachLine(const std::function<bool(int, std::string_view)>& visit, int firstPosition) {
    const size_t lineLength = m_geometry.lineLength();
    return forEachBlock(
        [&](int position, std::string_view lines) {
            for (size_t at = 0; at < lines.size(); at += lineLength, ++position)
                if (!visit(position, lines.substr(at, lineLength - m_geometry.eolLength)))
                    return false;
            return true;
        },
        firstPosition);
}

bool AdminFile::forEachBlock(const std::function<bool(int, std::string_view)>& visit, int firstPosition) {
    // Blocks small enough to stay in the processor's cache between the copy and the visit. The
    // buffer is kept for the next pass; a pass started by a visitor gets its own.
    const size_t lineLength = m_geometry.lineLength();
    const size_t linesPerBlock = std::max<size_t>(1, (128 << 10) / lineLength);
    std::vector<char> block = std::exchange(m_block, {});
    block.resize(linesPerBlock * lineLength);
    int position = std::max(firstPosition, 1);
    uint64_t offset = offsetOf(position);
    bool ok = true;
    for (;;) {
        int64_t got = m_file.readAt(block.data(), block.size(), offset);
        if (got < 0) {
            ok = false;
            break;
        }
        size_t lines = static_cast<size_t>(got) / lineLength;
        if (lines > 0 && !visit(position, std::string_view(block.data(), lines * lineLength)))
            break;
        if (static_cast<size_t>(got) < block.size())
            break;
        position += static_cast<int>(lines);
        offset += static_cast<uint64_t>(got);
    }
    m_block = std::move(block);
    return ok;
}

} // namespace store
