// project.dat: header, fixed-length record lines, in-place writes and byte-range locks.
#include "AdminFile.h"

#include "AdminText.h"
#include "AdministrationGate.h"
#include "DamageReports.h"
#include "TavCor_FileAccess20/Users.h"
#include "platform/LastError.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace store {

namespace {

constexpr uint64_t kLockLengthForAppends = 1; // lock ranges past the end need a length
constexpr size_t kStartBytes = 64 << 10;      // where the first allowed record line is looked for

std::atomic<uint64_t> g_nullRecordHolds{0};

using Stamp = AdminFileStamp;

std::optional<Stamp> StampOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// Whether a file's lines are all in place, as a whole pass over it found them, by the file's stamp:
// every handle of this process shares what any of them read.
struct Verdict {
    Stamp stamp;
    bool aligned = true;
    int64_t firstMisplacedLine = 0; ///< file line number of the first line of another length
};
std::mutex g_verdictMutex;
std::map<std::pair<dev_t, ino_t>, Verdict> g_verdicts;

std::optional<Verdict> VerdictFor(const Stamp& stamp) {
    std::lock_guard lock(g_verdictMutex);
    auto it = g_verdicts.find({stamp.device, stamp.inode});
    if (it == g_verdicts.end() || !(it->second.stamp == stamp))
        return std::nullopt;
    return it->second;
}

void Remember(const Verdict& verdict) {
    std::lock_guard lock(g_verdictMutex);
    g_verdicts[{verdict.stamp.device, verdict.stamp.inode}] = verdict;
}

// After this process wrote a whole line into an aligned file, the file is still aligned.
void KeepAligned(const Stamp& before, int fd) {
    auto after = StampOf(fd);
    std::lock_guard lock(g_verdictMutex);
    auto it = g_verdicts.find({before.device, before.inode});
    if (after && it != g_verdicts.end() && it->second.stamp == before && it->second.aligned)
        it->second.stamp = *after;
}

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
    geometry.containers = defaultContainers;
    // The allowed length that most of the first lines have, with the file's line end, decides: a
    // damaged line, the first one too, does not.
    int votes[kMaxUserContainers + 1] = {};
    int best = 0;
    std::string_view rest = start.substr(geometry.headerLength);
    for (size_t end = rest.find('\n'); end != std::string_view::npos;
         rest.remove_prefix(end + 1), end = rest.find('\n')) {
        if (crlf && (end == 0 || rest[end - 1] != '\r'))
            continue;
        size_t length = end + 1 - geometry.eolLength;
        if (length <= kRecordLineFixedLength || (length - kRecordLineFixedLength) % 8 != 0)
            continue;
        size_t containers = (length - kRecordLineFixedLength) / 8;
        if (containers > static_cast<size_t>(kMaxUserContainers))
            continue;
        if (++votes[containers] > best) {
            best = votes[containers];
            geometry.containers = static_cast<int>(containers);
        }
    }
    return geometry;
}

AdminFile::AdminFile(platform::File file, std::string path, AdminGeometry geometry)
    : m_file(std::move(file)), m_path(std::move(path)), m_geometry(geometry) {}

