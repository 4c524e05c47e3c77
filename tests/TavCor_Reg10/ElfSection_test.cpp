// Finding the version section in an ELF image, also when the image is cut short or its headers lie.
#include "TavCor_Reg10/VersionBlock.h"
#include "TavCor_Reg10/src/ElfSection.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <string_view>

namespace {

using tavcor::ElfImage;

// Wraps a byte view as an ElfImage whose readAt fails instead of reading past the end. The lambda
// holds the view itself, so the viewed bytes must outlive the image.
ElfImage InMemory(std::string_view bytes) {
    ElfImage image;
    image.size = bytes.size();
    image.readAt = [bytes](uint64_t offset, void* buffer, size_t size) {
        // Compares size with bytes.size() - offset rather than adding offset + size, so a huge
        // offset cannot wrap around and pass the check.
        if (offset > bytes.size() || size > bytes.size() - offset)
            return false;
        std::memcpy(buffer, bytes.data() + offset, size);
        return true;
    };
    return image;
}

std::optional<std::string> VersionSection(std::string_view bytes) {
    // Every test reads the version section with the same size limit the product uses.
    return tavcor::ReadElfSection(InMemory(bytes), tavcor::kVersionSectionName, tavcor::kVersionInfoLimit);
}

std::string ProbeBytes() {
    // Reads the built probe program. On failure the test is marked failed and an empty string
    // comes back, so later steps see an image that holds no section.
    auto bytes = testsupport::ReadFile(std::string(REG10_PROBE_DIR) + "/reg10_probe_general");
    EXPECT_TRUE(bytes);
    return bytes.value_or("");
}

// Writes a field in host byte order at a byte offset. The offset plus sizeof(value) must lie
// inside bytes.
template <typename Field> void Patch(std::string& bytes, size_t offset, Field value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

TEST(ElfSection, FindsTheSectionOnlyWhenEverythingItNeedsIsThere) {
    const std::string program = ProbeBytes();
    auto whole = VersionSection(program);
    ASSERT_TRUE(whole);
    // The version section starts with the four bytes "TVVR".
    EXPECT_EQ(whole->substr(0, 4), "TVVR");
    // Asking for a section name the image lacks gives nullopt.
    EXPECT_EQ(tavcor::ReadElfSection(InMemory(program), ".tarvelmoor_other", 8000), std::nullopt);
    // A limit below the section's size cuts the result to that many bytes rather than refusing it.
    EXPECT_EQ(tavcor::ReadElfSection(InMemory(program), tavcor::kVersionSectionName, 10), whole->substr(0, 10));

    // Cut short anywhere, the image gives the whole section or nothing; the stride keeps it quick, and
    // so does looking at the program's first bytes in place (a sanitizer's build is megabytes long).
    for (size_t length = 0; length < program.size(); length += length < 4096 ? 1 : 397) {
        // The loop walks every prefix length up to 4096 bytes, then steps by 397.
        auto cut = VersionSection(std::string_view(program).substr(0, length));
        // A prefix may yield nothing, but when it yields something, that must be the complete
        // section and never a partial one.
        if (cut) {
            EXPECT_EQ(*cut, *whole) << "length " << length;
        }
    }
}

TEST(ElfSection, LyingHeadersGiveNothing) {
    const std::string program = ProbeBytes();
    ASSERT_GE(program.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    // The original header supplies e_shoff, e_shnum and e_shentsize, which the patches need to
    // locate section headers.
    std::memcpy(&header, program.data(), sizeof(header));

    struct Case {
        const char* what;
        void (*patch)(std::string&, const Elf64_Ehdr&);
    };
    // Each case breaks a single header detail, and each must make the lookup give nothing rather
    // than read wrong bytes.
    const Case cases[] = {
        {"not ELF", [](std::string& b, const Elf64_Ehdr&) { b[1] = 'X'; }},
        {"big-endian", [](std::string& b, const Elf64_Ehdr&) { b[EI_DATA] = ELFDATA2MSB; }},
        {"unknown class", [](std::string& b, const Elf64_Ehdr&) { b[EI_CLASS] = 7; }},
        {"headers behind the end",
         [](std::string& b, const Elf64_Ehdr&) { Patch(b, offsetof(Elf64_Ehdr, e_shoff), uint64_t{b.size()}); }},
        {"headers offset overflows",
         [](std::string& b, const Elf64_Ehdr&) { Patch(b, offsetof(Elf64_Ehdr, e_shoff), ~uint64_t{0}); }},
        {"no sections",
         [](std::string& b, const Elf64_Ehdr&) { Patch(b, offsetof(Elf64_Ehdr, e_shnum), uint16_t{0}); }},
        {"name table index out of range",
         [](std::string& b, const Elf64_Ehdr& h) { Patch(b, offsetof(Elf64_Ehdr, e_shstrndx), h.e_shnum); }},
        {"header entries too small",
         [](std::string& b, const Elf64_Ehdr&) { Patch(b, offsetof(Elf64_Ehdr, e_shentsize), uint16_t{8}); }},
        {"sections everywhere",
         [](std::string& b, const Elf64_Ehdr& h) {
             // Every section header gets an offset just below the 64-bit maximum with a size of
             // 16, so offset plus size overflows.
             for (size_t i = 0; i < h.e_shnum; ++i) {
                 size_t at = h.e_shoff + i * h.e_shentsize;
                 Patch(b, at + offsetof(Elf64_Shdr, sh_offset), ~uint64_t{0} - 4);
                 Patch(b, at + offsetof(Elf64_Shdr, sh_size), uint64_t{16});
             }
         }},
        {"names point outside the table",
         [](std::string& b, const Elf64_Ehdr& h) {
             // Each section name offset is set far past any name table.
             for (size_t i = 0; i < h.e_shnum; ++i)
                 Patch(b, h.e_shoff + i * h.e_shentsize + offsetof(Elf64_Shdr, sh_name), ~uint32_t{0});
         }},
    };
    for (const Case& c : cases) {
        // Each case patches a fresh copy, so damage from one case never carries into the next.
        std::string bytes = program;
        c.patch(bytes, header);
        EXPECT_EQ(VersionSection(bytes), std::nullopt) << c.what;
    }
}

TEST(ElfSection, FilesThatAreNoProgram) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "text", "not a program at all, but long enough to hold an ELF header......");
    testsupport::WriteFile(dir / "empty", "");
    for (const char* name : {"text", "empty", "missing"})
        EXPECT_EQ(tavcor::ReadElfSectionOfFile(dir / name, tavcor::kVersionSectionName, 8000), std::nullopt) << name;
    // A directory is handled like text, empty and missing files: it gives nullopt.
    EXPECT_EQ(tavcor::ReadElfSectionOfFile(dir.path(), tavcor::kVersionSectionName, 8000), std::nullopt);
}

} // namespace
