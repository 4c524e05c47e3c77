// Registering one project directory or link file found below a host's project root: classification,
// links, the project information, foreign identities, unique names, the number choice, renaming, the
// append and the directory maintenance.
#include "RegisterContext.h"
#include "Report.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/admin/ProjectEntryName.h"
#include "quillon/admin/Reorganisation.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetIdentity.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/RecordSlots.h"
#include "TavCor_FileAccess20/Users.h"

#include <algorithm>
#include <cstdio>

// Only a positive handle is closed. A failed open leaves a negative value, which is never passed
// to close_prj_info.
RegisterContext::~RegisterContext() {
    if (handle > 0)
        close_prj_info(handle);
}

// The table is loaded first, so appendPosition starts at its first gap. A negative handle is
// returned as the error, and the attribute database is opened only after the administration
// opened.
int RegisterContext::open() {
    int result = table.load();
    if (result != 0)
        return result;
    appendPosition = table.firstGap();
    networked = lfnetg() != 0;
    containers = lzuGetCountOfUserContainers();
    identity = get_PRJTavNetID();
    handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    if (handle < 0)
        return handle;
    attributes = std::make_unique<TC_ProjectAttributes>(kSlotAdministration);
    return 0;
}

// A stand-alone installation uses the local projects root whatever the host is. A networked one
// looks up the host's data path, builds the network path from it and appends a separator.
int ResolveHostRoot(std::string_view host, bool networked, std::string& root) {
    if (!networked) {
        root = lfinigC(kSlotLocalProjects);
        if (root.empty()) {
            Failure("Can't build path to projects on host <%s>\n", Text(host).c_str());
            return -1;
        }
        return 0;
    }
    std::string sharePath;
    if (get_data_path(host, sharePath) != 0) {
        Failure("Unknown host <%s>\n", Text(host).c_str());
        return -1;
    }
    if (lfBuildNetPath(host, sharePath, root) != 0) {
        Failure("Can't build path to projects on host <%s>\n", Text(host).c_str());
        return -1;
    }
    lfslash_cat(root);
    return 0;
}

int ChooseProjectNumber(const ProjectTable& table, uint32_t counter, const std::function<int(uint32_t)>& accept,
                        uint32_t& chosen) {
    // A counter near the end stays where it is, so the numbers wrap to the free ones from 1 up
    // instead of running into the ceiling at once.
    constexpr uint32_t kCounterCeiling = 9999900;
    // For example, counter 500 with highest 800 starts at 800, so 801 is tried first. With highest
    // 9999950 the counter stays, and numbers below it are reached once the candidates wrap back to
    // 1.
    uint32_t highest = table.highestNumber();
    if (counter < highest && highest < kCounterCeiling)
        counter = highest;
    uint32_t candidate = std::min(counter, kMaxProjectNumber);
    // At most kMaxProjectNumber candidates are tried, one full cycle, and then -1 means no number
    // is left.
    for (uint32_t tried = 0; tried < kMaxProjectNumber; ++tried) {
        candidate = candidate >= kMaxProjectNumber ? 1 : candidate + 1;
        if (table.byNumber(candidate))
            continue;
        int answer = accept(candidate);
        if (answer < 0)
            return answer;
        if (answer > 0) {
            chosen = candidate;
            return 0;
        }
    }
    return -1;
}

// Only successful look-ups are cached, so a failing host is resolved and reported again for each
// of its entries.
int RegisterContext::hostRoot(std::string_view host, std::string& root) {
    auto known = m_roots.find(std::string(host));
    if (known != m_roots.end()) {
        root = known->second;
        return 0;
    }
    int result = ResolveHostRoot(host, networked, root);
    if (result == 0)
        m_roots.emplace(std::string(host), root);
    return result;
}

