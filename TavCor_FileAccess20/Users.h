// Users of the installation (user.cfg): numbers, names, system administrators, user containers.
//
// A user.cfg line is "name:home host[:number[:flags]]"; the number (1 to 32 x containers) is the
// third field, or the line's position among the user lines when the field is missing or invalid; a
// flags field containing "sysadm" marks a system administrator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// One user of user.cfg.
struct UserInfo {
    std::string name;
    std::string homeHost;
    uint32_t number = 0; ///< 0 = not registered
    bool sysAdm = false;
};

/// The name of user `number`; empty when unknown.
std::string lzugnaC(uint32_t number);
/// The current user (the product's user name of the login); number 0 when not in user.cfg.
int lzuinfC(UserInfo& user);
bool IsUserSysAdm(const UserInfo& user);
bool IsCurrentUserSysAdm();
/// Containers of 32 users that the records of project.dat have; for a file without records (or of
/// an old version) the configured count.
int lzuGetCountOfUserContainers();
/// The configured count ("usercnt.cfg" in the administration directory, 1 when missing): what the
/// next version check converts project.dat to.
int lzuGetConfiguredCountOfUserContainers();
/// 0, or -1 for a count outside 1 to 31 or a failed write.
int lzuSetCountOfUserContainers(int containers);
/// Non-zero when the current user may choose a new project's directory naming.
int lzdarf3();
