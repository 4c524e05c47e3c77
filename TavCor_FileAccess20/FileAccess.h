// The store library's start and end, path slots and file helpers. Paths are product paths (cp1252,
// backslashes); a slot holds a directory and always ends in a backslash.
#pragma once

#include <string>
#include <string_view>

/// Path slots of the store.
enum StoreSlot : int {
    kSlotScratch = 1,
    kSlotProjectDir = 18,
    kSlotProjectDir2 = 19,
    kSlotAdministration = 23, ///< the network administration directory ("Net" setup path + "\Net\")
    kSlotLocalProjects = 31,  ///< the local project root of a stand-alone installation
};

/// Opens the store: slot 23 from the "Net" setup path, slot 31 from the "Data" setup path + "\prj\".
/// 0 on success, -1 when the administration directory is unknown.
int lzinit(int options = 0);
/// Closes every handle and lock of the store and forgets the cached project lists.
void lzende();
/// Reports "<where>: <last error text>" on standard error and ends the process with code 1.
[[noreturn]] void lgstop_C_(std::string_view where);
/// Takes the process's working directory as scratch slot 1. 0 on success.
int TavArbeitsVerzeichnis();

/// Sets a path slot (a backslash is appended when missing); -1 for an empty path.
int lfinipC(int slot, std::string_view path);
/// The path of a slot; empty when the slot is not set.
std::string lfinigC(int slot);

/// 0 when `name` in the slot's directory is a file, 1 when it is a directory, -1 when missing.
int lftypeC(int slot, std::string_view name, int options = 0);
/// The full path of `name` in the slot's directory into `out`; -1 when the slot is not set.
int lffnamC(int slot, std::string_view name, std::string& out);
/// The full path of `name` in the slot's directory; empty when the slot is not set.
std::string lffnamC_new(int slot, std::string_view name);
/// Renames `from` to `to` inside the slot's directory. 0 or -1 (last error set).
int lfilmvC(int slot, std::string_view from, std::string_view to, bool replaceExisting);

/// Appends a backslash when the path does not end in one.
void lfslash_cat(std::string& path);
/// Removes trailing backslashes (a bare "\\HOST" root keeps its leading ones).
void lfslash_cut(std::string& path);

/// 0 when the slot's directory exists, -1 otherwise.
int ldirexC(int slot);
/// Size of the slot's directory in KiB (`recursive` 1 counts sub-directories). 0 or -1.
int ldirleC(int slot, int recursive, double& sizeKiB);
/// Moves a directory tree: a rename, or across file systems a copy that appears whole under the target
/// name, then the removal of the source. An existing target fails (183), also one that appears while
/// the tree moves; it is never copied into. 0 or -1.
int ldirreC(std::string_view from, std::string_view to);
/// Removes a directory tree, read-only files included. 0 or -1.
int ldirrmc(std::string_view path);
