// Moving, copying, deleting and renaming lists of files and directories in one operation, with a
// progress window, as the office standard copy uses it. A marker file travels with a copy or move so
// that its arrival proves the operation really ran.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ShellOperationKind : int { Move = 1, Copy = 2, Delete = 3, Rename = 4 };

/// Flags of a shell operation.
enum ShellOperationFlag : uint32_t {
    kShellMultipleTargets = 0x0001, ///< target i belongs to source i; otherwise the one target is a directory
    kShellSilent = 0x0004,          ///< no progress window
    kShellNoConfirmation = 0x0010,  ///< older targets are replaced without asking
};

/// Results besides 0 (success) and the error number of a failed step.
inline constexpr int kShellResultNotRun = 2;  ///< the operation reported success but its marker never arrived
inline constexpr int kShellResultAborted = 7; ///< the user cancelled it in the progress window

class ShellFileOperation {
public:
    ShellFileOperation(ShellOperationKind kind, void* owner = nullptr, uint32_t flags = 0,
                       std::string progressTitle = {});

    void addSource(std::string_view path) { m_sources.emplace_back(path); }
    void addTarget(std::string_view path) { m_targets.emplace_back(path); }

    /// Runs the operation: at least one source; for all kinds but Delete at least one target; for
    /// Rename exactly one source and one target; with kShellMultipleTargets as many targets as sources
    /// (87 otherwise). Returns non-zero on success; `result` is 0, kShellResultNotRun,
    /// kShellResultAborted (then aborted() is true and 0 is returned) or the error number of the step
    /// that failed.
    int execute(int& result);

    bool aborted() const { return m_aborted; }

private:
    int validate() const;
    std::string destinationOf(size_t index) const;
    bool perform(const std::string& source, const std::string& destination);

    ShellOperationKind m_kind;
    void* m_owner;
    uint32_t m_flags;
    std::string m_progressTitle;
    std::vector<std::string> m_sources;
    std::vector<std::string> m_targets;
    bool m_aborted = false;
};
