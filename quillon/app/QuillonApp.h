// The application object of quillon: its start-up and the guarded run of the dispatcher.
#pragma once

#include <string>

/// The program's start: the registry key, the exception guard, the dispatcher.
class QuillonApp {
public:
    /// Takes the process arguments (UTF-8).
    QuillonApp(int argc, const char* const* argv);

    /// Runs the dispatcher under the exception guard; the result is the process's exit code.
    int run();

    /// The key below which the window keeps its profile values: the registry base without its first
    /// component ("Software\"); empty when the program has no registry base.
    const std::string& registryKey() const { return m_registryKey; }

    /// The registry base without everything up to and including its first backslash.
    static std::string RegistryKeyOf(const char* registryBase);

private:
    int m_argc;
    const char* const* m_argv;
    std::string m_registryKey;
};
