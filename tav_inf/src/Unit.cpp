// Format version facts, header coding and table set-up of a unit.
#include "Unit.h"

#include "LittleEndian.h"

#include <algorithm>

namespace tavinf {

namespace {
// Indexed by version 0, 1 or 2; each entry gives the number of chain entries and the end mark that
// closes a chain. Versions 0 and 1 have equal chain sizes and differ only in the end mark.
constexpr FormatVersion kVersions[] = {{4096, 0xDFF7}, {4096, 0x8000}, {8192, 0x8000}};
} // namespace

const FormatVersion& VersionFacts(int version) {
    // The version is used as an index without a check, so only 0, 1 and 2 may be passed.
    return kVersions[version];
}

// Only 32760 and 16384 pick versions 2 and 1; any other size gives version 0, e.g. 4096 gives 0.
int VersionForBlockSize(int blockSize) {
    if (blockSize == 32760)
        return 2;
    if (blockSize == 16384)
        return 1;
    return 0;
}

bool BlockSizeFitsVersion(int version, int blockSize) {
    switch (version) {
    case 0:
        // Example: 4096 passes, 4100 fails (4100 % 8 is 4), and 16384 fails because it belongs to
        // version 1. 32760 passes here as well as in version 2.
        return blockSize >= 8 && blockSize <= 32760 && blockSize % 8 == 0 && blockSize != 16384;
    case 1:
        return blockSize == 16384;
    case 2:
        return blockSize == 32760;
    default:
        return false;
    }
}

// Fixed layout: single bytes at 0 and 1, little-endian 16-bit fields at 2, 4, 6 and 8, and single
// bytes at 10 and 11. encode writes the same layout, so the two are inverses.
void RecordHeader::decode(const uint8_t* bytes) {
    magic = bytes[0];
    byteOrderMark = bytes[1];
    version = LoadLittle<uint16_t>(bytes + 2);
    blockSize = LoadLittle<uint16_t>(bytes + 4);
    statusTableSize = LoadLittle<uint16_t>(bytes + 6);
    chainTableSize = LoadLittle<uint16_t>(bytes + 8);
    nameSize = bytes[10];
    realSize = bytes[11];
}

void RecordHeader::encode(uint8_t* bytes) const {
    bytes[0] = magic;
    bytes[1] = byteOrderMark;
    StoreLittle<uint16_t>(bytes + 2, version);
    StoreLittle<uint16_t>(bytes + 4, blockSize);
    StoreLittle<uint16_t>(bytes + 6, statusTableSize);
    StoreLittle<uint16_t>(bytes + 8, chainTableSize);
    bytes[10] = nameSize;
    bytes[11] = realSize;
}

void Unit::resetTables() {
    const FormatVersion& facts = VersionFacts(header.version);
    endMark = facts.endMark;
    status.fill(0);
    chain.assign(facts.chainEntries, 0);
    names.assign(size_t(kStatusEntries) * nameSize, 0);
    // Entry 0 is never counted as a block, so all entries but the first start free;
    // countFreeBlocks keeps the same rule by starting at begin() + 1.
    freeBlocks = facts.chainEntries - 1;
    searchPosition = 0;
    // Series -1 marks the buffer empty; its block and data are left as they are.
    buffer.series = -1;
    buffer.fill = 0;
    buffer.seriesBytes = 0;
}

void Unit::countFreeBlocks() {
    // Example: a chain of {7, 0, 5, 0} gives 2, because the first entry is skipped.
    freeBlocks = uint32_t(std::count(chain.begin() + 1, chain.end(), uint16_t(0)));
}

} // namespace tavinf
