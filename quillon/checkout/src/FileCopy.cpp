// Copying one file with the original's questions and the split across media on a full disk.
#include "quillon/checkout/FileCopy.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/checkout/src/BlockTransfer.h"
#include "quillon/checkout/src/CopyMessages.h"
#include "quillon/checkout/src/DirectoryLevels.h"
#include "quillon/checkout/src/FoundFileCopy.h"
#include "quillon/checkout/src/PathLimits.h"

#include <atomic>
#include <memory>
#include <new>
#include <optional>

namespace {

// Copies one file into a target path, on the path of the file itself. FileCopy::run checks both
// paths and the existing target, asks before it overwrites an older target, makes the target's
// directories, and opens the source. It clears a read-only flag if the user agrees, then copies
// block by block into the open part. Last, it checks the byte count and gives the target the
// source's times. On a full disk the user may split the file: the written part is renamed with a
// number suffix and the copy goes on into a fresh target on a new medium. run returns the bytes
// copied, 0 when the user declines, or -1 after an error box, with the last error set. This flag
// is shared by all copies. Once the user agrees to overwrite everything, it stops the overwrite
// questions.
std::atomic<bool> g_overwriteAll{false};

// This text is shown after each split, and again before each retry to open the next part.
constexpr const char* kNewMedium = "Bitte legen Sie einen neuen Datentr\xE4ger ein!";

using platform::Answer;
using platform::Buttons;
using platform::Icon;

// One copy in progress: the source, the current part of the target and the split counter.
class FileCopy {
public:
    FileCopy(void* owner, std::string source, std::string target, platform::ProgressWindow* progress)
        : m_owner(owner), m_source(std::move(source)), m_target(std::move(target)), m_progress(progress) {}
    /// A copy whose source a tree walk has opened and described, into a directory that exists.
    FileCopy(void* owner, std::string source, platform::File opened, const platform::FileInfo& found,
             std::string target, platform::ProgressWindow* progress)
        : FileCopy(owner, std::move(source), std::move(target), progress) {
        // With the source already open and described, run skips its own lookup.
        // createTargetDirectory skips its first call.
        m_opened = std::move(opened);
        m_sourceInfo = found;
        m_sourceKnown = true;
    }

    int64_t run();

private:
    // Copy means go on. Current means the target is at least as new as the source. Declined means
    // the user said no. Failed means an error box has been shown.
    enum class Outcome { Copy, Current, Declined, Failed };

    Outcome checkTarget(const platform::FileInfo& source);
    bool createTargetDirectory();
    bool openTarget();
    // Copies every block; false when the copy ended early (m_diskFull tells whether for a full disk).
    bool copyBlocks(platform::File& source, char* block);
    // The questions and the new part after a full disk; false when the copy ends.
    bool continueOnNewMedium();
    bool giveSourceTimes();
    void removeTarget();
    int64_t fail(const char* format, const std::string& subject);

