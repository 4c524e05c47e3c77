// The line rules of the administration files data.cfg and user.cfg.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kAdminLineLimit = 255;

/// The fields of a data.cfg line: split at tabs when it holds one, else at blanks (runs of the
/// separator count once); the line end is not part of a field.
std::vector<std::string> SplitDataCfgLine(std::string_view line);
/// The share path of `host` in data.cfg's text: the first line whose first field equals the host
/// (case-insensitive); lines that merely contain the name are skipped. Nothing when absent.
std::optional<std::string> FindHostSharePath(std::string_view dataCfg, std::string_view host);
/// The data.cfg line for a new host: "host share" or the host alone.
std::string FormatDataCfgLine(std::string_view host, std::string_view sharePath);

/// data.cfg's text without the lines of `host` (first field equal without regard to case), as when a
/// data host is removed; the other lines keep their text and order, each ending in a line feed.
std::string WithoutHostLines(std::string_view dataCfg, std::string_view host);

/// The fields of a user.cfg line: name, home host and the rest (from the second ":" on, unchanged).
struct UserCfgLine {
    std::string name;
    std::string homeHost;
    std::string rest; ///< including its leading ":" when present
};
std::optional<UserCfgLine> ParseUserCfgLine(std::string_view line);
/// The line of `user` in user.cfg's text: the first whose name field equals it (case-insensitive).
std::optional<UserCfgLine> FindUserLine(std::string_view userCfg, std::string_view user);
/// "%s:%s%s": the line with another home host.
std::string FormatUserCfgLine(const UserCfgLine& line);

/// The user.cfg of a private administration directory for a host check-out: the lines before the
/// user's line, then the user's line with `computer` as home host. Nothing when the user is absent.
std::optional<std::string> UserCfgForCheckout(std::string_view userCfg, std::string_view user,
                                              std::string_view computer);

/// Splits a text into lines (LF or CRLF); lines longer than 255 characters are cut there, as the
/// readers of these files always did.
std::vector<std::string_view> AdminFileLines(std::string_view text);
