// Running a test program with arguments and collecting its standard output as "key=value" lines.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace reg10test {

/// Runs `program` with `arguments` (argument 0 is the program) in the current environment and
/// returns its output lines split at the first "="; fails the test when it does not exit with 0.
std::map<std::string, std::string> RunForValues(const std::string& program, const std::vector<std::string>& arguments);

} // namespace reg10test
