// Reorganisation of the project administration against the project directories on the hosts:
// registering directories and link files that have no record, dropping records whose directory is
// gone, repairing name and number clashes, checking numbers, writing the network identity.
// Progress lines go to the console given (none when it is null); failures to the message output.
#pragma once

#include <string>
#include <string_view>

class Console;

/// Scans every host's project root (number-named entries first, then all) and registers what has no
/// record. 0, -1 when the host list cannot be made.
int HostSearch(Console* console);

/// Scans one host's project root: pass 1 registers number-named entries only, pass 2 all entries.
/// 0, -1 on failure (also when the root holds no entry).
int HostScan(Console* console, std::string_view host, int pass);

/// Makes one directory or link file below a host's project root a valid record: 0 when done or
/// skipped, non-zero for a failure that ends the caller's pass.
int RegisterEntry(Console* console, bool isFile, std::string_view host, std::string_view entry);

/// Drops or repairs the records of all hosts. 0, -1 when the host or project list cannot be made.
int CheckValidEntries(Console* console);

/// Drops or repairs the records of one host (no console). 0, -1 when the project list cannot be made.
int HostCleanup(std::string_view host);

/// `-update hostname`: scans the host and cleans up its records. -1 for no host.
int HostReorganisation(std::string_view host);

/// Looks for two records with the same non-zero number: 0 none, 1 duplicates (the user is told
/// that the administration must be rebuilt), 255 when the list cannot be made.
int CheckUniqueNumbers(Console* console);

/// Makes sure the installation has a network identity and writes it into every project. 0 or -1.
int WriteNetworkIdentity(Console* console);

/// Compresses the attribute database. Always 0.
int CompressAttributes(Console* console);

/// `-checkin path`: registers the project directory or link file at a path. 0, or 1 on refusal or
/// failure.
int RegisterPath(std::string_view path);
