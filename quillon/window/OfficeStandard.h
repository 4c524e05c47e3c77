// The office standard of the installation (the "STD" directory below the "Net" setup path): the
// components that a host check-out offers to carry to the workstation, their sizes, and how a
// choice fills the check-out's copy list.
#pragma once

#include "quillon/checkout/OfficeStandardStep.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

/// The components the dialog offers, in the order it shows them.
enum StdComponent : int { kStdCommon, kStdSymbols, kStdOfficeSymbols, kStdMacros, kStdTextures, kStdFormwork };
inline constexpr int kStdComponentCount = 6;
/// The order in which the components are measured.
inline constexpr std::array<StdComponent, kStdComponentCount> kStdMeasureOrder{
    kStdCommon, kStdFormwork, kStdSymbols, kStdOfficeSymbols, kStdMacros, kStdTextures};

/// The sizes found in the standard directory, in bytes.
struct StdSizes {
    uint64_t ownFiles = 0;                  ///< every file directly in the directory
    std::array<uint64_t, 13> directories{}; ///< "Assistent" to "res", the list's entries 8 to 20
    uint64_t zsg = 0, zsb = 0, zsy = 0, ztx = 0;
    uint64_t symbols = 0, macros = 0, textures = 0;

    /// A component's size. The office symbols and the formwork are files of the directory itself:
    /// the common standard counts its own files without them, so that no byte is counted twice.
    uint64_t component(StdComponent which) const;
};

/// Measures the standard directory into `sizes`; `measured` is told each component as soon as its
/// size is there. A missing directory counts 0; so does a component directory that is a symbolic
/// link: what it names lies outside the standard, and the copy never follows it.
void MeasureStandard(std::string_view standardDirectory, StdSizes& sizes,
                     const std::function<void(StdComponent)>& measured);

/// The total of the checked components (indexed by StdComponent). The office symbols always count.
uint64_t StdTotal(const StdSizes& sizes, const std::array<bool, kStdComponentCount>& checked);

/// Fills the sizes of a copy list made by OfficeStandardCopyList from the measured sizes and the
/// choice. The common standard (entries 7 to 20) is always in it; entry 7, the directory's own
/// files, carries the office symbols and the formwork along. A size beyond the list's 32 bits stays
/// at its largest value rather than wrapping to "not copied".
void FillStdCopyList(std::vector<OfficeStandardEntry>& list, const StdSizes& sizes, bool symbols, bool macros,
                     bool textures);
