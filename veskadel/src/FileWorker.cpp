// Copying an application directory's files into a backup and comparing them afterwards.
#include "veskadel/src/FileWorker.h"

#include "veskadel/src/DirectoryEntries.h"
#include "veskadel/src/ErrorChannel.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/UserInterface.h"

#include <cstdio>

namespace veskadel {

namespace {

bool CopyOne(const std::string& source, const std::string& target, const std::string& name) {
    if (platform::CopyFile(platform::JoinPath(source, name), platform::JoinPath(target, name), false))
        return true;
    ReportError("Couldn't copy file.");
    return false;
}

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

bool FileWorker::createTarget() const {
    if (!m_target.empty() &&
        (platform::CreateDirectory(m_target) || platform::GetLastError() == platform::kErrorAlreadyExists))
        return true;
    ReportError("Couldn't create new directory.");
    return false;
}

bool FileWorker::Files_CopyFromTo() {
    const auto count = CountFiles(m_source);
    if (!count)
        ReportError("No files found.");
    reportFileCount(count.value_or(0));
    ReportError("Files_CopyFromTo(%s,%s)", m_source.c_str(), m_target.c_str());
    if (!createTarget())
        return false;
    bool copied = true;
    int number = 0;
    const Listing listing = ForEachEntry(m_source, [&](const platform::FileInfo& entry) {
        if (entry.isDirectory())
            return;
        reportFileProgress(++number);
        copied = CopyOne(m_source, m_target, entry.name) && copied;
    });
    ReportListing(listing);
    reportCopyReady();
    return copied && listing == Listing::Complete;
}

bool FileWorkerAndGui::Files_CopyFromTo() {
    ReportError("Files_CopyFromTo(%s,%s)", m_source.c_str(), m_target.c_str());
    if (!createTarget())
        return false;
    platform::UserInterface& ui = platform::userInterface();
    auto progress = ui.openProgress(m_owner, m_title);
    progress->setTotal(static_cast<uint64_t>(CountFiles(m_source).value_or(0)));
    bool copied = true;
    bool cancelled = false;
    const Listing listing = ForEachEntry(m_source, [&](const platform::FileInfo& entry) {
        if (entry.isDirectory() || cancelled)
            return;
        ui.pumpEvents();
        cancelled = progress->cancelled();
        if (cancelled)
            return;
        copied = CopyOne(m_source, m_target, entry.name) && copied;
        progress->add(1);
    });
    ReportListing(listing);
    return copied && !cancelled && listing == Listing::Complete;
}

void FileWorker::Files_compareAndDeleteIdentical() {
    const auto count = CountFiles(m_source);
    if (!count)
        ReportError("No files found.");
    reportFileCount(count.value_or(0));
    ReportError("Files_compareAndDeleteIdentical(%s,%s)", m_source.c_str(), m_target.c_str());
    int number = 0;
    const Listing listing = ForEachEntry(m_source, [&](const platform::FileInfo& installed) {
        reportFileProgress(++number);
        if (installed.isDirectory())
            return;
        const std::string saved = platform::JoinPath(m_target, installed.name);
        const auto backup = platform::GetFileInfo(saved);
        if (!backup) {
            ReportError("Where is %s ?", platform::JoinPath(m_source, installed.name).c_str());
            return;
        }
        if (backup->lastWriteTime != installed.lastWriteTime || backup->size != installed.size)
            return;
        // A saved copy of a read-only file is read-only too; it goes all the same.
        if (backup->attributes & platform::kAttributeReadOnly)
            platform::SetFileAttributes(saved, backup->attributes & ~platform::kAttributeReadOnly);
        if (!platform::DeleteFile(saved))
            ReportError("Couldn't delete file %s", saved.c_str());
    });
    ReportListing(listing);
    reportCopyReady();
}

} // namespace veskadel
