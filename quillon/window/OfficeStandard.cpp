// The office standard's components and sizes.
#include "quillon/window/OfficeStandard.h"

#include "platform/ProductPath.h"
#include "quillon/checkout/TreeOperations.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Positions in the copy list. The 13 directories take entries 8 to 20 in the order of
// kDirectories.
constexpr size_t kSymbolsEntry = 0;
constexpr size_t kMacrosEntry = 3;
constexpr size_t kTexturesEntry = 4;
constexpr size_t kFirstDirectoryEntry = 8;
// This order is shared by StdSizes::directories and the list entries, so "Assistent" is entry 8
// and "res" is entry 20.
constexpr std::array<const char*, 13> kDirectories{"Assistent", "bspbruns", "fact",   "Kukat1",  "Kukat2",
                                                   "Kukat3",    "Kukat4",   "Kukat5", "tav_all", "tav_ele",
                                                   "tav_pos",   "Prod",     "res"};

// A directory of the standard with everything below it; a link counts nothing.
uint64_t DirectorySize(std::string_view standard, std::string_view name) {
    // Passes true where MeasureStandard's own-file sums pass false, and the pattern "*.*", to take
    // everything below the directory.
    return TreeSize(platform::JoinPath(standard, name), "*.*", true);
}

void SetSize(std::vector<OfficeStandardEntry>& list, size_t index, uint64_t size) {
    // An index beyond the list is ignored. The clamp keeps 5,000,000,000 at 4,294,967,295 instead
    // of wrapping.
    if (index < list.size())
        list[index].size = static_cast<uint32_t>(std::min<uint64_t>(size, std::numeric_limits<uint32_t>::max()));
}

} // namespace

uint64_t StdSizes::component(StdComponent which) const {
    switch (which) {
    case kStdCommon: {
        // Files may change while they are measured: never below nothing.
        uint64_t others = zsg + zsb + zsy + ztx;
        // For example, own files of 1,000 bytes and zsg+zsb+zsy+ztx of 1,200 bytes (files grew
        // between the sums) give 0 here before the directories are added.
        uint64_t common = ownFiles > others ? ownFiles - others : 0;
        for (uint64_t size : directories)
            common += size;
        return common;
    }
    case kStdSymbols:
        return symbols;
    case kStdOfficeSymbols:
        // The office symbols are the zsy and ztx files of the directory itself, and the formwork
        // is the zsg and zsb files.
        return zsy + ztx;
    case kStdMacros:
        return macros;
    case kStdTextures:
        return textures;
    case kStdFormwork:
        return zsg + zsb;
    }
    // Reached only for a value outside the enum, which counts 0.
    return 0;
}

void MeasureStandard(std::string_view standardDirectory, StdSizes& sizes,
                     const std::function<void(StdComponent)>& measured) {
    // Resetting first means no size from an earlier measurement survives a directory that has
    // since gone.
    sizes = StdSizes{};
    sizes.ownFiles = TreeSize(standardDirectory, "*.*", false);
    for (size_t i = 0; i < kDirectories.size(); ++i)
        sizes.directories[i] = DirectorySize(standardDirectory, kDirectories[i]);
    sizes.zsg = TreeSize(standardDirectory, "zsg*.*", false);
    sizes.zsb = TreeSize(standardDirectory, "zsb*.*", false);
    sizes.zsy = TreeSize(standardDirectory, "zsy*.*", false);
    sizes.ztx = TreeSize(standardDirectory, "ztx*.*", false);
    // Common and formwork are announced only after the zsg to ztx sums exist, because the common
    // size subtracts them. The calls follow kStdMeasureOrder.
    measured(kStdCommon);
    measured(kStdFormwork);
    sizes.symbols = DirectorySize(standardDirectory, "Sym");
    measured(kStdSymbols);
    // The office-symbol size was ready with the own-file sums; it is announced here to keep the
    // measure order.
    measured(kStdOfficeSymbols);
    sizes.macros = DirectorySize(standardDirectory, "objekt");
    measured(kStdMacros);
    sizes.textures = DirectorySize(standardDirectory, "design");
    measured(kStdTextures);
}

uint64_t StdTotal(const StdSizes& sizes, const std::array<bool, kStdComponentCount>& checked) {
    // Common and office symbols are added whatever `checked` holds, so checked[kStdCommon] and
    // checked[kStdOfficeSymbols] are never read.
    uint64_t total = sizes.component(kStdCommon) + sizes.component(kStdOfficeSymbols);
    for (StdComponent optional : {kStdSymbols, kStdMacros, kStdTextures, kStdFormwork})
        if (checked[optional])
            total += sizes.component(optional);
    return total;
}

void FillStdCopyList(std::vector<OfficeStandardEntry>& list, const StdSizes& sizes, bool symbols, bool macros,
                     bool textures) {
    // Every entry is zeroed first, so entries this function never sets, such as 1, 2, 5 and 6,
    // stay at 0.
    for (OfficeStandardEntry& entry : list)
        entry.size = 0;
    // An unchecked component gets size 0.
    SetSize(list, kSymbolsEntry, symbols ? sizes.symbols : 0);
    SetSize(list, kMacrosEntry, macros ? sizes.macros : 0);
    SetSize(list, kTexturesEntry, textures ? sizes.textures : 0);
    // Own files are written whole, including the zsg to ztx files, so the office symbols and the
    // formwork are copied with entry 7.
    SetSize(list, kOfficeStandardOwnFiles, sizes.ownFiles);
    for (size_t i = 0; i < kDirectories.size(); ++i)
        SetSize(list, kFirstDirectoryEntry + i, sizes.directories[i]);
}
