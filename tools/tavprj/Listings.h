// The three lists of tavprj, each written row by row. They read the administration through the store
// and the check-out file reader and change nothing. The projects list, the long one, has a writer of
// its own; the others go through a RowWriter.
#pragma once

#include "RowWriter.h"
#include "TavprjOptions.h"

/// The administration directory as the store's slot holds it; empty after a message on standard error
/// when the installation's "Net" setup path is not set.
std::string OpenAdministration();

/// Every project (or those of options.host), written to `fd` in the form the options ask for. An exit
/// code; failures are reported on standard error but an output failure (kExitOutput, errno says why).
int ListProjects(const TavprjOptions& options, const std::string& administration, int fd);
/// Every host of data.cfg, and the administration server when it is not one of them.
int ListHosts(const TavprjOptions& options, RowWriter& out);
/// Every check-out file.
int ListCheckouts(const std::string& administration, RowWriter& out);

/// A failure of tavprj on standard error: "tavprj: " and the text.
void ReportFailure(const std::string& text);
