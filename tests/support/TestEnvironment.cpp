// Scoped temporary directories and environment variables for tests.
#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; mkdtemp replaces the XXXXXX in place, so pattern then names
    // the created directory.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarvelmoor-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory from " + pattern);
    m_path = pattern;
}

TempDir::~TempDir() {
    // Every failure lands in `ignored` and nothing is thrown; a directory that is already gone
    // just ends the walk.
    std::error_code ignored;
    // Tests may leave read-only files behind; make everything writable so the removal is complete.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void ScopedEnv::set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    // Each call saves the value it replaces, even for a name set before.
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv() {
    // Undoes the calls newest first, so for a name set several times the value from before the
    // first call ends up in place.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void WriteFile(const std::string& nativePath, const std::string& bytes) {
    // Missing parent directories are made; trunc replaces any earlier content, and a failed write
    // throws.
    std::filesystem::create_directories(std::filesystem::path(nativePath).parent_path());
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + nativePath);
}

std::optional<std::string> ReadFile(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    // A file that cannot be opened gives nothing; an empty file gives an empty string.
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace testsupport