std::optional<AdminFile> AdminFile::open(const std::string& productPath, platform::Access access) {
    // The administration lies in a shared folder: a link or FIFO planted at its name is never used.
    auto file = platform::File::openNoFollow(productPath, access, platform::ShareMode::ShareAll);
    // A user who may only read the administration still looks projects up.
    if (!file && access != platform::Access::Read && platform::GetLastError() == platform::kErrorAccessDenied)
        file = platform::File::openNoFollow(productPath, platform::Access::Read, platform::ShareMode::ShareAll);
    if (!file)
        return std::nullopt;
    std::string start(kStartBytes, '\0');
    int64_t got = file->readAt(start.data(), start.size(), 0);
    if (got < 0)
        return std::nullopt;
    start.resize(static_cast<size_t>(got));
    auto header = ParseHeader(start);
    auto geometry = GeometryOf(start, lzuGetConfiguredCountOfUserContainers());
    if (!header || !geometry) {
        ReportDamagedHeader(productPath);
        platform::SetLastError(platform::kErrorFileCorrupt);
        return std::nullopt;
    }
    if (header->first != 4) {
        platform::SetLastError(platform::kErrorInvalidData);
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
    if (m_map.firstShifted > 0 && position >= m_map.firstShifted) {
        size_t index = static_cast<size_t>(position - m_map.firstShifted);
        if (index < m_map.shifted.size())
            return m_map.shifted[index];
        if (position == m_map.scanned + 1)
            return m_map.nextOffset;
    }
    return m_geometry.headerLength + static_cast<uint64_t>(position - 1) * m_geometry.lineLength();
}

bool AdminFile::readSlot(int position, std::optional<PRJ>& record, bool* free) {
    // The byte before the line is read too: a record starts behind a line end, never inside a line.
    const size_t lineLength = m_geometry.lineLength();
    std::string bytes(lineLength + 1, '\0');
    uint64_t offset = offsetOf(position);
    int64_t got = position < 1 ? -1 : m_file.readAt(bytes.data(), bytes.size(), offset - 1);
    if (got != static_cast<int64_t>(bytes.size())) {
        if (got >= 0)
            platform::SetLastError(platform::kErrorNoMoreFiles);
        return false;
    }
    std::string_view line = std::string_view(bytes).substr(1, lineLength - m_geometry.eolLength);
    bool whole = bytes[0] == '\n' && bytes[lineLength] == '\n' && line.find('\n') == std::string_view::npos;
    if (free)
        *free = whole && line[0] == '#';
    record = whole ? ParseRecordLine(line, m_geometry.containers) : std::nullopt;
    return true;
}

bool AdminFile::aligned() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto stamp = StampOf(m_file.fd());
        if (!stamp)
            return false;
        if (auto verdict = VerdictFor(*stamp)) {
            if (!verdict->aligned)
                ReportMisalignedFile(m_path, verdict->firstMisplacedLine);
            return verdict->aligned;
        }
        // A pass over the whole file leaves its verdict; the reading position of this handle stays.
        LineMap kept = std::move(m_map);
        const bool read = forEachBlock([](int, std::string_view, bool) { return true; });
        // Other workstations writing their records change the stamp under the pass, so no verdict is
        // kept; a pass that found every line in place still answers for this one write.
        const bool allInPlace = read && m_map.scanned > 0 && m_map.firstMisplaced == 0;
        m_map = std::move(kept);
        if (allInPlace)
            return true;
    }
    return false; // the file kept changing under the pass
}

bool AdminFile::writeSlot(int position, const std::optional<PRJ>& record) {
    if (position < 1)
        return false;
    if (!aligned()) {
        platform::SetLastError(platform::kErrorInvalidData);
        return false;
    }
    auto before = StampOf(m_file.fd());
    std::string line;
    if (record) {
        line = FormatRecordLine(*record, m_geometry.containers);
    } else {
        line.assign(m_geometry.lineLength() - m_geometry.eolLength, ' ');
        line[0] = '#';
    }
    line += m_geometry.eolLength == 2 ? "\r\n" : "\n";
    uint64_t offset = offsetOf(position);
    if (!before || offset > static_cast<uint64_t>(before->size)) {
        platform::SetLastError(platform::kErrorInvalidParameter);
        return false;
    }
    const bool appending = offset == static_cast<uint64_t>(before->size);
    std::string old(appending ? 0 : line.size(), '\0');
    if (!appending && m_file.readAt(old.data(), old.size(), offset) != static_cast<int64_t>(old.size()))
        return false;
    if (m_file.writeAt(line.data(), line.size(), offset) != static_cast<int64_t>(line.size())) {
        // A line that could not be written whole is taken back: no part of a line stays behind.
        uint32_t error = platform::GetLastError();
        if (appending)
            m_file.truncate(offset);
        else
            m_file.writeAt(old.data(), old.size(), offset);
        platform::SetLastError(error);
        return false;
    }
    KeepAligned(*before, m_file.fd());
    return true;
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
    auto before = StampOf(m_file.fd());
    if (m_file.writeAt(header.data(), header.size(), 0) != static_cast<int64_t>(header.size()))
        return false;
    if (before)
        KeepAligned(*before, m_file.fd());
    return true;
}