namespace {

// The entry name of a record below its host's root, as the store names it.
std::string EntryOf(const PRJ& record) {
    // A by-name record uses its trimmed name plus ".prj". Otherwise "n" and seven digits are used,
    // so number 42 gives "n0000042.prj".
    if (record.status() & kFlagByName)
        return TrimProjectName(record.name) + ".prj";
    char name[16];
    std::snprintf(name, sizeof name, "n%07u.prj", record.number);
    return name;
}

std::vector<uint8_t> ClearedMembers(int containers) {
    // At least one container is always kept, even when the count is 0 or negative.
    return std::vector<uint8_t>(static_cast<size_t>(std::max(containers, 1)) * 4, 0);
}

// Marks the name until no other record holds it. False when the name cannot be made unique.
bool MakeNameUnique(const ProjectTable& table, PRJ& record) {
    // Every round lengthens the name or replaces its first character. MarkNameAsTaken refuses a
    // full-length name that already begins with '_', so the loop ends. For example, with "Alpha"
    // and "Alpha_" both taken, it gives "Alpha__".
    while (table.byName(record.name)) {
        std::string name = record.name;
        if (!MarkNameAsTaken(name))
            return false;
        record.name = PadProjectName(name);
    }
    return true;
}

// Points a link file at a new directory: its first line names the directory. The file lies in a shared
// folder: a link swapped in at its name since it was read is refused, never truncated through.
bool RewriteLink(const std::string& linkFile, const std::string& directory) {
    // TruncateExisting fails when the file no longer exists. Any failure, including a short write,
    // returns false.
    auto file =
        platform::File::openNativeNoFollow(platform::ToNativePath(linkFile), platform::Access::Write,
                                           platform::ShareMode::ShareNone, platform::Disposition::TruncateExisting);
    std::string text = directory + "\r\n";
    return file && file->write(text.data(), text.size()) == static_cast<int64_t>(text.size());
}

// Gives the entry the name of the record's entry; a link file takes its directory along.
int RenameEntry(bool isFile, const std::string& from, const std::string& to) {
    if (!isFile) {
        if (ldirreC(from, to) != 0) {
            Failure("Can't rename directory\n%s\nto\n%s\n", from.c_str(), to.c_str());
            return 1;
        }
        return 0;
    }
    // Each later failure undoes the earlier steps in reverse order, so the link and its directory
    // end up under their old names.
    if (!platform::MoveFile(from, to)) {
        Failure("Can't rename file\n%s\nto\n%s\n", from.c_str(), to.c_str());
        return 1;
    }
    std::string target;
    if (resolve_prj_link(to, target) != 0) {
        Failure("Problem reaching linked path\n\t<%s>\n", to.c_str());
        platform::MoveFile(to, from);
        return 1;
    }
    // The directory is renamed to the link's new name within the same parent. When that differs
    // only in case, nothing more is done.
    std::string movedTarget = platform::JoinPath(platform::ParentOf(target), platform::NameOf(to));
    if (platform::EqualsNoCase(target, movedTarget))
        return 0;
    if (ldirreC(target, movedTarget) != 0) {
        Failure("Can't rename directory\n%s\nto\n%s\n", target.c_str(), movedTarget.c_str());
        platform::MoveFile(to, from);
        return 1;
    }
    if (!RewriteLink(to, movedTarget)) {
        Failure("Can't rename file\n%s\nto\n%s\n", from.c_str(), to.c_str());
        ldirreC(movedTarget, target);
        platform::MoveFile(to, from);
        return 1;
    }
    return 0;
}

} // namespace

