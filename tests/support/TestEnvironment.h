// Scoped pieces of a test's world: a temporary directory and environment variables that are put back.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

/// A fresh directory below $TMPDIR (or /tmp), removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    /// path() + "/" + relative
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

private:
    std::string m_path;
};

/// Sets environment variables for the scope and restores their earlier values (or absence) after it.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const std::string& name, const std::optional<std::string>& value) { set(name, value); }
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    /// A value of nothing unsets the variable.
    void set(const std::string& name, const std::optional<std::string>& value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

/// Writes a file (creating its directories) with exactly these bytes.
void WriteFile(const std::string& nativePath, const std::string& bytes);
/// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& nativePath);

} // namespace testsupport
