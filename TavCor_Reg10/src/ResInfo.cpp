// Filling the version record from the program's version block, one query after the other.
#include "TavCor_Reg10/src/ResInfo.h"

#include "TavCor_Reg10/VersionBlock.h"
#include "TavCor_Reg10/src/ElfSection.h"

#include <cstdio>

namespace tavcor {

namespace {

uint32_t WordAt(std::string_view bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

/// A version string as the original copied it: a zero-terminated text.
std::string TextOf(std::string_view value) {
    // A value without a zero byte is kept whole.
    return std::string(value.substr(0, value.find('\0')));
}

} // namespace

ResInfo ResInfoFromVersionData(const std::optional<std::string>& versionData) {
    ResInfo info;
    if (!versionData || versionData->empty())
        return info;
    auto block = VersionBlock::parse(*versionData);
    if (!block)
        return info;
    auto fixed = block->query("\\");
    // Unless the fixed part is long enough and starts with the signature, the record stays all
    // zero.
    if (!fixed || fixed->size() < kFixedInfoSize || WordAt(*fixed, 0) != kFixedInfoSignature)
        return info;
    // Offsets 16 and 20 hold the product version's high and low words; a high word of 0x00100002
    // gives major 16 and minor 2.
    uint32_t productHigh = WordAt(*fixed, 16);
    uint32_t productLow = WordAt(*fixed, 20);
    info.major = static_cast<uint16_t>(productHigh >> 16);
    info.minor = static_cast<uint16_t>(productHigh);
    info.build = static_cast<uint16_t>(productLow >> 16);
    info.revision = static_cast<uint16_t>(productLow);

    auto translations = block->query("\\VarFileInfo\\Translation");
    // Without a translation the version numbers stay filled in but all four strings remain unset.
    if (!translations || translations->size() < 4)
        return info;
    uint32_t first = WordAt(*translations, 0);
    char prefix[32];
    // The low half is printed first: a word of 0x04B00409 gives the prefix
    // "\StringFileInfo\040904B0\".
    std::snprintf(prefix, sizeof(prefix), "\\StringFileInfo\\%04X%04X\\", first & 0xFFFF, first >> 16);

    auto lookUp = [&](const char* name) -> std::optional<std::string> {
        auto value = block->query(std::string(prefix) + name);
        if (!value)
            return std::nullopt;
        return TextOf(*value);
    };
    // Each string is looked up on its own, so any of them can be missing while the others are set.
    info.internalName = lookUp("InternalName");
    info.productVersion = lookUp("ProductVersion");
    info.runInfo = lookUp("RunInfo");
    info.regBase = lookUp("RegBase");
    return info;
}

ResInfo ReadOwnResInfo() {
    return ResInfoFromVersionData(ReadElfSectionOfFile("/proc/self/exe", kVersionSectionName, kVersionInfoLimit));
}

} // namespace tavcor
