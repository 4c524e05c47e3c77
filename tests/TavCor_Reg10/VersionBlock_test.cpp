// The version block: its layout checks, the version query's look-ups, the record made from it, and
// the block that the build puts into a program.
#include "TavCor_Reg10/VersionBlock.h"
#include "TavCor_Reg10/src/ElfSection.h"
#include "TavCor_Reg10/src/ResInfo.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using tavcor::ResInfo;
using tavcor::VersionBlock;

/// Writes blocks in the documented layout.
struct BlockBuilder {
    // Tests overwrite this field to produce a block with a bad signature.
    uint32_t signature = tavcor::kFixedInfoSignature;
    uint16_t version[4] = {2009, 1, 2, 3};
    // Pairs of language and code page, in that order.
    std::vector<std::pair<uint16_t, uint16_t>> translations{{0x0409, 0x04E4}};
    // Each table key is written raw and without a length, so the layout depends on it being
    // exactly eight characters.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> tables{
        {"040904E4", {{"InternalName", "Quillon"}, {"ProductVersion", "2009.1.2.3"}, {"RegBase", "Tarvelmoor\\Q"}}}};

    // Writes low byte first: 0x0409 becomes the bytes 09 04.
    static void u16(std::string& out, uint32_t value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>((value >> 8) & 0xFF);
    }
    // Writes the low half first, then the high half, so 0x00010000 becomes 00 00 01 00.
    static void u32(std::string& out, uint32_t value) {
        u16(out, value & 0xFFFF);
        u16(out, value >> 16);
    }
    // After the signature and the word 0x00010000, the four version parts are written twice as
    // packed pairs, 2009<<16|1 and 2<<16|3. Then come the counted translations and the counted
    // tables, and in each table the counted name and value strings, each prefixed with its 16-bit
    // length.
    std::string build() const {
        std::string body;
        u32(body, signature);
        u32(body, 0x00010000);
        for (int round = 0; round < 2; ++round) {
            u32(body, uint32_t{version[0]} << 16 | version[1]);
            u32(body, uint32_t{version[2]} << 16 | version[3]);
        }
        u16(body, static_cast<uint32_t>(translations.size()));
        for (auto [language, codePage] : translations) {
            u16(body, language);
            u16(body, codePage);
        }
        u16(body, static_cast<uint32_t>(tables.size()));
        for (const auto& [key, strings] : tables) {
            body += key;
            u16(body, static_cast<uint32_t>(strings.size()));
            for (const auto& [name, value] : strings) {
                u16(body, static_cast<uint32_t>(name.size()));
                body += name;
                u16(body, static_cast<uint32_t>(value.size()));
                body += value;
            }
        }
        std::string block = "TVVR";
        // The declared size covers the whole block including the 4-byte tag and this 4-byte field,
        // so it is the body length plus 8.
        u32(block, static_cast<uint32_t>(body.size() + 8));
        return block + body;
    }
};

// Rewrites bytes 4 to 7, the little-endian size field after the tag. The string must already hold
// at least 8 bytes.
void SetDeclaredSize(std::string& block, size_t size) {
    for (size_t i = 0; i < 4; ++i)
        block[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
}

TEST(VersionBlock, AnswersTheQueryPaths) {
    auto block = VersionBlock::parse(BlockBuilder().build());
    ASSERT_TRUE(block);
    // The root path yields the fixed part of the block, whose size must be kFixedInfoSize.
    auto fixed = block->query("\\");
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->size(), tavcor::kFixedInfoSize);
    // The translation comes back raw: 0x0409 then 0x04E4, each written low byte first.
    EXPECT_EQ(block->query("\\VarFileInfo\\Translation"), std::string_view("\x09\x04\xE4\x04", 4));
    EXPECT_EQ(block->query("\\StringFileInfo\\040904E4\\InternalName"), "Quillon");
    EXPECT_EQ(block->query("\\stringfileinfo\\040904e4\\internalname"), "Quillon");
    // A missing name, a table key that is absent, a path to a table rather than a string, and an
    // unknown root each give no answer.
    EXPECT_FALSE(block->query("\\StringFileInfo\\040904E4\\RunInfo"));
    EXPECT_FALSE(block->query("\\StringFileInfo\\040704E4\\InternalName"));
    EXPECT_FALSE(block->query("\\StringFileInfo\\040904E4"));
    EXPECT_FALSE(block->query("\\Other"));
}

TEST(VersionBlock, RefusesEveryMalformedBlock) {
    const std::string good = BlockBuilder().build();
    ASSERT_TRUE(VersionBlock::parse(good));
    // Every shorter block, with its size field telling the truth about it, breaks the layout.
    for (size_t length = 0; length < good.size(); ++length) {
        std::string cut = good.substr(0, length);
        if (cut.size() >= 8)
            SetDeclaredSize(cut, length);
        EXPECT_FALSE(VersionBlock::parse(cut)) << "length " << length;
    }
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string longerThanData = good;
    // The declared size is one byte larger than the data.
    SetDeclaredSize(longerThanData, good.size() + 1);
    // The declared size includes the extra byte, so the parsed layout ends before the declared end
    // and is refused.
    std::string trailingByte = good + '\0';
    SetDeclaredSize(trailingByte, trailingByte.size());
    for (const std::string& bad : {badMagic, longerThanData, trailingByte})
        EXPECT_FALSE(VersionBlock::parse(bad));
    // Bytes behind the declared size are not the block's.
    EXPECT_TRUE(VersionBlock::parse(good + "garbage"));
}

