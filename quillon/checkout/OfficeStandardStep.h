// The office standard step of a host check-out: the user chooses which components of the central
// office standard travel along, and the check-out copies them into this computer's share. The
// choosing is a window of the workstation; the check-out reaches it through this interface so that
// it runs with a scripted choice as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One entry of the copy list. `size` 0 leaves the entry out; the chooser fills it.
struct OfficeStandardEntry {
    uint32_t size = 0;
    std::string relativePath; ///< below the "Net" setup path, e.g. "\STD\Sym" or "\STD\zsy*.*"
    bool recursive = false;   ///< true: a directory with its subdirectories, or a file mask in STD;
                              ///< false: the files "*.*" directly in that directory
};

/// The 22 entries of the copy list in their fixed order (sizes 0):
///  0 "\STD\Sym" (rec.), 1 "\STD\zsy*.*" (rec.), 2 "\STD\ztx*.*" (rec.), 3 "\STD\objekt" (rec.),
///  4 "\STD\design" (rec.), 5 "\STD\zsg*.*", 6 "\STD\zsb*.*", 7 "\STD" (its own files),
///  8-20 "\STD\Assistent", "\STD\bspbruns", "\STD\fact", "\STD\Kukat1" ... "\STD\Kukat5",
///  "\STD\tav_all", "\STD\tav_ele", "\STD\tav_pos", "\STD\Prod", "\STD\res" (all rec.), 21 unused.
/// Entries 1, 2, 5 and 6 are never copied by themselves: their files travel with entry 7.
std::vector<OfficeStandardEntry> OfficeStandardCopyList();

/// Index of the entry that sets the destination to the workstation's "\STD".
inline constexpr size_t kOfficeStandardOwnFiles = 7;

/// Lets the user choose the components of the office standard.
class OfficeStandardStep {
public:
    virtual ~OfficeStandardStep() = default;
    /// Shows the choice for the central `standardDirectory` ("{Net setup path}\STD"; a missing one
    /// counts as empty) and `helpDirectory` ("{Net setup path}\HLP", kept for the chooser). After OK
    /// the sizes of `list` (as made by OfficeStandardCopyList) are filled and true is returned; after
    /// Cancel false, and the list and the profile stay as they were.
    virtual bool choose(void* owner, std::string_view standardDirectory, std::string_view helpDirectory,
                        std::vector<OfficeStandardEntry>& list) = 0;
};

/// Copies every entry of `list` with a non-zero size from `netRoot` (the central "Net" setup path)
/// to the same relative place below `targetRoot` (this computer's share, "\\WS01\data"), with the
/// progress window of the check-out. Symbolic links are copied as links, never followed. True when
/// everything was copied; false after the copy's own error box.
bool CopyOfficeStandard(void* owner, std::string_view netRoot, std::string_view targetRoot,
                        const std::vector<OfficeStandardEntry>& list);
