// Look-ups of single projects, permissions, naming settings and project lists.
#include "ProjectIndex.h"
#include "ProjectPaths.h"
#include "TavCor_Reg10/TavReg.h"
#include "platform/Encoding.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "TavCor_FileAccess20/Users.h"

// Answers questions about single projects and lists the projects of a slot's administration file.
// Single look-ups go through get_project_info, which refuses a name that IsValidProjectName
// rejects with -8 before searching the administration slot; the key, number and status readers
// reuse it and pass its error codes on. put_project_status rewrites one record in place while it
// holds that record's lock. Lists open a slot's administration file for reading and hand each
// record that ListFilter holds to a visitor; the result is 0, or -1 when the walk reports failure.
int get_project_info(std::string_view name, PRJ& record) {
    if (!store::IsValidProjectName(name))
        return -8;
    return store::FindByName(kSlotAdministration, name, record);
}

int get_PrjInfo_by_number(uint32_t number, PRJ& record) {
    return store::FindByNumber(kSlotAdministration, number, record);
}

int get_project_key(std::string_view name, uint32_t& key) {
    PRJ record;
    int result = get_project_info(name, record);
    if (result == 0)
        key = record.dbKey;
    return result;
}

// The record's number is widened to int64_t so that it can share the return value with the
// negative error codes of get_project_info.
int64_t get_project_number(std::string_view name) {
    PRJ record;
    int result = get_project_info(name, record);
    return result == 0 ? static_cast<int64_t>(record.number) : result;
}

int get_project_host(int slot, std::string_view name, std::string& host) {
    PRJ record;
    // Unlike get_project_info, this searches the slot it is given rather than the administration
    // slot.
    int result = store::IsValidProjectName(name) ? store::FindByName(slot, name, record) : -8;
    if (result == 0)
        host = record.host;
    return result;
}

int get_project_status(std::string_view name) {
    PRJ record;
    int result = get_project_info(name, record);
    return result == 0 ? record.status() : result;
}

int put_project_status(std::string_view name, uint8_t status) {
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    if (handle < 0)
        return -2;
    int position = get_prj_position(handle, name);
    // A name that is not found (position -1) becomes -3; other negative positions are passed on as
    // they are.
    int result = position < 0 ? (position == -1 ? -3 : position) : lock_prj_info(handle, position, kPrjLock);
    if (result == 0) {
        // Re-read under the lock: only the status changes.
        PRJ record;
        // Between get_prj_position and the lock, the record at that position may have changed.
        // Comparing NameKey values makes sure the write lands on the record that was asked for,
        // and a mismatch gives -3.
        result = seek_prj_set(handle, position) == 0 && read_prj_info(handle, record) == 0 &&
                         store::NameKey(record.name) == store::NameKey(name)
                     ? 0
                     : -3;
        if (result == 0) {
            record.setStatus(status);
            // Reading advanced the file position, so it is set back before the record is written
            // over.
            seek_prj_set(handle, position);
            result = write_PrjInfo(handle, record);
        }
        // This runs only when the lock was taken, whatever the read or write returned.
        lock_prj_info(handle, position, kPrjUnlock);
    }
    close_prj_info(handle);
    return result;
}

int check_PrjOwnerPermision(int mode, const PRJ& record) {
    // An unnetworked system or an unowned record lets everyone pass. Administrators and the owner
    // pass in any mode, and members pass only in mode 0. Everyone else gets -13 in mode 0 and -14
    // otherwise.
    if (lfnetg() == 0 || record.owner == 0)
        return 0;
    UserInfo user;
    lzuinfC(user);
    if (IsUserSysAdm(user) || (user.number != 0 && user.number == record.owner))
        return 0;
    if (mode == 0 && record.isMember(user.number))
        return 0;
    return mode == 0 ? -13 : -14;
}

int lbp_getPrjNameCtrlSetting() {
    int setting = 0;
    return NSYST_TavRegGetNumber("HKLM", "Settings\\PrjNameCtrl", &setting) ? setting : 0;
}

int lzbnum() {
    int setting = lbp_getPrjNameCtrlSetting();
    // Settings 2 and 3 give 0; any other value, including the 0 of a missing registry value, gives
    // 1.
    return setting == 2 || setting == 3 ? 0 : 1;
}

namespace {

// Which records a list of an option holds (a PRJ or a PrjView).
class ListFilter {
public:
    ListFilter(int option, const UserInfo* user)
        : m_option(option), m_user(user), m_networked(lfnetg() != 0), m_administrator(user && IsUserSysAdm(*user)) {}

    // kPrjListNumbered drops records numbered 0. kPrjListVisible on a network hides a record that
    // has an owner other than the user when the user is not a member. An administrator, an unowned
    // record or a null user keeps the record.
    template <typename Record> bool holds(const Record& record) const {
        if (m_option == kPrjListNumbered && record.number == 0)
            return false;
        return !(m_option == kPrjListVisible && m_networked && m_user && !m_administrator && record.owner != 0 &&
                 record.owner != m_user->number && !record.isMember(m_user->number));
    }

private:
    int m_option;
    const UserInfo* m_user;
    bool m_networked;
    bool m_administrator;
};

} // namespace

int ltbpliC_visit(int slot, int option, const UserInfo* user, const std::function<bool(const PRJ&)>& visit) {
    int error = 0;
    std::optional<store::AdminFile> file = store::OpenToRead(store::AdministrationFile(slot), error);
    if (!file)
        return error;
    const ListFilter filter(option, user);
    bool ok =
        file->forEachSlot([&](int, const PRJ* record) { return !record || !filter.holds(*record) || visit(*record); });
    return ok ? 0 : -1;
}

int ltbpliC_visitViews(int slot, int option, const UserInfo* user,
                       const std::function<bool(const PrjView&, std::string_view entry)>& visit) {
    // This passes the std::function through the void* context to the callback overload. It lives
    // only for the duration of the call.
    return ltbpliC_visitViews(
        slot, option, user,
        [](void* context, const PrjView& record, std::string_view entry) {
            return (*static_cast<const std::function<bool(const PrjView&, std::string_view)>*>(context))(record, entry);
        },
        const_cast<void*>(static_cast<const void*>(&visit)));
}

int ltbpliC_visitViews(int slot, int option, const UserInfo* user, PrjViewVisitor visit, void* context) {
    int error = 0;
    std::optional<store::AdminFile> file = store::OpenToRead(store::AdministrationFile(slot), error);
    if (!file)
        return error;
    const ListFilter filter(option, user);
    // One buffer is reused for every view, so an entry string_view is valid only during its own
    // visit call.
    store::EntryBuffer entry;
    bool ok = file->forEachView([&](int, const PrjView* view) {
        return !view || !filter.holds(*view) ||
               visit(context, *view, store::EntryNameOfTrimmed(view->trimmedName, view->number, view->status(), entry));
    });
    return ok ? 0 : -1;
}

int ltbpliC_new(int slot, int& count, std::vector<PRJ>& list, int option, const UserInfo* user) {
    list.clear();
    count = 0;
    int result = ltbpliC_visit(slot, option, user, [&](const PRJ& record) {
        list.push_back(record);
        return true;
    });
    if (result != 0) {
        // After a failure the partial list is dropped, so the caller sees an empty list and a
        // count of 0.
        list.clear();
        return result;
    }
    count = static_cast<int>(list.size());
    return 0;
}

void ltbpliC_delete(std::vector<PRJ>& list) {
    list.clear();
    // clear() alone keeps the capacity; shrink_to_fit asks for it to be released.
    list.shrink_to_fit();
}
