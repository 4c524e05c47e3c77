// The version check and the conversion of old administration files.
#include "AdministrationReplace.h"
#include "LineStream.h"
#include "Report.h"
#include "quillon/admin/MaintenanceHold.h"

#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/Users.h"
#include "TavCor_UtilityLanguage10/UtilityLanguage.h"
#include "TavCor_UtilityUserInfo10/UtilityUserInfo.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/ProductPath.h"
#include "quillon/admin/Conversion.h"
#include "quillon/admin/OldLayouts.h"
#include "quillon/app/MessageOutput.h"

#include <cstdio>

namespace {

constexpr int kNoticeConversion = 2500406;
// Below this data version the projects' names were kept in the console code page.
constexpr int kFirstWindowCodePageVersion = 18;
// A raised counter stays below this, so numbering can go on after a conversion.
constexpr uint32_t kCounterRaiseLimit = 9999899;

std::optional<platform::File> OpenAdministration(platform::ShareMode share) {
    return platform::File::openNoFollow(lffnamC_new(kSlotAdministration, "project.dat"), platform::Access::Read, share);
}

// The header and the first record line of an open file.
std::optional<AdminFileShape> ShapeOf(platform::File& file) {
    std::string start(64 << 10, '\0');
    int64_t got = file.readAt(start.data(), start.size(), 0);
    if (got < 0)
        return std::nullopt;
    start.resize(static_cast<size_t>(got));
    return ReadAdminFileShape(start, lzuGetConfiguredCountOfUserContainers());
}

// Every line behind the header has the record length and the file's line end, so that the store
// finds record i at its computed offset.
bool LinesInPlace(platform::File& file, const AdminFileShape& shape) {
    LineStream lines(file, shape.headerLength);
    std::string line;
    bool terminated = false;
    const size_t length = shape.recordLength + (shape.crlf ? 1 : 0);
    while (lines.next(line, terminated))
        if (!terminated || line.size() != length || (shape.crlf && line.back() != '\r'))
            return false;
    return !lines.failed();
}

// The number of a project directory's "version.txt"; nothing when there is none.
std::optional<int> DirectoryVersion(const PRJ& record) {
    std::string directory;
    if (build_prj_dir(record, directory) != 0)
        return std::nullopt;
    auto file = platform::File::openNoFollow(platform::JoinPath(directory, "version.txt"), platform::Access::Read,
                                             platform::ShareMode::ShareAll);
    char text[32] = {};
    int value = 0;
    if (!file || file->read(text, sizeof text - 1) <= 0 || std::sscanf(text, "%d", &value) != 1)
        return std::nullopt;
    return value;
}

// The records of the old file, one line at a time, in the file's own layout.
class OldRecordReader {
public:
    OldRecordReader(platform::File& file, const AdminFileShape& shape)
        : m_lines(file, shape.headerLength), m_shape(shape) {
        m_context.networked = lfnetg() != 0;
        m_context.currentContainers = lzuGetConfiguredCountOfUserContainers();
        m_context.fileContainers = shape.containers;
        m_consoleNames = sys_init_key_tab() == 1;
    }

    /// The next record: true with a record, false at the end. Damaged lines are counted and passed.
    bool next(PRJ& record) {
        std::string line;
        bool terminated = false;
        while (m_lines.next(line, terminated)) {
            // Either line end is taken: a line is judged by its content, never dropped for its end.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            if (line.size() == m_shape.recordLength && parse(line, record) == kRecordRead)
                return true;
            ++m_damaged;
        }
        return false;
    }
    int damaged() const { return m_damaged; }
    bool failed() const { return m_lines.failed(); }

private:
    int parse(const std::string& line, PRJ& record) {
        if (m_shape.layout == RecordLayout::A)
            return ParseLayoutALine(line, m_context, record);
        int result = ParseLayoutBLine(line, m_context, record);
        if (result != kRecordRead)
            return result;
        std::optional<int> version = DirectoryVersion(record);
        bool consoleName = m_shape.version == 1 || (version && *version < kFirstWindowCodePageVersion);
        if (consoleName && m_consoleNames)
            sys_AsciiText2Iso(record.name);
        record.dataVersion = version && *version >= 0 && *version <= 20 ? static_cast<uint8_t>(*version) : 0;
        return kRecordRead;
    }

