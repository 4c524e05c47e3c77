// tavprj: lists the projects, hosts and check-outs of the project administration for scripts.
#include "Listings.h"

#include "TavCor_Reg10/TavReg.h"
#include "platform/ProductPath.h"
#include "platform/TerminalUserInterface.h"
#include "TavCor_FileAccess20/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

void ReportFailure(const std::string& text) {
    std::fprintf(stderr, "tavprj: %s\n", text.c_str());
}

// Gives the administration's path as lfinigC returns it for kSlotAdministration. When lzinit fails
// it reports the problem and returns an empty string; main stops with kExitAdministration on any
// empty result, reported or not.
std::string OpenAdministration() {
    if (lzinit(0) != 0) {
        ReportFailure("the installation's \"Net\" setup path (InstallRoot\\NetPath) is not set");
        return {};
    }
    return lfinigC(kSlotAdministration);
}

int main(int argc, char** argv) {
    // Whatever the store would show in a box is a diagnostic: it goes to standard error, never into the list.
    platform::TerminalUserInterface diagnostics({-1, -1, false, STDERR_FILENO, STDERR_FILENO});
    // Registered before the command line is parsed, so any box the store would show during the run
    // goes to standard error.
    platform::setUserInterface(&diagnostics);

    const ParsedCommandLine parsed = ParseTavprjCommandLine(argc, argv);
    switch (parsed.kind) {
    case ParsedCommandLine::Help:
        std::fputs(TavprjHelp(), stdout);
        // Help and version count as listed only if stdout can be flushed; a failed write, such as
        // to a closed pipe, becomes kExitOutput.
        return std::fflush(stdout) == 0 ? kExitListed : kExitOutput;
    case ParsedCommandLine::Version:
        std::printf("tavprj %s\n", TARVELMOOR_VERSION);
        return std::fflush(stdout) == 0 ? kExitListed : kExitOutput;
    case ParsedCommandLine::Error:
        ReportFailure(parsed.error + "\nTry 'tavprj --help'.");
        return kExitUsage;
    case ParsedCommandLine::List:
        break;
    }
    const TavprjOptions& options = parsed.options;
    const std::string administration = OpenAdministration();
    if (administration.empty())
        return kExitAdministration;
    int result = kExitListed;
    // Projects are written straight to the descriptor and need the administration path; hosts and
    // check-outs go through the writer that --json picks. finish is called only after a successful
    // listing, and its failure turns the result into kExitOutput.
    if (options.command == TavprjCommand::Projects) {
        result = ListProjects(options, administration, STDOUT_FILENO);
    } else {
        auto out = options.json ? MakeJsonWriter(STDOUT_FILENO) : MakeTabWriter(STDOUT_FILENO);
        result =
            options.command == TavprjCommand::Hosts ? ListHosts(options, *out) : ListCheckouts(administration, *out);
        if (result == kExitListed && !out->finish())
            result = kExitOutput;
    }
    // errno is read here, after the last failed write, so both output paths share this one
    // message.
    if (result == kExitOutput)
        ReportFailure(std::string("the list cannot be written: ") + std::strerror(errno));
    // Reached only when the administration opened, so lzende follows a successful lzinit.
    lzende();
    // Drops the pointer to the local diagnostics object before that object goes out of scope.
    platform::setUserInterface(nullptr);
    return result;
}
