// The system information block written at the top of a traced program's log.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

#include "platform/Identity.h"

#include <ctime>
#include <filesystem>
#include <sys/utsname.h>
#include <system_error>
#include <unistd.h>

void lfPrintSystemInfo(std::FILE* stream) {
    // A null stream writes nothing.
    if (stream == nullptr)
        return;
    utsname system{};
    // When uname fails, the System line is left out.
    const bool haveSystem = ::uname(&system) == 0;

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);

    std::error_code error;
    // If the working directory cannot be read, the error code is set and the directory is printed
    // as an empty string.
    const std::string directory = std::filesystem::current_path(error).string();

    std::fprintf(stream, "System information\n");
    std::fprintf(stream, "  Program   : %s (process %ld)\n", ProgramFilePath().c_str(), static_cast<long>(::getpid()));
    std::fprintf(stream, "  Computer  : %s\n", platform::ComputerName().c_str());
    std::fprintf(stream, "  User      : %s\n", platform::UserName().c_str());
    std::fprintf(stream, "  Domain    : %s\n", platform::DomainName().c_str());
    if (haveSystem)
        std::fprintf(stream, "  System    : %s %s %s\n", system.sysname, system.release, system.machine);
    // tm_mon counts from 0 and tm_year from 1900, so both are adjusted before formatting the date.
    std::fprintf(stream, "  Date      : %s %s\n", kgdate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900).c_str(),
                 clock);
    std::fprintf(stream, "  Directory : %s\n\n", directory.c_str());
    std::fflush(stream);
}
