// The running CAD program: finding its process in the process list and ending it.
#pragma once

#include <string>

/// The first process whose executable's name, in lower case, contains "corvane": its name, process
/// id and executable path. 1 when found, 0 otherwise.
int FindCadProcess(std::string& name, int& processId, std::string& module);

/// The running product program as the window's host commands look for it: the first process but this
/// one whose executable path, in lower case, contains "corvane". 1 with that path in `module`, else 0.
int FindRunningProductProgram(std::string& module);

/// Ends a process. On failure shows "Unable to kill "<name>"!" with the system error text as an
/// error. Non-zero when the process was ended.
int KillProcess(int processId, const std::string& name);
