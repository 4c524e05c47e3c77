// The replacement of project.dat by a file built beside it.
#include "AdministrationReplace.h"

#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <unistd.h>

namespace {

// The store slot of the work directory; no other procedure uses it.
constexpr int kSlotReplacement = 29;

void RemoveWorkDirectory(const std::string& directory) {
    if (!directory.empty() && platform::DirectoryExists(directory))
        ldirrmc(directory);
}

} // namespace

AdministrationReplacement::AdministrationReplacement() {
    std::string administration = lfinigC(kSlotAdministration);
    if (administration.empty())
        return;
    m_directory = administration + "project.dat.new." + std::to_string(getpid());
    RemoveWorkDirectory(m_directory);
    if (!platform::CreateDirectory(m_directory) || lfinipC(kSlotReplacement, m_directory) != 0)
        return;
    m_handle = open_prj_info(kSlotReplacement, kPrjOpenCreate);
}

AdministrationReplacement::~AdministrationReplacement() {
    if (m_handle > 0)
        close_prj_info(m_handle);
    close_prj_info_handle(kSlotReplacement);
    RemoveWorkDirectory(m_directory);
}

int AdministrationReplacement::install(const std::string& keptName) {
    if (m_handle < 0)
        return -1;
    close_prj_info(m_handle);
    m_handle = -1;
    close_prj_info_handle(kSlotReplacement);
    UnCachPrjList();
    std::string current = lffnamC_new(kSlotAdministration, "project.dat");
    std::string kept = lffnamC_new(kSlotAdministration, keptName);
    std::string keptWork = platform::JoinPath(m_directory, keptName);
    // The copy of the current file is complete before it takes the kept name, and the new file
    // replaces project.dat in one rename.
    if (!platform::CopyFile(current, keptWork, false) || !platform::ReplaceFile(keptWork, kept))
        return -1;
    // Other writers stay out of the new file too: they wait on the old one, find it replaced and
    // come to the new one only when this process gives the administration back.
    if (lock_prj_admin(kSlotReplacement, kPrjLock) != 0)
        return -1;
    return platform::ReplaceFile(platform::JoinPath(m_directory, "project.dat"), current) ? 0 : -1;
}
