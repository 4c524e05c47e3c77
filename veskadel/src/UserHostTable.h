// The user/host table of the transport and removal operations and its two readers, for net\user.cfg
// and net\data.cfg. These readers keep their own rules (exact, case-sensitive names; the share is
// the text after the backslash that follows the blanks), which differ from the store's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veskadel {

/// One user/host/share triple; `name` is empty for a host that no user names.
struct UhsEntry {
    std::string name;
    std::string host;
    std::string share;
};

using UserHostTable = std::vector<UhsEntry>;

/// Splits a user.cfg line at its first two colons: 0 with name and host set; -1 without a colon,
/// -2 without a second one (both outputs then empty).
int parseNameHostInUserCfgLineOrReturnEmptyStrings(std::string_view line, std::string& name, std::string& host);

/// Splits a data.cfg line: host before the first blank or tab, share after the backslash that
/// follows the blanks and tabs. 0 when split; -1 without a blank or tab; -2 when only blanks and tabs
/// follow; -3 when the next character lies beyond a zero byte that ends the line's text.
int parseHostShareInDataCfgLineOrReturnEmptyStrings(std::string_view line, std::string& host, std::string& share);

/// Gives the share to every named entry of the host, or appends a host-only entry when none matched.
void updateHostPathOrChangeNothing(std::string_view host, std::string_view share, UserHostTable& table);

/// Reads root + "net\user.cfg" into the table: 0 at the end of the file, -1 when it cannot be opened.
int readFilenameText_parseUserCfgLines_pushUser__OrDoNothing(std::string_view root, UserHostTable& table);

/// Reads root + "net\data.cfg" into the table: 0 at the end of the file (or at a line longer than 255
/// characters), -1 when it cannot be opened, -11/-12/-13 at the first line that cannot be split.
int readFilenameText_parseDataCfgLines_updateHost__OrDoNothing(std::string_view root, UserHostTable& table);

/// True when no component of the path is ".." (nor "." alone): a user name, host, share or relative
/// path with one would reach beyond the directory it is meant to stay below.
bool StaysBelow(std::string_view path);

/// "\\host\share\usr\name\" with the leading and trailing backslashes of host and share removed.
std::string buildUserPathFromUhs(const UhsEntry& entry);

/// "\\host\share\prj\" with the same stripping.
std::string ProjectRootOfHost(const UhsEntry& entry);

} // namespace veskadel
