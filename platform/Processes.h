// The processes of this machine, from /proc.
#pragma once

#include <string>
#include <vector>

namespace platform {

/// One running process.
struct ProcessEntry {
    int pid = 0;
    std::string executablePath; ///< cp1252; /proc/<pid>/exe, else the first word of its command line; may be empty
    std::string name;           ///< the executable's file name, else the kernel's name for the process
};

/// The program file a process runs ("self" for this one), UTF-8, without the " (deleted)" that the
/// kernel appends once the file was replaced or removed since the start, as a package upgrade does.
/// Empty when the process's link cannot be read.
std::string RunningProgramFile(const std::string& process);

/// Every process that /proc shows, in ascending pid order.
std::vector<ProcessEntry> ListProcesses();

/// Asks a process to end (SIGTERM) and kills it (SIGKILL) when it has not ended after `graceMs`.
/// True once it is gone; false with the last error set (5 not permitted, 87 no such process, 1460 it
/// outlived the kill as well).
bool TerminateProcess(int pid, int graceMs = 2000);

/// True while a process with this id runs on this machine (also when it belongs to another user).
bool ProcessExists(int pid);

/// The id of this process.
int CurrentProcessId();

} // namespace platform
