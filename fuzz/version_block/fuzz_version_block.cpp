// Feeds arbitrary bytes to the version block parser, to the record built from it, and, as an ELF
// image, to the section reader that finds the block in a program.
#include "TavCor_Reg10/VersionBlock.h"
#include "TavCor_Reg10/src/ElfSection.h"
#include "TavCor_Reg10/src/ResInfo.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto block = tavcor::VersionBlock::parse(bytes)) {
        block->query("\\");
        block->query("\\VarFileInfo\\Translation");
        block->query("\\StringFileInfo\\040904E4\\InternalName");
    }
    tavcor::ResInfoFromVersionData(bytes);

    tavcor::ElfImage image;
    image.size = bytes.size();
    image.readAt = [&bytes](uint64_t offset, void* buffer, size_t count) {
        if (offset > bytes.size() || count > bytes.size() - offset)
            return false;
        std::memcpy(buffer, bytes.data() + offset, count);
        return true;
    };
    if (auto section = tavcor::ReadElfSection(image, tavcor::kVersionSectionName, tavcor::kVersionInfoLimit))
        tavcor::ResInfoFromVersionData(section);
    return 0;
}
