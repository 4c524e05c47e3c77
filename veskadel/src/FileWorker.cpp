// Copying an application directory's files into a backup and comparing them afterwards.
#include "veskadel/src/FileWorker.h"

#include "veskadel/src/DirectoryEntries.h"
#include "veskadel/src/ErrorChannel.h"
#include "veskadel/src/NativeCopy.h"

#include "platform/Encoding.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/UserInterface.h"

#include <cstdio>

namespace veskadel {

namespace {

/// Copies one entry of the source: a file with its content, a link as a link. A FIFO or device is
/// reported like any file that could not be copied and skipped, never opened: it would block the
/// backup, and it holds no data to save.
bool CopyOne(const DirectoryEntry& entry, const std::string& target) {
    // The target path is the target directory plus the entry's name. `walked` is valid only during
    // a visit, so CopyOne may be called only from inside a ForEachEntry callback.
    if (platform::CopyTreeEntry(*entry.walked, target + "/" + entry.name, false))
        return true;
    ReportError("Couldn't copy file.");
    // A special entry that cannot be copied is still reported, but it returns true so it does not
    // fail the whole copy.
    return entry.kind == platform::EntryKind::Special;
}

// A complete listing reports nothing.
void ReportListing(Listing listing) {
    if (listing == Listing::Unlistable)
        ReportError("No files found.");
    else if (listing == Listing::BrokeOff)
        ReportError("Couldn't find next file.");
}

} // namespace

void FileWorker::reportFileCount(int count) {
    std::printf("Files to copy %d !\n", count);
}

void FileWorker::reportFileProgress(int number) {
    std::printf("File at copy #%d !\n", number);
}

void FileWorker::reportCopyReady() {
    std::printf("Files copy ready!\n");
    std::fflush(stdout);
}

// An empty target is refused without any call. A directory that already exists is accepted through
// the kErrorAlreadyExists last error.
bool FileWorker::createTarget() const {
    if (!m_target.empty() &&
        (platform::CreateDirectory(m_target) || platform::GetLastError() == platform::kErrorAlreadyExists))
        return true;
    ReportError("Couldn't create new directory.");
    return false;
}

bool FileWorker::Files_CopyFromTo() {
    const std::string source = platform::ToNativePath(m_source);
    // The count only feeds the report. An unlistable source is reported here and the copy goes on,
    // but ForEachEntry then returns Unlistable, so the result is false.
    const auto count = CountFiles(source);
    if (!count)
        ReportError("No files found.");
    reportFileCount(count.value_or(0));
    ReportError("Files_CopyFromTo(%s,%s)", m_source.c_str(), m_target.c_str());
    if (!createTarget())
        return false;
    const std::string target = platform::ToNativePath(m_target);
    bool copied = true;
    int number = 0;
    const Listing listing = ForEachEntry(source, [&](const DirectoryEntry& entry) {
        if (entry.directory)
            return;
        reportFileProgress(++number);
        // CopyOne comes first in the expression, so every file is still attempted after an earlier
        // failure.
        copied = CopyOne(entry, target) && copied;
    });
    ReportListing(listing);
    reportCopyReady();
    // True needs every copy to succeed and a complete listing. A listable but empty source whose
    // target can be created also gives true.
    return copied && listing == Listing::Complete;
}

bool FileWorkerAndGui::Files_CopyFromTo() {
    ReportError("Files_CopyFromTo(%s,%s)", m_source.c_str(), m_target.c_str());
    if (!createTarget())
        return false;
    const std::string source = platform::ToNativePath(m_source);
    const std::string target = platform::ToNativePath(m_target);
    platform::UserInterface& ui = platform::userInterface();
    auto progress = ui.openProgress(m_owner, m_title);
    // The total is 0 when the source cannot be listed.
    progress->setTotal(static_cast<uint64_t>(CountFiles(source).value_or(0)));
    bool copied = true;
    bool cancelled = false;
    const Listing listing = ForEachEntry(source, [&](const DirectoryEntry& entry) {
        // ForEachEntry cannot be stopped, so after a cancel the remaining entries are only skipped
        // until the walk ends.
        if (entry.directory || cancelled)
            return;
        // Events are pumped before the cancel check, so a cancel clicked in the window is seen
        // before the next file.
        ui.pumpEvents();
        cancelled = progress->cancelled();
        if (cancelled)
            return;
        copied = CopyOne(entry, target) && copied;
        // Progress moves on after every attempt, including failed ones.
        progress->add(1);
    });
    ReportListing(listing);
    return copied && !cancelled && listing == Listing::Complete;
}

void FileWorker::Files_compareAndDeleteIdentical() {
    const std::string application = platform::ToNativePath(m_source);
    const std::string backup = platform::ToNativePath(m_target);
    const auto count = CountFiles(application);
    if (!count)
        ReportError("No files found.");
    reportFileCount(count.value_or(0));
    ReportError("Files_compareAndDeleteIdentical(%s,%s)", m_source.c_str(), m_target.c_str());
    int number = 0;
    const Listing listing = ForEachEntry(application, [&](const DirectoryEntry& installed) {
        // Unlike the copy, every entry is numbered here, directories included.
        reportFileProgress(++number);
        if (installed.directory)
            return;
        const std::string saved = backup + "/" + installed.name;
        const auto copy = EntryFacts(saved);
        if (!copy) {
            const std::string name = platform::Utf8ToCp1252(installed.name);
            ReportError("Where is %s ?", platform::JoinPath(m_source, name).c_str());
            return;
        }
        // The backup file is deleted only when both last-write time and size match the installed
        // file; any difference keeps it without a message.
        if (copy->lastWriteTime == installed.lastWriteTime && copy->size == installed.size && !DeleteFileNative(saved))
            ReportError("Couldn't delete file %s", saved.c_str());
    });
    ReportListing(listing);
    reportCopyReady();
}

} // namespace veskadel