TEST(VersionBlock, OfALongerBlockTheFirst8000BytesCount) {
    BlockBuilder huge;
    // The 8000-byte value pushes the block past kVersionInfoLimit, and the second table lies
    // entirely beyond the cut.
    huge.tables[0].second.emplace_back("Comments", std::string(8000, 'x'));
    huge.tables.push_back({"040704E4", {{"InternalName", "Later"}}});
    const std::string first = huge.build().substr(0, tavcor::kVersionInfoLimit);
    // The prefix parses although its size field declares the whole longer block. Entries that fit
    // within it are answered, and anything cut off or beyond the cut is not.
    auto block = VersionBlock::parse(first);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->query("\\StringFileInfo\\040904E4\\RegBase"), "Tarvelmoor\\Q");
    EXPECT_FALSE(block->query("\\StringFileInfo\\040904E4\\Comments")) << "cut off";
    EXPECT_FALSE(block->query("\\StringFileInfo\\040704E4\\InternalName")) << "beyond the first bytes";
    EXPECT_EQ(tavcor::ResInfoFromVersionData(first).internalName, "Quillon");

    // Fewer bytes than the limit can only be a broken block.
    EXPECT_FALSE(VersionBlock::parse(first.substr(0, tavcor::kVersionInfoLimit - 1)));
}

TEST(ResInfo, RecordFromVersionData) {
    ResInfo full = tavcor::ResInfoFromVersionData(BlockBuilder().build());
    // The four numbers come from the fixed part, packed as built above.
    EXPECT_EQ((std::vector<int>{full.major, full.minor, full.build, full.revision}), (std::vector<int>{2009, 1, 2, 3}));
    EXPECT_EQ(full.internalName, "Quillon");
    EXPECT_EQ(full.productVersion, "2009.1.2.3");
    EXPECT_EQ(full.regBase, "Tarvelmoor\\Q");
    // The table has no RunInfo string, so that field stays empty.
    EXPECT_FALSE(full.runInfo);

    BlockBuilder badSignature;
    // With a changed signature, every number reads 0 and every text is absent.
    badSignature.signature = 0xFEEF04BE;
    ResInfo zero = tavcor::ResInfoFromVersionData(badSignature.build());
    EXPECT_EQ(zero.major, 0);
    EXPECT_FALSE(zero.internalName);
    EXPECT_EQ(tavcor::ResInfoFromVersionData(std::nullopt).major, 0);
    // A bare 4-byte tag has no size field and yields the zero record, just as no data does.
    EXPECT_EQ(tavcor::ResInfoFromVersionData(std::string("TVVR")).major, 0);

    BlockBuilder noTranslation;
    // Without a translation, no string table is chosen, so only the numbers from the fixed part
    // are filled.
    noTranslation.translations.clear();
    ResInfo numbersOnly = tavcor::ResInfoFromVersionData(noTranslation.build());
    EXPECT_EQ(numbersOnly.major, 2009);
    EXPECT_FALSE(numbersOnly.internalName);

    // Only the first translation counts, and a value is a zero-terminated text.
    BlockBuilder twoLanguages;
    // The first translation is 0x0407, so the table 040704E4 is read even though 040904E4 also
    // exists.
    twoLanguages.translations = {{0x0407, 0x04E4}, {0x0409, 0x04E4}};
    // The value is 10 bytes with a NUL after the fifth, and only the text before the NUL is kept.
    twoLanguages.tables.push_back({"040704E4",
                                   {{"InternalName", std::string("Gl\xFC"
                                                                 "ck\0rest",
                                                                 10)}}});
    ResInfo german = tavcor::ResInfoFromVersionData(twoLanguages.build());
    EXPECT_EQ(german.internalName, "Gl\xFC"
                                   "ck");
    // The German table has no RegBase, and the English table is not consulted.
    EXPECT_FALSE(german.regBase);
}

TEST(ResInfo, BlockThatTheBuildPutsIntoAProgram) {
    std::string probes = REG10_PROBE_DIR;
    // The build supplies REG10_PROBE_DIR. The section read is capped at kVersionInfoLimit bytes.
    auto section = tavcor::ReadElfSectionOfFile(probes + "/reg10_probe_skellun", tavcor::kVersionSectionName,
                                                tavcor::kVersionInfoLimit);
    ASSERT_TRUE(section);
    auto block = VersionBlock::parse(*section);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->query("\\VarFileInfo\\Translation"), std::string_view("\x07\x04\xE4\x04", 4));
    EXPECT_EQ(block->query("\\StringFileInfo\\040704E4\\RegBase"), "Tarvelmoor\\Skellun");
    ResInfo info = tavcor::ResInfoFromVersionData(section);
    EXPECT_EQ((std::vector<int>{info.major, info.minor, info.build, info.revision}), (std::vector<int>{2010, 0, 7, 9}));
    EXPECT_EQ(info.internalName, "SkellunSolvendar");
    EXPECT_EQ(info.productVersion, "2010.0.7.9");
    EXPECT_EQ(info.runInfo, "Skellun probe");

    // The plain probe has no version section, so nothing is read.
    EXPECT_FALSE(tavcor::ReadElfSectionOfFile(probes + "/reg10_probe_plain", tavcor::kVersionSectionName,
                                              tavcor::kVersionInfoLimit));
}

} // namespace
