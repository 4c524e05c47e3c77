// The search of the hosts tree: which item texts a pattern finds.
#pragma once

#include <string_view>

/// True when `pattern` finds `text`: both compared in upper case, the text without leading and
/// trailing blanks; one trailing and one leading "*" of the pattern are ignored; a pattern without
/// "?" is found anywhere in the text, one with "?" where every pattern character equals the text's
/// character at some position or is "?".
bool SearchPatternMatches(std::string_view pattern, std::string_view text);