int RegisterEntryIn(RegisterContext& context, Console* console, bool isFile, std::string_view host,
                    std::string_view entry) {
    // An entry with an unusable name counts as a failure (1). An unreachable link or directory
    // below returns 0 and is merely skipped.
    ProjectEntryName kind = ClassifyProjectEntry(entry);
    if (kind.kind == ProjectEntryName::Invalid) {
        Failure("Invalid project name <%s>.\n", Text(entry).c_str());
        return 1;
    }
    std::string root;
    if (context.hostRoot(host, root) != 0)
        return 1;
    std::string entryPath = root + std::string(entry);

    std::string directory = entryPath;
    if (isFile) {
        std::string target;
        int link = resolve_prj_link(entryPath, target);
        // -2 means an invalid link, which is deleted. -1 is reported as unreachable. Any other
        // non-zero result skips the entry without a report.
        if (link == -2) {
            bool deleted = platform::DeleteFile(entryPath);
            Progress(console, "Invalid link %sremoved\n\t<%s>\n", deleted ? "" : "can not be ", entryPath.c_str());
            return 0;
        }
        if (link == -1)
            Failure("Problem reaching linked path\n\t<%s>\n", entryPath.c_str());
        if (link != 0)
            return 0;
        directory = target;
    }
    if (lfinipC(kSlotProjectDir, directory) != 0) {
        Failure("Can't set path to\n\t<%s>\n", directory.c_str());
        return 0;
    }
    if (ldirexC(kSlotProjectDir) != 0) {
        Failure("Can't access path <%s>\n\t skiped.\n", directory.c_str());
        return 0;
    }

    PRJ record;
    uint32_t storedIdentity = 0;
    bool reorganise = false;
    // Without readable project information a new record is made. A number-named entry takes its
    // first eight characters, such as "n0001234", as the name.
    if (NetID_ReadPrjInfo(kSlotProjectDir, record, storedIdentity) != 0) {
        Progress(console, "Create new project info for <%s>.\n", directory.c_str());
        record = PRJ{};
        record.name =
            PadProjectName(kind.kind == ProjectEntryName::ByName ? kind.name : std::string(entry.substr(0, 8)));
        record.number = kind.number;
        record.setStatus((kind.kind == ProjectEntryName::ByName ? kFlagByName : 0) | (isFile ? kFlagLink : 0));
        record.members = ClearedMembers(context.containers);
        reorganise = true;
    } else {
        uint8_t status = record.status();
        status = isFile ? (status | kFlagLink) : (status & ~kFlagLink);
        // An identity different from the installation's marks a foreign project.
        if (storedIdentity != context.identity) {
            // A project from another installation: its owner and members mean nothing here.
            record.owner = 0;
            if (context.networked)
                record.members = ClearedMembers(context.containers);
            else
                status &= ~(kFlagLocked | kFlagMovedOut);
            reorganise = true;
        }
        // The naming stays as the project's information says: the directory follows it below.
        if (kind.kind == ProjectEntryName::ByName) {
            // When the directory's name differs from the stored name, the stored number is dropped
            // so that a new one is chosen below.
            if (!platform::EqualsNoCase(TrimProjectName(record.name), kind.name))
                record.number = 0;
            record.name = PadProjectName(kind.name);
        } else {
            record.number = kind.number;
        }
        record.setStatus(status);
        // The member bitmap is resized to the current container count, and new bytes are zero.
        record.members.resize(static_cast<size_t>(std::max(context.containers, 1)) * 4, 0);
    }
    record.host = context.networked ? std::string(host) : std::string("localhost");
    // A negative creation value is stored as 0.
    if (record.created < 0)
        record.created = 0;

    if (!MakeNameUnique(context.table, record)) {
        Failure("Invalid project name <%s>.\n", Text(entry).c_str());
        return 1;
    }

    std::string recordEntry;
    // A new number is chosen when the record has none, or when another record in the pass already
    // holds it.
    if (record.number == 0 || context.table.byNumber(record.number)) {
        uint32_t counter = 0;
        // When the null record cannot be read, counting starts from 0.
        if (read_null_record(context.handle, counter) != 0)
            counter = 0;
        bool byName = record.status() & kFlagByName;
        PRJ probe = record;
        uint32_t chosen = 0;
        int result = ChooseProjectNumber(
            context.table, counter,
            [&](uint32_t candidate) {
                probe.number = candidate;
                recordEntry = root + EntryOf(probe);
                // A by-name record takes the first free number, since its entry name does not
                // depend on the number. A number-named record also skips numbers whose entry
                // already exists below the root.
                return byName || !platform::FileExists(recordEntry) ? 1 : 0;
            },
            chosen);
        if (result != 0) {
            Failure("Can't build project path\n");
            return 1;
        }
        record.number = chosen;
    } else {
        recordEntry = root + EntryOf(record);
    }

    // The comparison is case-sensitive, so an entry that differs only in case is renamed as well.
    if (platform::NameOf(recordEntry) != entry) {
        if (RenameEntry(isFile, entryPath, recordEntry) != 0)
            return 1;
        // After renaming a link, the directory is resolved again from the renamed link. If that
        // fails, the link path itself is used.
        if (!isFile)
            directory = recordEntry;
        else if (resolve_prj_link(recordEntry, directory) != 0)
            directory = recordEntry;
    }

    // The append uses the shared position, which is then advanced. The record is added to the
    // table, so later entries of the same pass see its name and number as taken.
    if (append_prj_record(context.handle, record, context.appendPosition) != 0) {
        Failure("Can't append record to project administration.\n");
        return 1;
    }
    ++context.appendPosition;
    context.table.add(record);

    if (context.attributes && context.attributes->isOpen())
        TC_ProjectAttributesCache::instance().importFromDiskCache(record.number, *context.attributes);
    // Only new or foreign project information triggers kpvtad2 on the project's directory.
    if (reorganise && lfinipC(kSlotProjectDir, directory) == 0)
        kpvtad2(kSlotProjectDir);
    Progress(console, "\t<%s>\n", record.name.c_str());
    return 0;
}

// Opens a full context for one entry. Callers registering many entries share one context through
// RegisterEntryIn.
int RegisterEntry(Console* console, bool isFile, std::string_view host, std::string_view entry) {
    RegisterContext context;
    if (context.open() != 0) {
        Failure("Can't make project list.\n");
        return 1;
    }
    return RegisterEntryIn(context, console, isFile, host, entry);
}
