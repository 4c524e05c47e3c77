// What the store tells the user about a damaged project.dat: lines that are not records and the
// refusal to change a file whose lines are out of place. Each is said once per process.
#pragma once

#include <string>
#include <vector>

namespace store {

/// Reports lines (file line numbers, the header is line 1) that hold no record; lines already
/// reported are left out.
void ReportDamagedLines(const std::string& productPath, const std::vector<int64_t>& lines);

/// Reports that the file is not changed while one of its lines is out of place.
void ReportMisalignedFile(const std::string& productPath, int64_t line);

/// Reports a header line that is not "VVn" and seven digits.
void ReportDamagedHeader(const std::string& productPath);

} // namespace store
