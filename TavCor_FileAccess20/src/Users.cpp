// Users of user.cfg, the current user, system administrators and the user container count.
#include "TavCor_FileAccess20/Users.h"

#include "AdminFile.h"
#include "AdminText.h"
#include "TavCor_FileAccess20/AdminLines.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectRecord.h"
#include "TavCor_Reg10/TavReg.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/Identity.h"

#include <charconv>
#include <functional>

namespace {

constexpr const char* kContainerFile = "usercnt.cfg";
// 16 << 10 is 16384 bytes; only this much of project.dat is read to find its header and geometry.
constexpr size_t kCountedBytes = 16 << 10; // the first record lines of project.dat

// Upper-cases the flags with cp1252 and looks for SYSADM anywhere in them: ":7:SysAdm" finds the
// second colon at 2, takes "SysAdm" and gives true, while ":7" has no second colon and gives
// false.
bool HasSysAdmMark(std::string_view rest) {
    // The flags are the fourth field: ":number:flags".
    size_t flags = rest.find(':', 1);
    if (rest.empty() || flags == std::string_view::npos)
        return false;
    return platform::UpperCp1252(rest.substr(flags + 1)).find("SYSADM") != std::string::npos;
}

// Gives 0 for no usable number: a rest shorter than two characters, a field that is not all
// digits, or a value above 32 times kMaxUserContainers. ":12:SYSADM" gives 12 and ":12x:" gives 0.
uint32_t NumberField(std::string_view rest) {
    if (rest.size() < 2)
        return 0;
    std::string_view field =
        rest.substr(1, rest.find(':', 1) == std::string_view::npos ? std::string_view::npos : rest.find(':', 1) - 1);
    uint32_t number = 0;
    auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), number);
    if (ec != std::errc() || ptr != field.data() + field.size())
        return 0;
    return number <= 32u * kMaxUserContainers ? number : 0;
}

// Visits every user of user.cfg with its number; stops when the visitor returns true.
bool ForEachUser(const std::function<bool(const UserInfo&)>& visit) {
    auto text = store::ReadAdministrationText("user.cfg");
    // Without user.cfg the visitor is never called, so lzugnaC's name stays empty and lzuinfC
    // keeps its default user.
    if (!text)
        return false;
    // Counts only lines that parse, so a user without a number gets its place among them: the
    // third parsed line gets 3. A position can equal another line's number, and every look-up
    // stops at the first match.
    uint32_t position = 0;
    for (std::string_view line : AdminFileLines(*text)) {
        auto fields = ParseUserCfgLine(line);
        if (!fields)
            continue;
        ++position;
        UserInfo user{fields->name, fields->homeHost, NumberField(fields->rest), HasSysAdmMark(fields->rest)};
        if (user.number == 0)
            user.number = position;
        if (visit(user))
            return true;
    }
    return false;
}

// Takes the login name, or else the platform's account name, then the alias mapping; the account
// stands when the mapping fails or gives an empty name.
std::string CurrentUserName() {
    char login[260] = {};
    int length = sizeof login;
    std::string account = NSYST_GetUserName(login, &length) && login[0] != '\0' ? login : platform::UserName();
    char product[260] = {};
    length = sizeof product;
    return NSYST_MapOSUserToCADUser(account.c_str(), product, &length) && product[0] != '\0' ? product : account;
}

} // namespace

std::string lzugnaC(uint32_t number) {
    std::string name;
    ForEachUser([&](const UserInfo& user) {
        if (user.number != number)
            return false;
        name = user.name;
        return true;
    });
    return name;
}

int lzuinfC(UserInfo& user) {
    std::string name = CurrentUserName();
    // Number 0 marks a user not found in user.cfg, since ForEachUser never yields 0, and
    // IsUserSysAdm then answers false; the result is 0 in every case.
    user = UserInfo{name, {}, 0, false};
    ForEachUser([&](const UserInfo& candidate) {
        if (!platform::EqualsNoCase(candidate.name, name))
            return false;
        user = candidate;
        return true;
    });
    return 0;
}

bool IsUserSysAdm(const UserInfo& user) {
    return user.number != 0 && user.sysAdm;
}

bool IsCurrentUserSysAdm() {
    UserInfo user;
    return lzuinfC(user) == 0 && IsUserSysAdm(user);
}

int lzuGetConfiguredCountOfUserContainers() {
    auto text = store::ReadAdministrationText(kContainerFile);
    if (!text)
        return 1;
    int count = 0;
    auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), count);
    // from_chars stops at the first non-digit, so "3\n" as lzuSetCountOfUserContainers writes it
    // gives 3; "0", text without leading digits or a count above kMaxUserContainers gives 1.
    return ec == std::errc() && count >= 1 && count <= kMaxUserContainers ? count : 1;
}

int lzuGetCountOfUserContainers() {
    // The records decide: a change of the count that was cut off between usercnt.cfg and the
    // conversion of project.dat never makes the two disagree for a reader.
    int configured = lzuGetConfiguredCountOfUserContainers();
    std::string path;
    if (lffnamC(kSlotAdministration, "project.dat", path) != 0)
        return configured;
    auto file = platform::File::openNoFollow(path, platform::Access::Read, platform::ShareMode::ShareAll);
    std::string start(kCountedBytes, '\0');
    // A file that cannot be opened or yields no bytes leaves the configured count in force.
    int64_t got = file ? file->readAt(start.data(), start.size(), 0) : -1;
    if (got <= 0)
        return configured;
    start.resize(static_cast<size_t>(got));
    auto header = store::ParseHeader(start);
    auto geometry = store::GeometryOf(start, configured);
    // The records' count wins only with a parsed header whose first value is 4 and a geometry;
    // otherwise the configured count stands.
    return header && header->first == 4 && geometry ? geometry->containers : configured;
}

int lzuSetCountOfUserContainers(int containers) {
    std::string path;
    if (containers < 1 || containers > kMaxUserContainers || lffnamC(kSlotAdministration, kContainerFile, path) != 0)
        return -1;
    return store::ReplaceTextFile(path, std::to_string(containers) + "\n") ? 0 : -1;
}

int lzdarf3() {
    // 1 when lfnetg() gives 0 or the current user is a system administrator, else 0.
    return lfnetg() == 0 || IsCurrentUserSysAdm() ? 1 : 0;
}
