// tavinfo FILE...: the kind, release, dates, numbers, texts and stamp of object files, as aligned
// text or (--json) as a JSON array. Exits with 1 when any file failed, 2 on a usage error.
#include "ObjectReport.h"

#include <cstdio>
#include <getopt.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "Usage: tavinfo [--json] [--] FILE...\n"
                               "Prints the object information of drawing (.ndw), plan (.npl) and assistant (.nas)\n"
                               "files and of numbered project files (tbNNNNNN.000, pbNNNNNN.000).\n"
                               "\n"
                               "  -j, --json     one JSON array with an object per file\n"
                               "  -h, --help     this text\n"
                               "  -V, --version  the version\n"
                               "\n"
                               "Exit codes: 0 every file reported, 1 a file could not be read, 2 wrong command line.\n";

constexpr option kOptions[] = {
    {"json", no_argument, nullptr, 'j'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "tavinfo: %s\nTry 'tavinfo --help'.\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool json = false;
    // Turning off getopt's own messages leaves UsageError as the only report of a bad option.
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, "jhV", kOptions, nullptr)) != -1) {
        switch (c) {
        case 'j':
            json = true;
            break;
        case 'h':
            std::fputs(kUsage, stdout);
            return 0;
        case 'V':
            std::printf("tavinfo %s\n", TARVELMOOR_VERSION);
            return 0;
        default:
            // optind has already moved past the argument getopt_long rejected, so argv[optind - 1]
            // names that argument.
            return UsageError(std::string("unknown option ") + argv[optind - 1]);
        }
    }
    // GNU getopt_long moves the operands behind the options, so files and options may be mixed;
    // "--" ends the options.
    std::vector<std::string> paths(argv + optind, argv + argc);
    if (paths.empty())
        return UsageError("no file named");
    bool failed = false;
    // Objects are separated by ",\n" except after the last one. Text blocks are separated by one
    // blank line.
    std::string output = json ? "[\n" : "";
    for (size_t i = 0; i < paths.size(); ++i) {
        const tavinfo::ObjectReport report = tavinfo::ReportFor(paths[i]);
        // A failure is reported on standard error, but its report is still printed, so the output
        // names every file given.
        if (report.result != 0) {
            failed = true;
            std::fprintf(stderr, "tavinfo: %s: %s\n", paths[i].c_str(), tavinfo::FailureReason(report).c_str());
        }
        if (json)
            output += "  " + tavinfo::FormatJson(report) + (i + 1 < paths.size() ? ",\n" : "\n");
        else
            output += (i ? "\n" : "") + tavinfo::FormatText(report);
    }
    if (json)
        output += "]\n";
    // Nothing is printed until every file has been asked, and then the whole output is written at
    // once.
    std::fputs(output.c_str(), stdout);
    return failed ? 1 : 0;
}
