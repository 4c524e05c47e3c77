// The application object.
#include "quillon/app/QuillonApp.h"

#include "TavCor_Reg10/TavCor_Reg10.h"
#include "quillon/app/CommandLine.h"
#include "quillon/app/Dispatcher.h"
#include "quillon/app/ExceptionReporter.h"
#include "quillon/app/MessageOutput.h"

QuillonApp::QuillonApp(int argc, const char* const* argv)
    : m_argc(argc), m_argv(argv), m_registryKey(RegistryKeyOf(NSYST_GetResRegBaseStr())) {}

// Keeps what follows the first backslash, so "A\B\C" gives "B\C"; text without a backslash is
// returned whole, and a null base gives an empty key.
std::string QuillonApp::RegistryKeyOf(const char* registryBase) {
    if (!registryBase)
        return {};
    std::string base = registryBase;
    size_t backslash = base.find('\\');
    return backslash == std::string::npos ? base : base.substr(backslash + 1);
}

int QuillonApp::run() {
    // The exception guard is installed before the command line is built or dispatched.
    InstallExceptionGuard();
    bool replaced = false;
    std::string commandLine = CommandLineFromArguments(m_argc, m_argv, replaced);
    // A replacement only warns: dispatch still goes ahead with the "?"-replaced command line.
    if (replaced)
        MessageOutput(kMessageWarning,
                      "The command line holds characters that the system's code page cannot hold; "
                      "they were replaced by \"?\":\n%s\n",
                      commandLine.c_str());
    return Dispatch(commandLine);
}
