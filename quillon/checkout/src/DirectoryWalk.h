// Summing file sizes below a directory with one system call per counted file: entries are read
// relative to their directory's descriptor, and the entry type spares a status call for directories.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The sizes of the files below the native directory whose names (as Windows-1252) match `pattern`,
/// with those of all subdirectories when `recursive`. Links to files count with their target's size;
/// links to directories are not followed. 0 for a directory that cannot be read.
uint64_t SumFileSizes(const std::string& nativeDirectory, std::string_view pattern, bool recursive);
