// Building the private administration directory of a host check-out and putting it back.
#include "quillon/checkout/src/PrivateAdministration.h"

#include "TavCor_FileAccess20/TextFiles.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/TreeWalk.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"
#include "quillon/checkout/TreeOperations.h"
#include "quillon/checkout/src/CheckoutSupport.h"
#include "quillon/checkout/src/FoundFileCopy.h"

#include <array>
#include <string_view>

namespace {

// Each part is matched anywhere in a name and without case, so "X.OUT.bak" is left behind.
constexpr std::array<std::string_view, 3> kNeverCopied = {".out", "CorvaneProjectDB", "LiteDBConfig.xml"};

bool ContainsNoCase(std::string_view text, std::string_view part) {
    // Both sides are uppercased in CP1252 before the search.
    std::string upperText = platform::UpperCp1252(text);
    std::string upperPart = platform::UpperCp1252(part);
    return upperText.find(upperPart) != std::string::npos;
}

bool IsNeverCopied(std::string_view name) {
    for (std::string_view part : kNeverCopied)
        if (ContainsNoCase(name, part))
            return true;
    return false;
}

// Keeps the newline: "H\nA\n" gives "H\n". Text without a newline is returned whole.
std::string FirstLineWithEnd(std::string_view text) {
    size_t end = text.find('\n');
    return std::string(end == std::string_view::npos ? text : text.substr(0, end + 1));
}

bool IsEmptyDirectory(const std::string& path) {
    platform::FileInfo entry;
    return platform::DirectoryExists(path) && !platform::FileSearch::first(platform::JoinPath(path, "*"), entry);
}

} // namespace

// When no private directory exists, an empty kept directory is created so a cut-off check-out is
// still recognised. If creating the new private directory fails, the kept one stays for
// PutBackPrivateDirectory.
bool SetAsidePrivateDirectory(const CheckoutPlaces& places) {
    bool moved = platform::DirectoryExists(places.privateDirectory)
                     ? platform::MoveFile(places.privateDirectory, places.keptDirectory, false)
                     : platform::CreateDirectory(places.keptDirectory);
    if (!moved) {
        ReportFileFailure(2, places.privateDirectory + "#" + places.keptDirectory);
        return false;
    }
    if (!platform::CreateDirectory(places.privateDirectory)) {
        ReportFileFailure(4, places.privateDirectory);
        return false;
    }
    return true;
}

bool CopyCentralAdministration(void* owner, const std::string& centralDirectory, const CheckoutPlaces& places) {
    auto progress = platform::userInterface().openProgress(owner, GetMessageText(111, 1009));
    if (progress) {
        progress->setHeading(GetMessageText(111, 1009));
        progress->setTotal(TreeSize(centralDirectory, "*", true));
    }
    bool complete = true;
    platform::TreeVisitor copier;
    // Depth 0 is the central directory itself. Anything that is not a file, and any file with an
    // excluded name, is skipped with its children.
    copier.enter = [&](const platform::TreeEntry& entry) {
        if (entry.depth == 0)
            return platform::WalkAction::Continue;
        // The name is converted to CP1252 before it builds the paths and is matched against the
        // excluded names.
        std::string name = platform::Utf8ToCp1252(entry.name);
        if (entry.kind != platform::EntryKind::File || IsNeverCopied(name))
            return platform::WalkAction::SkipChildren;
        std::string source = platform::JoinPath(centralDirectory, name);
        std::string target = platform::JoinPath(places.privateDirectory, name);
        platform::FileInfo found;
        auto opened = platform::OpenTreeFile(entry, found);
        if (progress)
            progress->setTitle(name);
        // A file that cannot be opened is reported here; a negative copy result also stops the
        // walk. Either way `complete` becomes false.
        if (!opened || CopyFoundFile(owner, source, std::move(*opened), found, target, progress.get()) < 0) {
            if (!opened)
                ReportFileFailure(1, source);
            complete = false;
            return platform::WalkAction::Stop;
        }
        // Events are pumped after each file, so the window stays responsive during a long copy.
        platform::userInterface().pumpEvents();
        return platform::WalkAction::Continue;
    };
    auto walked = platform::WalkTree(platform::ToNativePath(centralDirectory), {.recursive = false}, copier);
    // A walk stopped by the copier returns `complete`, which is false then; only Missing and
    // Incomplete are reported here.
    if (walked == platform::WalkResult::Missing || walked == platform::WalkResult::Incomplete) {
        ReportFileFailure(1, centralDirectory);
        return false;
    }
    return complete;
}

