// Building a new project.dat beside the old one and putting it into place: the administration is
// never without a readable project.dat, and the old file is kept under another name.
#pragma once

#include <string>

/// A new, empty project.dat in a work directory of the administration directory, opened through
/// the store on a slot of its own.
class AdministrationReplacement {
public:
    AdministrationReplacement();
    ~AdministrationReplacement();
    AdministrationReplacement(const AdministrationReplacement&) = delete;
    AdministrationReplacement& operator=(const AdministrationReplacement&) = delete;

    /// The store handle of the new file (negative when it could not be created).
    int handle() const { return m_handle; }
    /// Closes the new file, keeps a copy of the current project.dat as `keptName` and renames the new
    /// file over project.dat. 0, or -1 (last error set) when the current file is left as it was.
    int install(const std::string& keptName);

private:
    std::string m_directory;
    int m_handle = -1;
};
