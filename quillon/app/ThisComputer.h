// This computer and the user working on it: computer name, account and domain, and the trimming of
// blank-padded names.
#pragma once

#include <string>
#include <string_view>

/// Shown for an account or domain that cannot be found.
inline constexpr const char* kUnknownAccount = "--------";

/// This computer's name (at most 15 characters).
std::string GetThisComputerName();

/// The account and domain of the user this process runs for, each "--------" when unknown.
/// `systemName` names the computer whose accounts are asked (the checked-out host); accounts are
/// looked up in this machine's user database, which a networked installation shares.
void GetCurrentAccount(std::string& domain, std::string& account, std::string_view systemName);

/// Removes leading and trailing blanks in place.
void TrimBlanks(std::string& text);