bool AdminFile::enterAsWriter(int position) {
    for (int replaced = 0;; ++replaced) {
        if (!EnterAsWriter(m_file))
            return false;
        if (IsCurrentFile(m_file, m_path))
            return true;
        LeaveAsWriter(m_file);
        // A rebuild put a new file in place while this handle waited. Positions found in the old
        // file mean nothing in the new one; the null record is taken afresh there.
        std::optional<AdminFile> current = position == 0 && replaced < 3 ? open(m_path) : std::nullopt;
        if (!current) {
            platform::SetLastError(platform::kErrorSharingViolation);
            return false;
        }
        *this = std::move(*current);
    }
}

bool AdminFile::lock(int position) {
    if (holds(position))
        return true;
    const bool entering = m_held.empty();
    if (entering && !enterAsWriter(position))
        return false;
    uint64_t length = position == 0 ? m_geometry.headerLength : m_geometry.lineLength();
    if (!m_file.lockRange(offsetOf(position), std::max<uint64_t>(length, kLockLengthForAppends), true, LockWaitMs())) {
        if (entering)
            LeaveAsWriter(m_file);
        return false;
    }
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
    bool unlocked = m_file.unlockRange(offsetOf(position), length);
    if (m_held.empty())
        LeaveAsWriter(m_file);
    return unlocked;
}

bool AdminFile::forEachSlot(const std::function<bool(int, const PRJ*)>& visit) {
    PRJ record;
    return forEachView([&](int position, const PrjView* view) {
        if (view)
            view->copyTo(record);
        return visit(position, view ? &record : nullptr);
    });
}

void AdminFile::noteLine(int position, uint64_t offset, uint64_t length, bool whole) {
    if (position != m_map.scanned + 1)
        return; // a pass that skipped lines maps nothing
    if (m_map.firstShifted == 0 &&
        offset != m_geometry.headerLength + static_cast<uint64_t>(position - 1) * m_geometry.lineLength())
        m_map.firstShifted = position;
    if (m_map.firstShifted > 0)
        m_map.shifted.push_back(offset);
    if (!whole && m_map.firstMisplaced == 0)
        m_map.firstMisplaced = position;
    m_map.scanned = position;
    m_map.nextOffset = offset + length;
}

bool AdminFile::appendUnderWay(int position, uint64_t offset) {
    if (holds(position))
        return false; // nobody else writes a line this handle holds
    // A write into the page cache shows its first page before the next one, so a line that runs over
    // a page boundary can be seen half written; its writer unlocks it only once it is whole.
    const uint64_t lineLength = m_geometry.lineLength();
    const uint32_t error = platform::GetLastError();
    bool underWay = !m_file.lockRange(offset, lineLength, false, 0);
    if (underWay) {
        underWay = platform::GetLastError() == platform::kErrorLockViolation;
    } else {
        m_file.unlockRange(offset, lineLength);
        std::string line(lineLength, '\0');
        underWay = m_file.readAt(line.data(), line.size(), offset) == static_cast<int64_t>(line.size()) &&
                   line.find('\n') == line.size() - 1;
    }
    platform::SetLastError(error);
    return underWay;
}

namespace {

// How many lines at the start of `data` are sound: whole, of the line length, with a line feed as their
// last byte and nowhere else.
size_t LeadingSoundLines(std::string_view data, size_t lineLength) {
    size_t lines = 0;
    for (const char* line = data.data(); (lines + 1) * lineLength <= data.size(); line += lineLength, ++lines)
        if (std::memchr(line, '\n', lineLength) != line + lineLength - 1)
            break;
    return lines;
}

} // namespace

void AdminFile::noteSoundLines(int position, uint64_t offset, int count) {
    const uint64_t lineLength = m_geometry.lineLength();
    if (position == m_map.scanned + 1 && m_map.firstShifted == 0 &&
        offset == m_geometry.headerLength + static_cast<uint64_t>(position - 1) * lineLength) {
        // Lines in a row from one in its place are all in their places.
        m_map.scanned = position + count - 1;
        m_map.nextOffset = offset + static_cast<uint64_t>(count) * lineLength;
        return;
    }
    for (int i = 0; i < count; ++i)
        noteLine(position + i, offset + static_cast<uint64_t>(i) * lineLength, lineLength, true);
}

