// The command line of tavprj: one command (projects, hosts, checkouts) and its options, read with
// getopt_long; the help and version texts; the exit codes.
#pragma once

#include <optional>
#include <string>

/// Exit codes of tavprj.
enum TavprjExit : int {
    kExitListed = 0,         ///< the list was written
    kExitAdministration = 1, ///< the administration could not be read (the message says why)
    kExitUsage = 2,          ///< unknown command or option, missing or extra argument
    kExitUnknownHost = 3,    ///< --host names a host the administration does not know
    kExitOutput = 4,         ///< the list could not be written (full disk, closed pipe)
};

enum class TavprjCommand { Projects, Hosts, Checkouts };

struct TavprjOptions {
    TavprjCommand command = TavprjCommand::Projects;
    std::optional<std::string> host; ///< projects: only those of this host (as typed, UTF-8)
    bool inUse = false;              ///< projects: test each existing directory's lock information file
    bool json = false;
    bool ping = false;    ///< hosts: ping every host in one round
    int timeoutMs = 1000; ///< hosts: how long the round waits for answers
};

/// What the command line asks for: a list, the help, the version, or a usage error with its message.
struct ParsedCommandLine {
    enum Kind { List, Help, Version, Error } kind = Error;
    TavprjOptions options;
    std::string error;
};

ParsedCommandLine ParseTavprjCommandLine(int argc, char** argv);

/// The help text (ends with a line feed).
const char* TavprjHelp();
