// `-checkin path`: registering the project directory or link file that a path names.
#include "RegisterContext.h"
#include "Report.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/admin/ProjectEntryName.h"
#include "quillon/admin/Reorganisation.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"

namespace {

// Longest absolute path accepted. RegisterPath checks the absolute form against it before it
// touches the file system, but its message shows the path as the user gave it.
constexpr size_t kFullPathLimit = 181;

// The absolute product path of a path given on the command line.
std::string AbsolutePath(std::string_view path) {
    // Reads the first character without a size check, so the path must not be empty; RegisterPath
    // rejects an empty path before calling this. Network paths and paths starting with either
    // slash are returned unchanged; every other path is joined below the working directory.
    std::string text(path);
    if (platform::IsUncPath(text) || text[0] == '/' || text[0] == '\\')
        return text;
    return platform::JoinPath(platform::WorkingDirectory(), text);
}

// The host a path lies on: the name after "\\" for a network path, else this computer.
bool HostOfPath(const std::string& path, std::string& host) {
    // Example: "\\SRV\share\p" has its next backslash at index 5, so the host is substr(2, 3) =
    // "SRV". With no further backslash, everything after "\\" is taken.
    if (path.size() > 2 && path[0] == '\\' && path[1] == '\\') {
        size_t end = path.find('\\', 2);
        host = path.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    } else {
        host = lzrnamC();
    }
    // An empty name (for instance from a path like "\\\x") or one longer than kHostNameLengthLimit
    // fails, and RegisterPath then reports that no host could be obtained.
    if (host.empty() || host.size() > kHostNameLengthLimit)
        return false;
    host = platform::UpperCp1252(host);
    return true;
}

// True when the path given and the entry below the host's root are one directory: a probe file
// made through one name must be seen through the other.
bool SameDirectory(const std::string& internal, const std::string& external) {
    // Both names get the same probe file name, so the one created through `internal` can be looked
    // for through `external`.
    std::string made = platform::JoinPath(internal, "_check_");
    std::string seen = platform::JoinPath(external, "_check_");
    // When the two probe paths already match without regard to case, the directories are taken as
    // the same without creating a file.
    if (platform::EqualsNoCase(made, seen))
        return true;
    auto probe = platform::File::open(made, platform::Access::Write, platform::ShareMode::ShareAll,
                                      platform::Disposition::CreateNew);
    // If the probe cannot be created, the two names count as different directories.
    if (!probe)
        return false;
    probe->close();
    bool same = platform::FileExists(seen);
    // The probe is removed through the name it was made with, whatever the lookup found.
    platform::DeleteFile(made);
    return same;
}

} // namespace

int RegisterPath(std::string_view given) {
    if (given.empty()) {
        Failure("Not valid path\n");
        return 1;
    }
    std::string path = AbsolutePath(given);
    if (path.size() > kFullPathLimit) {
        Failure("Wrong path <%s>\n", Text(given).c_str());
        return 1;
    }
    if (!platform::FileExists(path)) {
        Failure("Can't access full path <%s>\n", path.c_str());
        return 1;
    }
    lfslash_cut(path);

    RegisterContext context;
    if (context.open() != 0) {
        Failure("Can't make project list.\n");
        return 1;
    }
    // "localhost" stays the host unless the installation is networked; only then is the host taken
    // from the path.
    std::string host = "localhost";
    if (context.networked && !HostOfPath(path, host)) {
        Failure("Can not obtain host from path\n%s\n", path.c_str());
        return 1;
    }
    std::string root;
    // A failure here returns 1 without a message of its own.
    if (context.hostRoot(host, root) != 0)
        return 1;

    std::string entry(platform::NameOf(path));
    // An empty name, or a name equal to the whole path, means the path has no parent part, so
    // there is no entry below a project root.
    if (entry.empty() || entry == path) {
        Failure("It's not prj path <%s>\n", path.c_str());
        return 1;
    }
    // The classification decides whether the duplicate check below looks the entry up by project
    // number or by name.
    ProjectEntryName kind = ClassifyProjectEntry(entry);
    if (kind.kind == ProjectEntryName::Invalid) {
        Failure("invalid project name <%s>.\n", entry.c_str());
        return 1;
    }
    const PRJ* known =
        kind.kind == ProjectEntryName::ByNumber ? context.table.byNumber(kind.number) : context.table.byName(kind.name);
    // Registration is refused when a record already has this number or name; the message names
    // that record's host, number and name.
    if (known) {
        Failure("Enty=<%s>\nProject %s allready exists.\nhost=%s nr=%d name=%s\n", entry.c_str(),
                kind.kind == ProjectEntryName::ByNumber ? "number" : "name", known->host.c_str(),
                static_cast<int>(known->number), TrimProjectName(known->name).c_str());
        return 1;
    }
    // The host root and the entry name are joined by plain concatenation, with no separator added.
    std::string internal = root + entry;
    // For a directory, the given path is compared with the entry below the host root. For a file,
    // such as a link file, their parent directories are compared instead.
    if (!SameDirectory(platform::DirectoryExists(path) ? internal : std::string(platform::ParentOf(internal)),
                       platform::DirectoryExists(path) ? path : std::string(platform::ParentOf(path)))) {
        Failure("Problem at checking path ocurred.\nIntern=%s\nExtern=%s\n", internal.c_str(), path.c_str());
        return 1;
    }
    // The third argument is true when the path names a file rather than a directory.
    return RegisterEntryIn(context, nullptr, !platform::DirectoryExists(path), host, entry);
}