    void* m_owner;
    std::string m_source;
    std::string m_target;
    platform::ProgressWindow* m_progress;
    // The source opened by a tree walk. run moves it out when it opens the source.
    std::optional<platform::File> m_opened;
    platform::FileInfo m_sourceInfo;
    bool m_sourceKnown = false;
    // The target's state before the copy. run uses its attributes for the read-only question.
    std::optional<platform::FileInfo> m_targetInfo;
    // The part of the target that is open at the moment. Every part is written at m_target itself.
    std::optional<platform::File> m_part;
    // The write position inside the current part. openTarget sets it back to 0.
    uint64_t m_partOffset = 0;
    // The bytes written over all parts. It must equal the source size at the end.
    uint64_t m_written = 0;
    // The number of parts renamed away so far. After n splits, the finished file is in the parts
    // "_1" to "_<n+1>".
    int m_split = 0;
    bool m_diskFull = false;
};

int64_t FileCopy::fail(const char* format, const std::string& subject) {
    // The box only offers Ok, and the last error stays as the box found it. Returning -1 lets run
    // end with "return fail(...)".
    ShowFailure(m_owner, format, subject);
    return -1;
}

FileCopy::Outcome FileCopy::checkTarget(const platform::FileInfo& source) {
    m_targetInfo = platform::GetFileInfo(m_target);
    const auto& target = m_targetInfo;
    if (!target)
        return Outcome::Copy;
    if (target->isDirectory()) {
        platform::SetLastError(platform::kErrorAccessDenied);
        fail("_tfopen(%s) failed !\n\n%s", m_target);
        return Outcome::Failed;
    }
    // The target is current only when neither of its times is older than the source's. Example: a
    // target written later but created earlier than the source is still copied, after the
    // questions.
    if (!(target->creationTime < source.creationTime) && !(target->lastWriteTime < source.lastWriteTime))
        return Outcome::Current;
    if (!g_overwriteAll) {
        // "No" to message 3/7 declines this file only. Answering "Yes" to 3/8 afterwards sets the
        // shared flag, and later copies then skip both questions.
        if (AskUser(m_owner, Buttons::YesNo, Icon::Error, GetMessageText(3, 7, m_target)) != Answer::Yes)
            return Outcome::Declined;
        if (AskUser(m_owner, Buttons::YesNo, Icon::Question, GetMessageText(3, 8)) == Answer::Yes)
            g_overwriteAll = true;
    }
    return Outcome::Copy;
}

bool FileCopy::createTargetDirectory() {
    if (m_sourceKnown && m_split == 0)
        return true; // the tree copy has made it
    std::string failed;
    if (CreateDirectoryLevels(platform::ParentOf(m_target), failed))
        return true;
    fail("CreateDirectory(%s) failed !\n\n%s", failed);
    return false;
}

bool FileCopy::openTarget() {
    // CreateAlways truncates an existing target. ShareNone keeps others out while it is written.
    m_part = platform::File::open(m_target, platform::Access::Write, platform::ShareMode::ShareNone,
                                  platform::Disposition::CreateAlways);
    m_partOffset = 0;
    return m_part.has_value();
}

void FileCopy::removeTarget() {
    // Closing and deleting may change the last error. The cause of the failure is kept for the
    // caller. Only the current part is deleted, and parts renamed earlier stay.
    const uint32_t error = platform::GetLastError();
    m_part.reset();
    platform::DeleteFile(m_target);
    platform::SetLastError(error);
}

bool FileCopy::giveSourceTimes() {
    if (platform::SetFileTimes(m_target, &m_sourceInfo.creationTime, &m_sourceInfo.lastAccessTime,
                               &m_sourceInfo.lastWriteTime))
        return true;
    const uint32_t error = platform::GetLastError();
    // A target that is gone is reported as a failed open rather than a failed time change.
    const bool missing = error == platform::kErrorFileNotFound || error == platform::kErrorPathNotFound;
    fail(missing ? "CreateFile(%s) failed !\n\n%s" : "SetFileTime(%s) failed !\n\n%s", m_target);
    return false;
}

bool FileCopy::continueOnNewMedium() {
    // The disk-full error is set so that the box shows it as the reason. When the user declines,
    // m_diskFull tells run why the copy stopped.
    platform::SetLastError(platform::kErrorDiskFull);
    if (ShowFailure(m_owner, "write (%s) failed !\n\n%s\nDatei splitten?", m_target, Buttons::YesNo) != Answer::Yes) {
        m_diskFull = true;
        return false;
    }
    // The part is closed and given the source's times before it is renamed. Example: on the first
    // split "a.dat" becomes "a.dat_1" and m_split becomes 1.
    m_part.reset();
    if (!giveSourceTimes())
        return false;
    const std::string part = m_target + "_" + std::to_string(m_split + 1);
    if (!CheckPathLength(part) || !platform::MoveFile(m_target, part, true)) {
        fail("rename (%s) failed !\n\n%s", m_target);
        return false;
    }
    ++m_split;
    AskUser(m_owner, Buttons::Ok, Icon::Information, kNewMedium);
    // m_split is now above 0, so the directory levels are made again on the new medium.
    if (!createTargetDirectory())
        return false;
    // Every "Yes" asks for a new medium again and retries the open. "No" ends the copy.
    while (!openTarget()) {
        if (ShowFailure(m_owner, "_tfopen(%s) failed !\n\n%s\nVorgang wiederholen?", m_target, Buttons::YesNo) !=
            Answer::Yes)
            return false;
        AskUser(m_owner, Buttons::Ok, Icon::Information, kNewMedium);
    }
    return true;
}

bool FileCopy::copyBlocks(platform::File& source, char* block) {
    BlockTransfer transfer(source, block, kCopyBlockSize);
    for (;;) {
        // What is written counts toward the part offset, the total and the progress window,
        // whatever the status of the block.
        BlockResult result = transfer.next(*m_part, m_partOffset);
        platform::userInterface().pumpEvents();
        m_partOffset += result.written;
        m_written += result.written;
        if (m_progress && result.written)
            m_progress->add(result.written);
        switch (result.status) {
        case BlockStatus::Moved:
            continue;
        case BlockStatus::EndOfSource:
        // A read error ends the loop like the end of the source. run then sees the short count and
        // reports it.
        case BlockStatus::ReadFailed: // the count check below tells
            return true;
        case BlockStatus::DiskFull:
            // When the user declines the split, copyBlocks returns false and run deletes the
            // current part.
            if (!continueOnNewMedium())
                return false;
            continue;
        case BlockStatus::WriteFailed:
            fail("write (%s) failed !\n\n%s", m_target);
            return false;
        }
    }
}

int64_t FileCopy::run() {
    if (!CheckPathName(m_source))
        return fail("FindFirstFile(%s) failed !\n\n%s", m_source);
    if (!CheckPathName(m_target))
        return fail("_tfopen(%s) failed !\n\n%s", m_target);
    if (!m_sourceKnown) {
        auto info = platform::GetFileInfo(m_source);
        if (!info)
            return fail("FindFirstFile(%s) failed !\n\n%s", m_source);
        m_sourceInfo = *info;
    }
    if (m_sourceInfo.isDirectory()) {
        // A directory given as the source is refused as an access-denied open.
        platform::SetLastError(platform::kErrorAccessDenied);
        return fail("_tfopen(%s) failed !\n\n%s", m_source);
    }
    switch (checkTarget(m_sourceInfo)) {
    case Outcome::Current: // the target is as new as the source: nothing to copy
        // The progress still advances by the source's size, and that size is returned as if the
        // file had been copied.
        if (m_progress)
            m_progress->add(m_sourceInfo.size);
        return static_cast<int64_t>(m_sourceInfo.size);
    case Outcome::Declined:
        return 0;
    case Outcome::Failed:
        return -1;
    case Outcome::Copy:
        break;
    }
    if (!createTargetDirectory())
        return -1;
    // A source opened by the tree walk is used as it is. Otherwise the path is opened for reading,
    // and others may share it.
    auto source = m_opened ? std::move(m_opened)
                           : platform::File::open(m_source, platform::Access::Read, platform::ShareMode::ShareAll,
                                                  platform::Disposition::OpenExisting);
    if (!source)
        return fail("_tfopen(%s) failed !\n\n%s", m_source);
    const uint32_t targetAttributes = m_targetInfo ? m_targetInfo->attributes : 0;
    if (targetAttributes & platform::kAttributeReadOnly) {
        if (AskUser(m_owner, Buttons::YesNo, Icon::Question,
                    "(" + m_target + ") is Read Only !\nMay I delete the flag ?") != Answer::Yes)
            return 0;
        platform::SetFileAttributes(m_target, targetAttributes & ~platform::kAttributeReadOnly);
    }
    std::unique_ptr<char[]> block(new (std::nothrow) char[kCopyBlockSize]);
    if (!block) {
        platform::SetLastError(platform::kErrorNotEnoughMemory);
        return fail("malloc(%s bytes) failed !\n\n%s", std::to_string(kCopyBlockSize));
    }
    if (!openTarget())
        return fail("_tfopen(%s) failed !\n\n%s", m_target);

    // copyBlocks has already shown its box, unless the user declined the split. The disk-full
    // error is set again so the caller sees it as the cause.
    if (!copyBlocks(*source, block.get())) {
        removeTarget();
        if (m_diskFull)
            platform::SetLastError(platform::kErrorDiskFull);
        return -1;
    }
    m_part.reset();
    // A short copy shows the read failure first. Then the target is removed and kErrorShortRead is
    // left as the last error.
    if (m_written != m_sourceInfo.size) {
        fail("read (%s) failed !\n\n%s", m_source);
        removeTarget();
        platform::SetLastError(kErrorShortRead);
        return -1;
    }
    if (!giveSourceTimes())
        return -1;
    // After a split, the last part is also renamed. Example: with m_split 1, "a.dat" becomes
    // "a.dat_2", and no file remains at the plain target name.
    if (m_split > 0 && !platform::MoveFile(m_target, m_target + "_" + std::to_string(m_split + 1), true))
        return fail("rename (%s) failed !\n\n%s", m_target);
    // The total of all parts, which has been checked against the source size.
    return static_cast<int64_t>(m_written);
}

} // namespace

bool OverwriteAllFlag() {
    return g_overwriteAll;
}

void SetOverwriteAllFlag(bool on) {
    g_overwriteAll = on;
}

int64_t CopyFileWithProgress(void* owner, std::string_view source, std::string_view target,
                             platform::ProgressWindow* progress) {
    // The source is looked up by its path, and the target directory is made when it is missing.
    return FileCopy(owner, std::string(source), std::string(target), progress).run();
}

int64_t CopyFoundFile(void* owner, const std::string& source, platform::File opened, const platform::FileInfo& found,
                      const std::string& target, platform::ProgressWindow* progress) {
    // Uses the walk's open file and its description instead of looking the source up again.
    return FileCopy(owner, source, std::move(opened), found, target, progress).run();
}