// Writes in this order: Data.cfg, then the copy of the central project.dat as
// "project.dat.chkout", then the restricted project.dat. The first failure returns false after a
// box.
bool RestrictPrivateAdministration(const std::string& centralDirectory, const CheckoutPlaces& places) {
    std::string dataCfg = platform::JoinPath(places.privateDirectory, "Data.cfg");
    if (!store::ReplaceTextFile(dataCfg, places.computer + " " + places.sharePath)) {
        ReportFileFailure(4, dataCfg);
        return false;
    }
    std::string central = platform::JoinPath(centralDirectory, "project.dat");
    auto text = store::ReadTextFile(central);
    if (!text) {
        ReportFileFailure(1, central);
        return false;
    }
    std::string kept = platform::JoinPath(places.privateDirectory, "project.dat.chkout");
    if (!store::ReplaceTextFile(kept, *text)) {
        ReportFileFailure(2, central + "#" + kept);
        return false;
    }
    // The header stays as it is; of the records only this host's lines travel.
    std::string tag = HostTag(places.computer);
    std::string restricted = FirstLineWithEnd(*text);
    // Scanning starts after the header. Each line keeps its newline, and a last line without one
    // runs to the end: "H\nA\nB" yields the lines "A\n" and "B".
    for (size_t start = restricted.size(); start < text->size();) {
        size_t end = text->find('\n', start);
        end = end == std::string::npos ? text->size() : end + 1;
        std::string_view line = std::string_view(*text).substr(start, end - start);
        if (LineOfHost(line, tag))
            restricted += line;
        start = end;
    }
    std::string projectDat = platform::JoinPath(places.privateDirectory, "project.dat");
    if (!store::ReplaceTextFile(projectDat, restricted)) {
        ReportFileFailure(4, projectDat);
        return false;
    }
    return true;
}

// Returns true at once when there is no kept directory.
bool PutBackPrivateDirectory(const CheckoutPlaces& places) {
    if (!platform::DirectoryExists(places.keptDirectory))
        return true;
    std::string liteDb = platform::JoinPath(places.privateDirectory, "LiteDBConfig.xml");
    // LiteDBConfig.xml is set to normal attributes before the private tree is deleted.
    if (platform::FileExists(liteDb))
        platform::SetFileAttributes(liteDb, platform::kAttributeNormal);
    if (platform::FileExists(places.privateDirectory) && !DeleteTree(places.privateDirectory))
        return false;
    // An empty kept directory is only the mark a check-out leaves, so it is removed and the
    // private directory stays absent.
    if (IsEmptyDirectory(places.keptDirectory))
        return platform::RemoveDirectory(places.keptDirectory);
    // The rename is retried while the user picks Retry. Cancel returns false with the private
    // directory already deleted and "Net.ChkOut" still in place.
    while (!platform::MoveFile(places.keptDirectory, places.privateDirectory, false)) {
        std::string reason = GetSystemErrorText();
        std::string text = GetMessageText(3, 2, places.keptDirectory + "#" + places.privateDirectory);
        if (MessageOutputButtons(platform::Buttons::RetryCancel, kMessageError, "%s\n\n%s", text.c_str(),
                                 reason.c_str()) != platform::Answer::Retry)
            return false;
    }
    return true;
}
