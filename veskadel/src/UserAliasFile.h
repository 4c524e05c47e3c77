// The product's user alias file: lines that map an account to the product's user name
// ("COMPUTER\anna:sysadm"). Alias lines start with a letter and hold a ':'; every other line is kept
// as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskadel {

/// The lines of an alias file and the line end it uses.
struct AliasLines {
    std::vector<std::string> lines;
    bool crlf = false; ///< the file ends its lines with CR LF; they are written back that way
};

/// True for an alias line: its first character is a letter and it holds a ':'.
bool IsAliasLine(std::string_view line);
/// The account part of an alias line (the text before its first ':').
std::string_view AliasAccount(std::string_view line);
/// True when the account part names a domain ("DOMAIN\user").
bool IsDomainQualified(std::string_view line);

/// The lines of an alias file's bytes: split at LF, with the CR of CR LF ends dropped when the first line
/// ends in CR; a last line without a line end is a line too.
AliasLines ParseAliasText(std::string_view bytes);
/// The bytes of the lines, each followed by the file's line end.
std::string AliasText(const AliasLines& content);

/// Reads the file; a missing file reads as no lines. Nothing when it exists but cannot be read.
std::optional<AliasLines> ReadAliasFile(std::string_view productPath);

/// Writes the lines through a temporary file "Tarvelmoorsetup..." in the temporary directory, which
/// then replaces the alias file. 0; -1 a write failed; -2 the temporary file could not be opened;
/// -3 the alias file could not be replaced; -4 the temporary file could not be deleted.
int WriteAliasFile(std::string_view productPath, const AliasLines& content);

} // namespace veskadel