    LineStream m_lines;
    AdminFileShape m_shape;
    RecordReadContext m_context;
    bool m_consoleNames = false;
    int m_damaged = 0;
};

void ShowNotReorganised() {
    MessageOutput(kMessageError, "The project administration could not be reorganized.\nYou can start this "
                                 "procedure again\n(Tarvelmoor Services - Service - Hotline Tools - reorg)\n");
}

int ConvertFile() {
    UnCachPrjList();
    // Other writers are kept out by the maintenance hold; readers may go on opening the file.
    auto old = OpenAdministration(platform::ShareMode::ShareAll);
    std::optional<AdminFileShape> shape = old ? ShapeOf(*old) : std::nullopt;
    if (!shape) {
        MessageOutput(kMessageError, "Old project administration can not be opened.\n");
        return -2;
    }
    AdministrationReplacement replacement;
    if (replacement.handle() < 0) {
        MessageOutput(kMessageError, "New project administration can not be created.\n");
        return -2;
    }
    if (lock_null_record(replacement.handle(), kPrjLock) != 0) {
        MessageOutput(kMessageError, "New project administration can not be locked.\n");
        return -2;
    }
    OldRecordReader reader(*old, *shape);
    PRJ record;
    uint32_t highest = 0;
    int position = 1;
    while (reader.next(record)) {
        if (seek_prj_set(replacement.handle(), position) != 0 || write_PrjInfo(replacement.handle(), record) != 0) {
            // Nothing is put in place: the old file stays the administration.
            MessageOutput(kMessageError, "New project administration can not be created.\n");
            return -2;
        }
        ++position;
        highest = std::max(highest, record.number);
    }
    if (reader.failed()) {
        MessageOutput(kMessageError, "Old project administration can not be opened.\n");
        return -2;
    }
    uint32_t counter = shape->counter;
    if (highest > counter && highest <= kCounterRaiseLimit)
        counter = highest;
    if (write_null_record(replacement.handle(), counter) != 0) {
        MessageOutput(kMessageError, "New project administration can not be created.\n");
        return -2;
    }
    lock_null_record(replacement.handle(), kPrjUnlock);
    old->close();
    int result = replacement.install("project.dat.old");
    if (result != 0) {
        ShowNotReorganised();
        return result;
    }
    UnCachPrjList();
    if (reader.damaged() > 0)
        MessageOutput(kMessageWarning,
                      "%d damaged lines of the old project administration could not be read.\nThey are kept in "
                      "project.dat.old.\n",
                      reader.damaged());
    return 0;
}

} // namespace

int Convert() {
    int notice = sendGuiMessageInProcess(kNoticeConversion, 0);
    if (notice == 0)
        MessageOutput(kMessageInformation, "Project administration must be converted\nPlease be patient!\n");
    int result = ConvertFile();
    if (notice != 0)
        cancelGuiMessageInProcess(notice);
    return result;
}

int CheckVersion() {
    std::optional<AdminFileShape> shape;
    bool inPlace = false;
    if (auto file = OpenAdministration(platform::ShareMode::ShareAll)) {
        shape = ShapeOf(*file);
        inPlace = shape && LinesInPlace(*file, *shape);
    }
    if (!shape) {
        MessageOutput(kMessageError, "Project administration can not be opened.\n");
        return -2;
    }
    bool current = shape->version == 4 && shape->layout == RecordLayout::A &&
                   shape->containers == lzuGetConfiguredCountOfUserContainers() &&
                   (shape->recordLength == 0 ||
                    shape->recordLength == kRecordLineFixedLength + 8 * static_cast<size_t>(shape->containers));
    // A file with a line out of place is rewritten whole like an old one: the store changes no line
    // of it.
    return current && inPlace ? 0 : Convert();
}

int ChangeUserCount(int count) {
    if (lfnetg() == 0)
        return -1;
    UserInfo user;
    if (lzuinfC(user) != 0 || !IsUserSysAdm(user)) {
        MessageOutput(kMessageInformation, "No permision to change max user count\n");
        return -1;
    }
    if (count < 32 || count > 992) {
        MessageOutput(kMessageWarning, "Invalid max user count %d.\n", count);
        return -1;
    }
    if (count / 32 == lzuGetCountOfUserContainers()) {
        MessageOutput(kMessageWarning, "The same max user count %d.\n", count);
        return -1;
    }
    UnCachPrjList();
    // Kept from other writers until the converted file is in place; readers are not shut out. A kill
    // between the two files leaves a configured count that the next version check converts the file
    // to; until then everyone counts the containers that the records have.
    MaintenanceHold hold(false);
    if (hold.result() != 0) {
        MessageOutput(kMessageInformation, "New project administration can not be locked.\n");
        return -1;
    }
    int result = lzuSetCountOfUserContainers(count / 32);
    if (result == 0)
        platform::KillPoint("usercfg-count");
    if (result != 0) {
        MessageOutput(kMessageWarning, "The max user count can not be changed.\n");
        return result;
    }
    return Convert();
}
