// The copy list of the office standard and the copy of what the user chose.
#include "quillon/checkout/OfficeStandardStep.h"

#include "platform/ProductPath.h"
#include "platform/UserInterface.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/checkout/TreeOperations.h"

#include <memory>

namespace {

// `relativePath` starts with a backslash and is appended to a root. `recursive` tells the copy
// whether to descend into subdirectories.
struct ListEntry {
    const char* relativePath;
    bool recursive;
};

// The plain "\\STD" entry is not recursive, so it copies only the files directly in STD. The last
// entry is empty and is never copied.
constexpr ListEntry kCopyList[] = {
    {"\\STD\\Sym", true},       {"\\STD\\zsy*.*", true},   {"\\STD\\ztx*.*", true},   {"\\STD\\objekt", true},
    {"\\STD\\design", true},    {"\\STD\\zsg*.*", false},  {"\\STD\\zsb*.*", false},  {"\\STD", false},
    {"\\STD\\Assistent", true}, {"\\STD\\bspbruns", true}, {"\\STD\\fact", true},     {"\\STD\\Kukat1", true},
    {"\\STD\\Kukat2", true},    {"\\STD\\Kukat3", true},   {"\\STD\\Kukat4", true},   {"\\STD\\Kukat5", true},
    {"\\STD\\tav_all", true},   {"\\STD\\tav_ele", true},  {"\\STD\\tav_pos", true},  {"\\STD\\Prod", true},
    {"\\STD\\res", true},       {"", false},
};

// Entries that name file masks travel with the standard's own files, never by themselves.
bool IsMask(std::string_view relativePath) {
    // Any '*' makes the entry a mask; no other wildcard is checked.
    return relativePath.find('*') != std::string_view::npos;
}

} // namespace

// Each entry gets size 0 and keeps its `recursive` flag.
std::vector<OfficeStandardEntry> OfficeStandardCopyList() {
    std::vector<OfficeStandardEntry> list;
    for (const ListEntry& entry : kCopyList)
        list.push_back({0, entry.relativePath, entry.recursive});
    return list;
}

bool CopyOfficeStandard(void* owner, std::string_view netRoot, std::string_view targetRoot,
                        const std::vector<OfficeStandardEntry>& list) {
    // The total counts only entries the loop below copies. With sized entries of 10 and 20 plus a
    // mask entry of 5, the total is 30.
    uint64_t total = 0;
    for (const OfficeStandardEntry& entry : list)
        if (entry.size != 0 && !entry.relativePath.empty() && !IsMask(entry.relativePath))
            total += entry.size;
    auto progress = platform::userInterface().openProgress(owner, GetMessageText(111, 1009));
    if (progress) {
        progress->setHeading(GetMessageText(111, 1009));
        progress->setTotal(total);
    }
    bool complete = true;
    for (const OfficeStandardEntry& entry : list) {
        if (entry.size == 0 || entry.relativePath.empty() || IsMask(entry.relativePath))
            continue;
        // Paths are joined by plain concatenation: root "C:\\Q" and "\\STD\\Sym" give
        // "C:\\Q\\STD\\Sym". A root ending in a backslash would double it.
        std::string source = std::string(netRoot) + entry.relativePath;
        std::string target = std::string(targetRoot) + entry.relativePath;
        // The progress window may be missing, in which case null is passed. `complete` is shared
        // across calls, and the first incomplete copy returns false without copying the remaining
        // entries.
        CopyTreeMatching(owner, source, target, progress.get(), entry.recursive, "*", complete);
        if (!complete)
            return false;
    }
    return true;
}
