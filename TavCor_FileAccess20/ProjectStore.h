// The project administration project.dat: record handles and locks, queries, project lists and the
// changes that create, copy, remove and rename projects. Names are passed blank-padded to 50
// characters (shorter names are padded). Results: 0 success, negative error codes:
// -1 failure (last error set), -2 administration file missing, -3 project unknown, -4 project exists,
// -6 host path not reachable, -7 record locked by another process (or the administration kept by
// maintenance), -8 invalid project name,
// -13 no access rights, -14 not the owner, -19 unknown computer, -21 other file version.
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Modes of open_prj_info.
enum PrjOpenMode : int {
    kPrjOpenReadWrite = 2, ///< an existing administration
    kPrjOpenCreate = 1282, ///< a new, empty administration; an existing file is never emptied (-1)
};
/// Modes of the lock functions.
enum PrjLockMode : int { kPrjUnlock = 0, kPrjLock = 2 };

// ---- records ----
/// Opens the administration of a slot; a handle (> 0) or -1 (-2 when the file is missing).
int open_prj_info(int slot, int mode);
/// Closes a handle and drops its locks.
int close_prj_info(int handle);
/// Closes the store's own handles on a slot (before the slot is pointed elsewhere).
void close_prj_info_handle(int slot);
/// The record position (1, 2, ...) of a project, or -1 when it is not in the administration.
int get_prj_position(int handle, std::string_view name);
/// Positions the handle on record `position` (0 = the null record). 0 or -1.
int seek_prj_set(int handle, int position);
/// Reads the record at the position and moves on; free slots are skipped. 0, 1 at the end, or < 0.
int read_prj_info(int handle, PRJ& record);
/// Writes the record at the position in place (under its lock) and moves on. 0 or < 0.
int write_PrjInfo(int handle, const PRJ& record);
/// Appends a record: into the first free slot, else behind the last record, and raises the null
/// record's counter to its number. Holds the null-record lock meanwhile (the caller's, when it holds
/// it). The record's position, -4 when its name or non-zero number is already there, or < 0.
int write_prj_info(int handle, const PRJ& record);
/// Locks (2) or unlocks (0) record `position`; a held lock is waited for a bounded time, then -7.
int lock_prj_info(int handle, int position, int mode);
/// Locks (2) or unlocks (0) the record of a project by name; -3 unknown, -7 held elsewhere.
int lock_prj_nam(int slot, std::string_view name, int mode);
/// Locks (2) or unlocks (0) the null record (the header), which serialises appends and renames.
int lock_null_record(int handle, int mode);
/// Keeps (2) every other writer of the slot's administration out, across processes and workstations,
/// until it is given back (0: everything this process keeps). Readers go on. Taken again by the same
/// process it succeeds at once. -2 missing file, -7 other writers stayed in for the bounded lock time.
int lock_prj_admin(int slot, int mode);
/// The highest number handed out.
int read_null_record(int handle, uint32_t& highest);
int write_null_record(int handle, uint32_t highest);
/// Forgets the cached project lists (they are rebuilt on the next look-up).
void UnCachPrjList();