bool AdminFile::forEachBlock(const std::function<bool(int, std::string_view, bool)>& visit, int firstPosition) {
    // Blocks small enough to stay in the processor's cache between the copy and the visit. The
    // buffer is kept for the next pass; a pass started by a visitor gets its own.
    const size_t lineLength = m_geometry.lineLength();
    const size_t blockSize = std::max<size_t>(1, (128 << 10) / lineLength) * lineLength;
    int position = std::max(firstPosition, 1);
    if (position == 1) {
        m_map = LineMap{};
        m_map.passStamp = StampOf(m_file.fd());
    }
    uint64_t offset = position == 1 ? m_geometry.headerLength : offsetOf(position);
    std::vector<char> block = std::exchange(m_block, {});
    block.resize(blockSize);
    std::vector<int64_t> damagedLines;
    bool ok = true;
    bool stopped = false;
    bool ended = false;
    bool appending = false; // the last line is still being written: no verdict on this file
    while (!stopped) {
        int64_t got = m_file.readAt(block.data(), block.size(), offset);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) {
            ended = true;
            break;
        }
        const bool full = static_cast<size_t>(got) == block.size();
        std::string_view data(block.data(), static_cast<size_t>(got));
        size_t at = 0;
        size_t runStart = 0;
        int runPosition = position;
        auto flushRun = [&] {
            if (at > runStart && !visit(runPosition, data.substr(runStart, at - runStart), false))
                stopped = true;
        };
        bool reread = false;
        while (at < data.size() && !stopped) {
            if (const size_t sound = LeadingSoundLines(data.substr(at), lineLength)) {
                noteSoundLines(position, offset + at, static_cast<int>(sound));
                at += sound * lineLength;
                position += static_cast<int>(sound);
                continue;
            }
            std::string_view rest = data.substr(at);
            size_t end = rest.substr(0, lineLength).find('\n');
            if (end == lineLength - 1) {
                noteLine(position, offset + at, lineLength, true);
                at += lineLength;
                ++position;
                continue;
            }
            if (end == std::string_view::npos && rest.size() >= lineLength)
                end = rest.find('\n', lineLength);
            uint64_t length = end == std::string_view::npos ? rest.size() : end + 1;
            if (end == std::string_view::npos && full) {
                if (at > 0) { // the line goes on in the next block
                    reread = true;
                    break;
                }
                // A line longer than a block: its end is looked for block by block.
                uint64_t searched = offset + static_cast<uint64_t>(got);
                std::vector<char> more(block.size());
                for (;;) {
                    int64_t next = m_file.readAt(more.data(), more.size(), searched);
                    if (next < 0) {
                        ok = false;
                        break;
                    }
                    const void* found = std::memchr(more.data(), '\n', static_cast<size_t>(next));
                    if (found) {
                        searched += static_cast<uint64_t>(static_cast<const char*>(found) - more.data()) + 1;
                        break;
                    }
                    searched += static_cast<uint64_t>(next);
                    if (next < static_cast<int64_t>(more.size()))
                        break;
                }
                if (!ok)
                    break;
                length = searched - offset;
            }
            // A line of another length, another line end or none: no record, found once per pass.
            flushRun();
            if (stopped)
                break;
            if (end == std::string_view::npos && !full && rest.size() < lineLength &&
                appendUnderWay(position, offset + at)) {
                appending = true; // not a line of the file yet
                at = runStart = data.size();
                break;
            }
            noteLine(position, offset + at, length, false);
            damagedLines.push_back(static_cast<int64_t>(position) + 1);
            if (!visit(position, rest.substr(0, std::min<size_t>(lineLength, rest.size())), true))
                stopped = true;
            ++position;
            runPosition = position;
            if (length > rest.size()) { // the long line ended in a later block
                offset += at + length;
                at = runStart = 0;
                reread = true;
                break;
            }
            at += length;
            runStart = at;
        }
        if (!ok)
            break;
        if (!stopped)
            flushRun();
        if (reread && at > 0)
            offset += at;
        else if (!reread)
            offset += static_cast<uint64_t>(got);
        if (!reread && !full && !stopped) {
            ended = true;
            break;
        }
    }
    m_block = std::move(block);
    if (ended && ok && !appending && m_map.passStamp && m_map.scanned == position - 1) {
        auto now = StampOf(m_file.fd());
        if (now && *now == *m_map.passStamp)
            Remember(Verdict{*now, m_map.firstMisplaced == 0, m_map.firstMisplaced + 1});
    }
    ReportDamagedLines(m_path, damagedLines);
    return ok;
}

} // namespace store
