// tavinfo FILE...: the kind, release, dates, numbers, texts and stamp of object files, as aligned
// text or (--json) as a JSON array. Exits with 1 when any file failed, 2 on a usage error.
#include "ObjectReport.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    bool json = false;
    bool help = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            help = true;
        else
            paths.emplace_back(argv[i]);
    }
    if (help || paths.empty()) {
        std::fprintf(stderr, "usage: tavinfo [--json] FILE...\n"
                             "Prints the object information of drawing (.ndw), plan (.npl) and assistant (.nas)\n"
                             "files and of numbered project files (tbNNNNNN.000, pbNNNNNN.000).\n");
        return 2;
    }
    bool failed = false;
    std::string output = json ? "[\n" : "";
    for (size_t i = 0; i < paths.size(); ++i) {
        const tavinfo::ObjectReport report = tavinfo::ReportFor(paths[i]);
        failed |= report.result != 0;
        if (json)
            output += "  " + tavinfo::FormatJson(report) + (i + 1 < paths.size() ? ",\n" : "\n");
        else
            output += (i ? "\n" : "") + tavinfo::FormatText(report);
    }
    if (json)
        output += "]\n";
    std::fputs(output.c_str(), stdout);
    return failed ? 1 : 0;
}
