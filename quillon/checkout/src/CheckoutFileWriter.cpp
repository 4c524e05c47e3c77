// Writing the check-out information files into the network administration directory.
#include "quillon/checkout/CheckoutFiles.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/UserInterface.h"
#include "quillon/app/InstallationPaths.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"
#include "quillon/app/ThisComputer.h"
#include "quillon/checkout/CheckoutDate.h"
#include "quillon/checkout/src/PathLimits.h"
#include "TavCor_FileAccess20/ProjectRecord.h"

namespace {

// The comment as the file keeps it: Windows-1252, lines ended by a line feed alone.
std::string CommentForFile(std::string_view typed, bool& replaced) {
    std::string comment = platform::Utf8ToCp1252(typed, &replaced);
    std::string lines;
    lines.reserve(comment.size());
    for (size_t i = 0; i < comment.size(); ++i)
        if (!(comment[i] == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n'))
            lines += comment[i];
    return lines;
}

void ReportCannotWrite(int category, int number, const std::string& path) {
    std::string reason = GetSystemErrorText();
    MessageOutput(kMessageError, "%s\n\n%s", GetMessageText(category, number, path).c_str(), reason.c_str());
}

void ReportReplacedCharacters(const std::string& path) {
    MessageOutput(kMessageWarning,
                  "The comment holds characters that the check-out file cannot keep; (%s) shows them as \"?\".",
                  path.c_str());
}

// The full path of a file in the administration directory; false (last error set) when it has none
// or the path would not fit the paths the system handles.
bool AdministrationFile(const std::string& name, std::string& path) {
    std::string directory;
    if (!GetAdministrationDirectory(directory)) {
        path = name;
        platform::SetLastError(platform::kErrorPathNotFound);
        return false;
    }
    path = platform::JoinPath(directory, name);
    return CheckPathLength(path);
}

// Creates the file afresh with exactly these bytes and makes it hidden and read-only. A failed
// write removes what was created, so no half-written record is ever read; what stood there before (a
// planted link included) is removed, never written through.
bool WriteRecordFile(const std::string& path, std::string_view bytes) {
    auto file = platform::File::open(path, platform::Access::Write, platform::ShareMode::ShareNone,
                                     platform::Disposition::CreateFresh);
    if (!file)
        return false;
    if (file->write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) {
        uint32_t error = platform::GetLastError();
        file->close();
        platform::DeleteFile(path);
        platform::SetLastError(error);
        return false;
    }
    file->close();
    platform::SetFileAttributes(path, platform::kAttributeHidden | platform::kAttributeReadOnly);
    return true;
}

// The first component of a UNC path ("\\HOST\share\..." gives "HOST"); empty for other paths.
std::string HostOfPath(std::string_view path) {
    if (!platform::IsUncPath(path))
        return {};
    std::string_view rest = path.substr(2);
    return std::string(rest.substr(0, rest.find_first_of("\\/")));
}

platform::Answer AskToReplace(void* owner, const std::string& path) {
    platform::MessageBoxRequest box;
    box.text = "(" + path + ") already exists, do you want to replace it now?";
    box.caption = kQuillonCaption;
    box.buttons = platform::Buttons::YesNo;
    box.icon = platform::Icon::Question;
    box.modality = platform::Modality::Task;
    box.foreground = true;
    box.owner = owner;
    return platform::userInterface().messageBox(box);
}

} // namespace

int WriteHostCheckoutFile(void*, std::span<const CheckoutEntry> selection, std::string_view comment) {
    HostCheckoutRecord record;
    record.date = CheckoutDateNow();
    record.host = selection.empty() ? GetThisComputerName() : selection.front().host;
    record.projects.assign(selection.begin(), selection.end());
    for (CheckoutEntry& entry : record.projects)
        entry.projectName = TrimProjectName(entry.projectName);
    GetCurrentAccount(record.domain, record.account, record.host);
    record.computer = GetThisComputerName();
    bool replaced = false;
    record.comment = CommentForFile(comment, replaced);

    std::string path;
    bool written = AdministrationFile(HostCheckoutFileName(record.host), path);
    if (written) {
        // A file left by an earlier check-out is replaced without asking.
        if (platform::FileExists(path))
            platform::SetFileAttributes(path, platform::kAttributeNormal);
        written = WriteRecordFile(path, FormatHostCheckoutFile(record));
    }
    if (!written) {
        ReportCannotWrite(3, 1, path);
        return 0;
    }
    if (replaced)
        ReportReplacedCharacters(path);
    return 1;
}

int WriteProjectCheckoutFile(void* owner, std::string_view projectName, std::string_view projectPath,
                             std::string_view comment, std::string* writtenPath) {
    ProjectCheckoutRecord record;
    record.date = CheckoutDateNow();
    std::string path;
    if (!AdministrationFile(ProjectCheckoutFileName(projectPath), path)) {
        ReportCannotWrite(3, 1, path);
        return 0;
    }
    if (platform::FileExists(path)) {
        if (AskToReplace(owner, path) != platform::Answer::Yes)
            return 0;
        platform::SetFileAttributes(path, platform::kAttributeNormal);
        if (!platform::DeleteFile(path)) {
            ReportCannotWrite(3, 3, path);
            return 0;
        }
    }
    record.filePath = path;
    record.projectName = TrimProjectName(projectName);
    record.projectPath = std::string(projectPath);
    std::string domain;
    GetCurrentAccount(domain, record.account, HostOfPath(projectPath));
    record.computer = GetThisComputerName();
    bool replaced = false;
    record.comment = CommentForFile(comment, replaced);

    if (!WriteRecordFile(path, FormatProjectCheckoutFile(record))) {
        ReportCannotWrite(3, 1, path);
        return 0;
    }
    if (replaced)
        ReportReplacedCharacters(path);
    if (writtenPath)
        *writtenPath = path;
    return 1;
}
