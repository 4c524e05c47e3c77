// Generates an installation with a large administration for the store benchmarks: `projects`
// projects "Project 0000001", ... spread over `hosts` data hosts HOST01, ..., written straight into
// project.dat through the store's record line format (no process per project). Only the last project
// gets a directory, so -info has something to measure. The installation is copied to <directory>
// ("unc", "registry", "work").
#include "TavCor_FileAccess20/ProjectRecord.h"
#include "TavCor_FileAccess20/Users.h"
#include "tests/support/InstallationBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_bench_installation <directory> <projects> <hosts>\n");
        return 2;
    }
    fs::path target = fs::absolute(argv[1]);
    long projects = std::atol(argv[2]);
    int hosts = std::atoi(argv[3]);
    if (projects < 1 || projects > static_cast<long>(kMaxProjectNumber) || hosts < 1 || hosts > 99) {
        std::fprintf(stderr, "make_bench_installation: 1 to 9999999 projects on 1 to 99 hosts\n");
        return 2;
    }
    testsupport::InstallationBuilder installation("ADMIN", "WS01");
    for (int h = 1; h <= hosts; ++h)
        installation.addHost("HOST" + std::string(h < 10 ? "0" : "") + std::to_string(h));
    installation.addUser("anna", "ADMIN", 1, true).addUser("bert", "HOST01", 2).loginAs("anna");

    int containers = 1;
    char header[16];
    std::snprintf(header, sizeof header, "04n%07ld\n", projects);
    std::ofstream out(installation.nativeAdminDirectory() + "/project.dat", std::ios::binary);
    out << header;
    PRJ record;
    record.owner = 1;
    record.created = 1200000000;
    record.members.assign(4 * containers, 0);
    record.setMember(1, true);
    char name[32];
    for (long i = 1; i <= projects; ++i) {
        std::snprintf(name, sizeof name, "Project %07ld", i);
        int host = static_cast<int>((i - 1) % hosts) + 1;
        record.name = PadProjectName(name);
        record.host = "HOST" + std::string(host < 10 ? "0" : "") + std::to_string(host);
        record.number = static_cast<uint32_t>(i);
        out << FormatRecordLine(record, containers) << '\n';
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_bench_installation: writing project.dat failed\n");
        return 1;
    }
    char entry[32];
    std::snprintf(entry, sizeof entry, "/n%07ld.prj", projects);
    testsupport::WriteFile(installation.nativeProjectRoot(record.host) + entry + "/model.dat", std::string(4096, 'm'));

    fs::remove_all(target);
    fs::create_directories(target / "work");
    fs::copy(installation.uncRoot(), target / "unc", fs::copy_options::recursive);
    fs::copy(installation.root() + "/registry", target / "registry", fs::copy_options::recursive);
    return 0;
}
