// Record file fixtures: header, block slots and tables written as the format describes them.
#include "tests/support/RecordFileBuilder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace testsupport {

namespace {

// Overwrites two bytes that must already exist in `out`, low byte first.
void Put16(std::string& out, size_t at, uint16_t value) {
    out[at] = char(value & 0xFF);
    out[at + 1] = char(value >> 8);
}

void Append16(std::string& out, uint16_t value) {
    out += char(value & 0xFF);
    out += char(value >> 8);
}

// A negative version follows the block size: 32760 gives 2, 16384 gives 1, any other size 0.
int VersionOf(const RecordFileSpec& spec) {
    if (spec.version >= 0)
        return spec.version;
    return spec.blockSize == 32760 ? 2 : spec.blockSize == 16384 ? 1 : 0;
}

// Copies each value's native bytes and turns them around on a big-endian host, so the result is
// little-endian on any machine.
template <typename T> std::string LittleBytes(const T* values, size_t count) {
    std::string out(count * sizeof(T), '\0');
    for (size_t i = 0; i < count; ++i) {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &values[i], sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(raw, raw + sizeof(T));
        std::memcpy(out.data() + i * sizeof(T), raw, sizeof(T));
    }
    return out;
}

} // namespace

std::string BuildRecordFile(const RecordFileSpec& spec) {
    const uint32_t blockSize = spec.blockSize;
    // status has one entry per series number 0 to 128, holding the series' first block; chain[0]
    // stands for slot 0, so a block's number is its index in chain.
    std::vector<uint16_t> status(129, 0);
    std::vector<uint16_t> chain(1, 0);
    std::string blocks; // slots from block 1 on
    for (const auto& [number, content] : spec.series) {
        // An empty series gets no block and keeps status 0.
        if (content.empty())
            continue;
        std::string stored = content;
        // Turns each whole group of realSize bytes around; a tail shorter than realSize stays as
        // it is.
        if (spec.bigEndianReals)
            for (size_t i = 0; i + spec.realSize <= stored.size(); i += spec.realSize)
                std::reverse(stored.begin() + long(i), stored.begin() + long(i + spec.realSize));
        // Rounds up: 20 bytes in blocks of 8192 need one block, 8193 bytes need two.
        const size_t count = (stored.size() + blockSize - 1) / blockSize;
        status[size_t(number)] = uint16_t(chain.size());
        for (size_t i = 0; i < count; ++i) {
            const size_t held = std::min<size_t>(blockSize, stored.size() - i * blockSize);
            std::string slot = stored.substr(i * blockSize, held);
            slot.resize(blockSize, '\0');
            blocks += slot;
            const uint16_t next = uint16_t(chain.size() + 1);
            // Each block points to the next; the last stores 0x10000 minus the bytes it holds, so
            // 20 bytes give 65516. A first series of three blocks gets status 1 and chain entries
            // 2, 3, then that value.
            chain.push_back(i + 1 < count ? next : uint16_t(0x10000 - held));
        }
    }
    if (!spec.statusOverride.empty())
        status = spec.statusOverride;
    if (!spec.chainOverride.empty())
        chain = spec.chainOverride;
    // Without an override the status table is written only up to its last non-zero entry; an
    // override is written whole.
    size_t statusEntries = spec.statusOverride.empty() ? 0 : status.size();
    if (spec.statusOverride.empty())
        for (size_t s = 129; s > 0; --s)
            if (status[s - 1] != 0) {
                statusEntries = s;
                break;
            }
    size_t chainEntries = chain.size();
    // A built chain with nothing but slot 0 means no blocks and so no chain table.
    if (spec.chainOverride.empty() && chainEntries == 1)
        chainEntries = 0;
    const size_t slots = chainEntries;

    std::string file(12, '\0');
    file[0] = 'R';
    file[1] = char(spec.byteOrderMark);
    Put16(file, 2, uint16_t(VersionOf(spec)));
    Put16(file, 4, spec.blockSize);
    Put16(file, 6, uint16_t(2 * statusEntries));
    Put16(file, 8, uint16_t(2 * chainEntries));
    file[10] = char(spec.nameSize);
    file[11] = char(spec.realSize);
    file += std::string(blockSize, '\0'); // slot 0
    // The data holds one slot for each chain entry after slot 0, so a chainOverride cuts or
    // zero-pads the built blocks to match its length.
    blocks.resize(slots > 0 ? (slots - 1) * blockSize : 0, '\0');
    file += blocks;
    // No chain entries leave only the 12 header bytes, without even slot 0.
    if (slots == 0)
        file.resize(12);
    for (size_t s = 0; s < statusEntries; ++s)
        Append16(file, status[s]);
    for (size_t b = 0; b < chainEntries; ++b)
        Append16(file, chain[b]);
    // One name for each written status entry; series without a name get zero bytes.
    if (spec.nameSize)
        for (size_t s = 0; s < statusEntries; ++s) {
            std::string name = spec.names.count(int(s)) ? spec.names.at(int(s)) : std::string();
            name.resize(spec.nameSize, '\0');
            file += name;
        }
    file += std::string(spec.trailingBytes, '\0');
    return file;
}

std::string Reals8(std::initializer_list<double> values) {
    return LittleBytes(values.begin(), values.size());
}

std::string Reals8(const std::vector<double>& values) {
    return LittleBytes(values.data(), values.size());
}

std::string Reals4(std::initializer_list<float> values) {
    return LittleBytes(values.begin(), values.size());
}

} // namespace testsupport