// ---- queries ----
int get_project_info(std::string_view name, PRJ& record);
int get_PrjInfo_by_number(uint32_t number, PRJ& record);
int get_project_key(std::string_view name, uint32_t& key);
/// The project's number, or a negative code.
int64_t get_project_number(std::string_view name);
int get_project_host(int slot, std::string_view name, std::string& host);
/// The status bits (flag character minus 0x20), or a negative code.
int get_project_status(std::string_view name);
int put_project_status(std::string_view name, uint8_t status);
/// The lock information file that the CAD program holds open while it works on the project.
int get_lock_info_file(uint32_t number, std::string& path);
/// 1 when the host's check-out file lies in the administration directory.
int IsHostCheckedOut(std::string_view host);
/// Shows the check-out file of a host (host name) or of a project (its directory) in a box.
int DisplayCheckoutInfo(std::string_view hostOrProjectPath);
/// 0 when the current user may work on the project: mode 1 changes (owner or system administrator),
/// mode 0 use (also members). -14 / -13 otherwise.
int check_PrjOwnerPermision(int mode, const PRJ& record);
/// The project's entry below its host's "prj": "name.prj" or "n%.7u.prj" (directory or link file).
int make_prj_dir(const PRJ& record, std::string& path);
/// As make_prj_dir, below a project root the caller worked out once for the record's host with
/// get_prj_root: 0, or -8 for a record whose name or number gives no entry.
int make_prj_dir_in(const PRJ& record, std::string_view projectRoot, std::string& path);
/// The project root of a host, "\\HOST\share\prj\" (the local project root for "localhost"). 0, -19
/// for a host data.cfg does not know, -6 when no root can be built.
int get_prj_root(std::string_view host, std::string& root);
/// The project's real directory: the entry, or the directory a link file names.
int build_prj_dir(const PRJ& record, std::string& path);
/// A link file's directory: 0 resolved, 1 not a link file, -1 target not reachable, -2 broken.
int resolve_prj_link(std::string_view linkPath, std::string& directory);
/// Non-zero for a private project (a name beginning with "~").
int ltbispC(std::string_view name);
/// The directory of a project (through build_prj_dir); failures shown while interactive messages
/// are on.
int ltpdirC(int slot, std::string_view name, std::string& directory);
/// 1 when projects are named by number by default.
int lzbnum();
/// The administration's naming setting (2 and 3: by name), "Settings\PrjNameCtrl" of the machine.
int lbp_getPrjNameCtrlSetting();

// ---- lists ----
/// Which records ltbpliC_new lists.
enum PrjListOption : int {
    kPrjListAll = 0,
    kPrjListVisible = 1,  ///< those `user` owns, is a member of, or may see as administrator
    kPrjListNumbered = 2, ///< those with a number
};
struct UserInfo;
/// The project list of the slot's administration. 0 or a negative code.
int ltbpliC_new(int slot, int& count, std::vector<PRJ>& list, int option, const UserInfo* user);
/// The same list handed over record by record as project.dat is read, without keeping it: `visit`
/// gets each listed record (one object refilled for every record: copy what is kept) and returns
/// false to stop. The pass reads through a handle of its own, so the visitor may call the store.
/// 0 (also when stopped) or a negative code; after a read error (-1) the records visited stand.
int ltbpliC_visit(int slot, int option, const UserInfo* user, const std::function<bool(const PRJ&)>& visit);
/// The same pass for listings that write every record and keep none: each record seen in its line,
/// with its entry below its host's project root as make_prj_dir_in names it (empty when it has none).
int ltbpliC_visitViews(int slot, int option, const UserInfo* user,
                       const std::function<bool(const PrjView&, std::string_view entry)>& visit);
/// The same pass calling a plain function with `context`: a listing of every project then pays no
/// std::function call per record.
using PrjViewVisitor = bool (*)(void* context, const PrjView& record, std::string_view entry);
int ltbpliC_visitViews(int slot, int option, const UserInfo* user, PrjViewVisitor visit, void* context);
void ltbpliC_delete(std::vector<PRJ>& list);

// ---- changes ----
/// Creates a project: record, directory and project information. `users` adds members (one 32-bit
/// word per container). The new number and directory come back.
int ltbpcrC(int slot, std::string_view name, std::string_view host, const std::vector<uint32_t>& users, bool byName,
            uint32_t& number, std::string& directory);
/// Copies a project under a new name onto a host, directory included.
int ltbpcpC(const PRJ& source, std::string_view host, std::string_view newName, const std::vector<uint32_t>& users,
            uint32_t& number, std::string& directory);
/// Removes a project: its directory (and link file), then its record.
int ltbprmC(int slot, std::string_view name, uint32_t& number);
/// Renames a project; a directory named after the project follows.
int ltbpreC(int slot, std::string_view oldName, std::string_view newName);
/// Renames the project's directory between naming by number and by name and stores the flag.
int ltbprj_switchLongName(int slot, PRJ& record, bool byName);
/// Maintenance of the project directory of a slot: removes leftover scratch files ("*.tmp",
/// "*.$$$") and a lock information file that no program holds. 0 or -1.
int kpvtad2(int slot);
/// Gives the project directory of a slot a new unique identifier (file "project.uid"). 0 or -1.
int ztbReplaceUUIDs(int slot);
