// Reading tavprj's command line.
#include "TavprjOptions.h"

#include <charconv>
#include <cstring>
#include <getopt.h>
#include <string_view>

namespace {

// 256 lies above every char, so getopt_long can return it for --timeout, which has no short
// letter.
enum LongOnly : int { kTimeout = 256 };

// getopt_long needs the table to end with an all-null entry.
constexpr option kOptions[] = {
    {"json", no_argument, nullptr, 'j'},
    {"host", required_argument, nullptr, 'H'},
    {"in-use", no_argument, nullptr, 'u'},
    {"ping", no_argument, nullptr, 'p'},
    {"timeout", required_argument, nullptr, kTimeout},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Builds an Error result that carries the message.
ParsedCommandLine Failed(std::string message) {
    ParsedCommandLine parsed;
    parsed.kind = ParsedCommandLine::Error;
    parsed.error = std::move(message);
    return parsed;
}

} // namespace

// Options come first (in any position), then exactly one command word; words left over, and
// options that belong to another command, are errors. Help and version return as soon as they are
// seen, ignoring the rest of the line.
ParsedCommandLine ParseTavprjCommandLine(int argc, char** argv) {
    ParsedCommandLine parsed;
    parsed.kind = ParsedCommandLine::List;
    TavprjOptions& options = parsed.options;
    bool timeoutGiven = false;
    optind = 0; // a fresh scan, also when called more than once in a process
    // getopt prints nothing itself; each error comes back as ':' or '?' and is worded by Failed.
    opterr = 0;
    int c;
    // getopt_long moves the words that are not options to the end, so options may also follow the command.
    while ((c = getopt_long(argc, argv, ":jH:uphV", kOptions, nullptr)) != -1) {
        switch (c) {
        case 'j':
            options.json = true;
            break;
        case 'H':
            options.host = optarg;
            break;
        case 'u':
            options.inUse = true;
            break;
        case 'p':
            options.ping = true;
            break;
        case kTimeout: {
            std::string_view text = optarg;
            // from_chars parses straight into timeoutMs: "1500ms" fails because the end is not
            // reached, "0" fails the range, and a number too large for int gives an error code.
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), options.timeoutMs);
            if (error != std::errc() || end != text.data() + text.size() || options.timeoutMs < 1 ||
                options.timeoutMs > 60000)
                return Failed("--timeout wants milliseconds from 1 to 60000, not \"" + std::string(text) + "\"");
            // Remembered apart from the value, so an explicit "--timeout 1000" with projects is
            // still refused although it equals the default.
            timeoutGiven = true;
            break;
        }
        case 'h':
            parsed.kind = ParsedCommandLine::Help;
            return parsed;
        case 'V':
            parsed.kind = ParsedCommandLine::Version;
            return parsed;
        case ':':
            return Failed(std::string("option ") + argv[optind - 1] + " wants an argument");
        default:
            return Failed(std::string("unknown option ") + argv[optind - 1]);
        }
    }
    // getopt_long has moved the non-option words to the end, so optind now points at the first of
    // them.
    if (optind >= argc)
        return Failed("a command is missing: projects, hosts or checkouts");
    // Consuming the command lets the next test catch any extra word.
    const std::string_view command = argv[optind++];
    if (command == "projects")
        options.command = TavprjCommand::Projects;
    else if (command == "hosts")
        options.command = TavprjCommand::Hosts;
    else if (command == "checkouts")
        options.command = TavprjCommand::Checkouts;
    else
        return Failed("unknown command \"" + std::string(command) + "\": projects, hosts or checkouts");
    if (optind < argc)
        return Failed("unexpected argument \"" + std::string(argv[optind]) + "\"");
    // For example "tavprj hosts -u" fails here, after the command is known.
    if ((options.host || options.inUse) && options.command != TavprjCommand::Projects)
        return Failed("--host and --in-use belong to the command projects");
    if ((options.ping || timeoutGiven) && options.command != TavprjCommand::Hosts)
        return Failed("--ping and --timeout belong to the command hosts");
    return parsed;
}

// The exit codes listed match those of TavprjExit.
const char* TavprjHelp() {
    return "Usage: tavprj [--json] projects [--host HOST] [--in-use]\n"
           "       tavprj [--json] hosts [--ping [--timeout MS]]\n"
           "       tavprj [--json] checkouts\n"
           "Lists the projects, hosts and check-outs of the Tarvelmoor project administration. The\n"
           "administration is only read.\n"
           "\n"
           "Commands:\n"
           "  projects   name, number, host, path, owner, members, state, check-out user, computer, date\n"
           "  hosts      name, share, role, check-out file, reachable\n"
           "  checkouts  kind, subject, user, computer, date, comment, file\n"
           "\n"
           "Options:\n"
           "  -j, --json       one JSON array of objects instead of tab-separated lines\n"
           "  -H, --host HOST  projects: only those of this host\n"
           "  -u, --in-use     projects: also say which ones the CAD program holds (a file test\n"
           "                   per project, slow on large administrations)\n"
           "  -p, --ping       hosts: ping every host at once and say which answered\n"
           "      --timeout MS hosts: how long the ping waits (default 1000)\n"
           "  -h, --help       this text\n"
           "  -V, --version    the version\n"
           "\n"
           "Output is UTF-8. In tab-separated lines a backslash, tab or line break inside a field is\n"
           "written as \\\\, \\t, \\n or \\r, and a list field is joined by commas.\n"
           "\n"
           "Exit codes: 0 listed, 1 the administration cannot be read, 2 wrong command line,\n"
           "3 unknown host, 4 the list cannot be written.\n";
}
