// C_OPEN: the argument checks, the open under the sharing rules, the header and table checks, the
// conversions an update open may need, and the report of a failure to the user.
#include "RecordOpen.h"

#include "tav_inf/RecordFile.h"

#include "FileRewrite.h"
#include "LittleEndian.h"
#include "PathSlots.h"
#include "UnitIo.h"
#include "UnitList.h"
#include "tav_inf/OpenMessages.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"

#include <cerrno>
#include <memory>
#include <new>

namespace tavinf {

namespace {

struct OpenRequest {
    // `fullName` stays empty until JoinSlot succeeds, so reports made before that fall back to
    // `name`.
    int slot;
    std::string name;
    std::string fullName;
    int mode;
    int backup;
    int bufferCount;
    int blockSize;
    int realSize;
    int nameSize;
    int realSizeRule;
    bool existingOnly;
};

// A backup value of 2 asks for the ".bak" copy, mark 0x80 flags a file in foreign byte order, and
// 258 bytes is at most 129 status entries.
constexpr int kBackupWanted = 2;
constexpr uint8_t kForeignByteOrder = 0x80;
constexpr int kMaxStatusTableSize = 258;

bool IsUpdate(const OpenRequest& request) {
    return request.mode == kModeUpdate;
}

/// Starts a new file's header and tables in the unit.
void StartNewFile(Unit& unit, const OpenRequest& request) {
    unit.header = RecordHeader();
    // The header version is chosen from the requested block size.
    unit.header.version = uint16_t(VersionForBlockSize(request.blockSize));
    unit.header.blockSize = uint16_t(request.blockSize);
    unit.header.nameSize = uint8_t(request.nameSize);
    unit.header.realSize = uint8_t(request.realSize);
    unit.nameSize = request.nameSize;
    unit.resetTables();
    unit.mode |= kModeChanged;
    if (request.realSizeRule == 2)
        unit.mode |= kModeMixed;
}

int CheckHeader(const RecordHeader& header) {
    // Table sizes are byte counts of 16-bit entries, so odd sizes are refused; the chain table may
    // hold at most the version's chain entries.
    if (header.version > 2 || header.statusTableSize > kMaxStatusTableSize || header.statusTableSize % 2 ||
        header.chainTableSize % 2 || header.chainTableSize > 2 * VersionFacts(header.version).chainEntries ||
        !BlockSizeFitsVersion(header.version, header.blockSize) || (header.realSize != 4 && header.realSize != 8))
        return kRecordBadArgument;
    return 0;
}

// The tables lie after the data blocks at blockOffset(chainEntries), in this order: status
// entries, chain entries, then nameSize bytes per status entry; for example 8, 20 and 4*32 bytes
// make 156.
int ReadTables(Unit& unit, bool withNames, int& systemErrno) {
    const RecordHeader& header = unit.header;
    const uint32_t statusEntries = header.statusTableSize / 2;
    const uint32_t chainEntries = header.chainTableSize / 2;
    // Without names the unit's name size is 0, so no name bytes are read or kept.
    unit.nameSize = withNames ? header.nameSize : 0;
    const size_t nameBytes = size_t(statusEntries) * unit.nameSize;
    const size_t total = header.statusTableSize + header.chainTableSize + nameBytes;
    if (total == 0)
        return kRecordSystemError;
    std::vector<uint8_t> tables(total);
    const int64_t got = unit.file.readAt(tables.data(), total, unit.blockOffset(chainEntries));
    if (got != int64_t(total)) {
        // systemErrno is set only when the read itself failed; a short read leaves it as it was.
        if (got < 0)
            systemErrno = ErrnoForLastError(platform::GetLastError());
        return kRecordSystemError;
    }
    unit.resetTables();
    const uint8_t* in = tables.data();
    for (uint32_t s = 0; s < statusEntries; ++s, in += 2)
        unit.status[s] = LoadLittle<uint16_t>(in);
    for (uint32_t b = 0; b < chainEntries; ++b, in += 2)
        unit.chain[b] = LoadLittle<uint16_t>(in);
    std::copy(in, in + nameBytes, unit.names.begin());
    // Entry 0 of the chain is forced to 0 whatever the file holds, and then the free-block count
    // is taken from the loaded chain.
    unit.chain[0] = 0;
    unit.countFreeBlocks();
    return 0;
}

int ApplyRealSizeRule(Unit& unit, const OpenRequest& request, int& systemErrno) {
    const bool differ = request.realSize != unit.header.realSize;
    switch (request.realSizeRule) {
    // Rule 0 refuses a read-only open with different real sizes and rewrites an update in the
    // caller's size; even after a successful rewrite the result is kRecordRealSizeMismatch.
    case 0:
        if (!differ)
            break;
        if (!IsUpdate(request))
            return kRecordReadOnly;
        if (const int result = RewriteInCallerRealSize(unit, systemErrno); result != 0)
            return result;
        return kRecordRealSizeMismatch;
    case 1:
        if (differ)
            return kRecordRealSizeMismatch;
        break;
    // Rule 2 refuses files with 8-byte reals and opens those with 4-byte reals as mixed; OpenUnit
    // allows only 0 to 3, so default is rule 3, which goes mixed only when the sizes differ.
    case 2:
        if (unit.header.realSize == 8)
            return kRecordRealSizeMismatch;
        unit.mode |= kModeMixed;
        break;
    default:
        if (differ)
            unit.mode |= kModeMixed;
        break;
    }
    if (differ && !unit.mixed())
        return kRecordBadArgument;
    return 0;
}

int OpenExistingFile(Unit& unit, const OpenRequest& request, int& systemErrno) {
    uint8_t bytes[kHeaderSize];
    const int64_t got = unit.file.readAt(bytes, kHeaderSize, 0);
    // A file shorter than the header is a system error, not "not a record file".
    if (got != kHeaderSize) {
        if (got < 0)
            systemErrno = ErrnoForLastError(platform::GetLastError());
        return kRecordSystemError;
    }
    unit.header.decode(bytes);
    if (unit.header.magic != 'R')
        return kRecordNotARecordFile;
    const bool foreignOrder = unit.header.byteOrderMark == kForeignByteOrder;
    // The mark is cleared and the unit marked changed before the checks, so a converted file is
    // written back in this order.
    if (foreignOrder) {
        unit.mode |= kModeChanged;
        unit.header.byteOrderMark = 0;
    }
    if (const int result = CheckHeader(unit.header); result != 0)
        return result;
    // An update keeps the series names whether the caller asked for them or not, so that closing
    // the unit never drops them from the file.
    if (const int result = ReadTables(unit, request.nameSize != 0 || IsUpdate(request), systemErrno); result != 0)
        return result;
    if (foreignOrder) {
        if (!IsUpdate(request))
            return kRecordReadOnly;
        // Conversion happens only after the tables are loaded, and a read-only open of a
        // foreign-order file is refused.
        if (const int result = ConvertByteOrder(unit, request.backup == kBackupWanted, systemErrno); result != 0)
            return result;
    } else if (IsUpdate(request) && request.backup == kBackupWanted && request.realSize == unit.header.realSize) {
        if (CopyUnitFile(unit, unit.fullName + ".bak", systemErrno) != 0)
            return kRecordSystemError;
    }
    return ApplyRealSizeRule(unit, request, systemErrno);
}

/// Steps 3 onward; returns the unit number or a negative code.
int OpenUnit(const OpenRequest& request, int& systemErrno) {
    // Only one buffer is accepted; the block size must be a multiple of 8 up to kMaxBlockSize, and
    // the name size must be 0 to 255.
    if (request.blockSize < 1 || request.blockSize > kMaxBlockSize || request.bufferCount != 1 ||
        request.blockSize % 8 != 0 || (request.realSize != 4 && request.realSize != 8) || request.realSizeRule < 0 ||
        request.realSizeRule > 3 || (request.mode != kModeUpdate && request.mode != kModeReadOnly) ||
        request.nameSize < 0 || request.nameSize > 255)
        return kRecordBadArgument;
    // The same full name cannot be open twice.
    if (IsNameOpen(request.fullName))
        return kRecordAlreadyOpen;

    auto unit = std::make_unique<Unit>();
    unit->fullName = request.fullName;
    unit->callerRealSize = request.realSize;
    // The mode keeps the open mode, plus kModeKeepBackup when backup 2 was asked for.
    unit->mode = request.mode | (request.backup == kBackupWanted ? kModeKeepBackup : 0);

    bool created = false;
    std::optional<platform::File> file =
        OpenShared(request.fullName, IsUpdate(request) ? OpenKind::Update : OpenKind::ReadOnly, systemErrno);
    if (!file) {
        const uint32_t error = platform::GetLastError();
        // Only "file not found" and "path not found" go on to creation; any other open failure is
        // a system error.
        if (error != platform::kErrorFileNotFound && error != platform::kErrorPathNotFound)
            return kRecordSystemError;
        // Read-only and existing-only opens never create a file.
        if (!IsUpdate(request) || request.existingOnly)
            return kRecordNotFound;
        file = OpenShared(request.fullName, OpenKind::Create, systemErrno);
        if (!file)
            return kRecordSystemError;
        created = true;
    }
    unit->file = std::move(*file);

    int result = 0;
    if (IsUpdate(request) && !created && !request.existingOnly) {
        const int64_t size = unit->file.size();
        // An update of an existing file that is empty or exactly one header long is truncated and
        // started as new; existing-only opens skip this step.
        if (size == 0 || size == kHeaderSize) {
            created = unit->file.truncate(0);
            if (!created)
                result = kRecordSystemError;
        }
    }
    if (result == 0) {
        if (created)
            StartNewFile(*unit, request);
        else
            result = OpenExistingFile(*unit, request, systemErrno);
    }
    // On any failure the file is closed, and the unit is released when it leaves scope.
    if (result != 0) {
        if (result == kRecordSystemError && systemErrno == 0)
            systemErrno = ErrnoForLastError(platform::GetLastError());
        CloseRegisteredFile(unit->file);
        return result;
    }
    // The buffer holds exactly one block.
    unit->buffer.data.resize(unit->blockSize());
    // The unit number is the file descriptor.
    unit->number = unit->file.fd();
    const int number = LinkUnit(unit);
    // When linking fails, the file is closed and the negative number is returned.
    if (number < 0)
        CloseRegisteredFile(unit->file);
    return number;
}

/// Shows a failed open to the user: errno 2 and 13 (and the foreign codes 228, 229, 241, 242)
/// through the access box, every other value through the error box.
void ReportOpenFailure(const OpenRequest& request) {
    // Reads the errno that OpenRecordFile set just before the call.
    const int code = errno;
    const bool accessProblem =
        code == ENOENT || code == EACCES || code == 228 || code == 229 || code == 241 || code == 242;
    const std::string& shownName = request.fullName.empty() ? request.name : request.fullName;
    if (accessProblem) {
        const std::string directory = SlotDirectoryOf(request.slot, request.fullName);
        // For slot -1 the file name is whatever follows the directory, so "/a/b/f.ndw" shows
        // "/a/b/" and "f.ndw"; other slots show the caller's name.
        const std::string_view fileName =
            request.slot == -1 ? std::string_view(request.fullName).substr(directory.size()) : request.name;
        ShowAccessBox(directory, fileName);
        return;
    }
    ShowErrorBox(shownName.c_str());
}

} // namespace

int C_OPEN(const int& slot, const int& nameLength, const char* name, const int& mode, const int& backup,
           const int& bufferCount, const int& blockSize, const int& realSize, const int& nameSize, const int& reserved,
           const int& realSizeRule, int& error) {
    // A plain open may create a missing file on update.
    return OpenRecordFile(slot, nameLength, name, mode, backup, bufferCount, blockSize, realSize, nameSize, reserved,
                          realSizeRule, error, false);
}

int OpenRecordFile(const int& slot, const int& nameLength, const char* name, const int& mode, const int& backup,
                   const int& bufferCount, const int& blockSize, const int& realSize, const int& nameSize,
                   const int& reserved, const int& realSizeRule, int& error, bool existingOnly) {
    (void)reserved;
    // All three error channels are cleared first, so a report shows only this call's failure.
    error = 0;
    errno = 0;
    platform::SetLastError(0);
    OpenRequest request{slot,      {},       {},       mode,         backup,      bufferCount,
                        blockSize, realSize, nameSize, realSizeRule, existingOnly};

    // The name is measured by nameLength, not by a terminator: lengths 0 or 71 are refused, and so
    // is a null pointer.
    if (nameLength < 1 || nameLength > kMaxSlotName || !name) {
        error = -kRecordBadArgument;
        errno = EINVAL;
        ReportOpenFailure(request);
        return -1;
    }
    request.name.assign(name, size_t(nameLength));
    std::optional<std::string> fullName = JoinSlot(slot, request.name);
    if (!fullName) {
        error = -kRecordBadArgument;
        errno = EINVAL;
        ReportOpenFailure(request);
        return -1;
    }
    request.fullName = *fullName;
    if (OpenUnitCount() >= kMaxUnits) {
        error = -kRecordTooManyUnits;
        errno = EMFILE;
        ReportOpenFailure(request);
        return -1;
    }

    int systemErrno = 0;
    int result;
    try {
        result = OpenUnit(request, systemErrno);
    } catch (const std::bad_alloc&) {
        result = kRecordSystemError;
        // Running out of memory is reported as a system error with ENOMEM.
        systemErrno = ENOMEM;
    }
    if (result >= 0)
        return result;
    if (result == kRecordSystemError && systemErrno == 0)
        result = kRecordNoSystemError;
    // For system errors errno carries the system number, otherwise the layer code itself; `error`
    // gets the negated code.
    errno = result == kRecordSystemError ? systemErrno : result;
    error = -result;
    ReportOpenFailure(request);
    return -1;
}

} // namespace tavinf
