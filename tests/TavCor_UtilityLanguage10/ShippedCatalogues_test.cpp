// The catalogues that ship: both parse cleanly, hold the same texts with the same placeholders, and
// hold every text the program's message table and notices ask for.
#include "TavCor_UtilityLanguage10/TextCatalogue.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

using TextKey = std::pair<int, int>; // text number, line

// Numbers from firstNumber to lastNumber inclusive, each needed with every line in lines.
struct TextRow {
    int firstNumber;
    int lastNumber;
    std::vector<int> lines;
};

/// The texts behind the program's message keys (category/number), row by row of its table.
const TextRow kMessageTableTexts[] = {
    {2500400, 2500400, {1}},
    {2500403, 2500404, {1}},
    {2500405, 2500405, {1, 2, 3}},
    {3100207, 3100207, {1}},
    {2500401, 2500402, {1}},
    {2500188, 2500189, {1}},
    {2500480, 2500481, {1}},
    {2500440, 2500441, {1}},
    {2500442, 2500442, {1, 2, 3}},
    {2500443, 2500443, {1, 2, 3}},
    {2500450, 2500471, {1}},
    {2500470, 2500470, {3, 4, 5, 6, 7, 8, 9, 10}},
    {1501045, 1501045, {1}},
    {2500390, 2500390, {1}},
    {2500451, 2500451, {2}},
    {2500472, 2500472, {1, 2, 3, 4, 5, 6}},
    {2500473, 2500473, {1, 2, 3}},
    {2500391, 2500393, {1}},
    {2500482, 2500482, {1, 2}},
    {2500483, 2500486, {1}},
    {2500486, 2500486, {2}},
    {2500600, 2500600, {1, 2, 3, 4, 5, 6, 7, 8}},
    {2500487, 2500489, {1}},
    {2500490, 2500490, {1, 2, 3}},
    {2500491, 2500491, {1, 2}},
    {2500493, 2500493, {1, 2}},
    {2500474, 2500474, {1}},
    {2500492, 2500492, {1}},
    {2500700, 2500700, {1, 2, 3, 4, 5, 6, 7, 8}},
    {2500494, 2500494, {1, 2}},
    {2500187, 2500187, {1, 2, 3, 4, 5, 6}},
};

/// Notices and texts the program fetches by number directly.
const TextRow kDirectTexts[] = {
    {2200206, 2200206, {1}},    {2500453, 2500455, {1}}, {2500406, 2500408, {1}},
    {2500495, 2500495, {1, 2}}, {1500098, 1500098, {1}}, {2500482, 2500482, {1}},
};

// Expands every number in a row's range with every one of its lines: {2500403, 2500404, {1}} gives
// (2500403, 1) and (2500404, 1).
std::vector<TextKey> Expand(const TextRow* begin, const TextRow* end) {
    std::vector<TextKey> keys;
    for (const TextRow* row = begin; row != end; ++row)
        for (int number = row->firstNumber; number <= row->lastNumber; ++number)
            for (int line : row->lines)
                keys.emplace_back(number, line);
    return keys;
}

/// The placeholders a text uses, in order of their numbers.
std::set<char> Placeholders(const std::string& text) {
    // A set ignores order and repeats: "%2 of %1, %1" gives {'1', '2'}. Only one digit is read, so
    // "%10" counts as '1'.
    std::set<char> used;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9')
            used.insert(text[++i]);
    return used;
}

class ShippedCatalogue : public testing::TestWithParam<const char*> {
protected:
    // EXPECT rather than ASSERT, because this helper returns a value. A failed load yields an
    // empty catalogue, and the later checks then report every missing text.
    static TextCatalogue Load(const char* language) {
        std::optional<TextCatalogue> catalogue =
            TextCatalogue::load(std::string(SHIPPED_TEXTS_DIR) + "/" + language + ".txt");
        EXPECT_TRUE(catalogue.has_value()) << language;
        return catalogue.value_or(TextCatalogue());
    }
};

TEST_P(ShippedCatalogue, ParsesWithoutProblems) {
    const TextCatalogue catalogue = Load(GetParam());
    // Each problem becomes a separate failure naming the file and line.
    for (const CatalogueProblem& problem : catalogue.problems())
        ADD_FAILURE() << GetParam() << ".txt:" << problem.line << ": " << problem.what;
}

TEST_P(ShippedCatalogue, HoldsEveryTextOfTheMessageTableAndTheNotices) {
    const TextCatalogue catalogue = Load(GetParam());
    std::vector<TextKey> keys = Expand(std::begin(kMessageTableTexts), std::end(kMessageTableTexts));
    const std::vector<TextKey> direct = Expand(std::begin(kDirectTexts), std::end(kDirectTexts));
    keys.insert(keys.end(), direct.begin(), direct.end());
    for (const auto& [number, line] : keys) {
        const std::string* text = catalogue.find(number, line);
        // A text must exist and must not be empty.
        EXPECT_TRUE(text != nullptr && !text->empty()) << GetParam() << " lacks " << number << "." << line;
    }
}

// The parameters are the file names en.txt and de.txt below SHIPPED_TEXTS_DIR.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedCatalogue, testing::Values("en", "de"));

TEST(ShippedCatalogues, GermanAndEnglishHoldTheSameTextsWithTheSamePlaceholders) {
    const std::optional<TextCatalogue> english = TextCatalogue::load(std::string(SHIPPED_TEXTS_DIR) + "/en.txt");
    const std::optional<TextCatalogue> german = TextCatalogue::load(std::string(SHIPPED_TEXTS_DIR) + "/de.txt");
    ASSERT_TRUE(english && german);
    EXPECT_EQ(english->size(), german->size());
    // Only the message-table texts are compared here; the direct texts are not.
    const std::vector<TextKey> keys = Expand(std::begin(kMessageTableTexts), std::end(kMessageTableTexts));
    for (const auto& [number, line] : keys) {
        const std::string* en = english->find(number, line);
        const std::string* de = german->find(number, line);
        // A text missing from either side is skipped here and reported by
        // HoldsEveryTextOfTheMessageTableAndTheNotices instead.
        if (en && de) {
            EXPECT_EQ(Placeholders(*en), Placeholders(*de)) << number << "." << line;
        }
    }
}

TEST(ShippedCatalogues, QuotedTextsStandAsWritten) {
    const std::optional<TextCatalogue> english = TextCatalogue::load(std::string(SHIPPED_TEXTS_DIR) + "/en.txt");
    ASSERT_TRUE(english);
    // The expected values carry no quote marks but keep the ampersand, the byte 0xAE and the line
    // break between two sentences.
    const std::pair<TextKey, std::string> quoted[] = {
        {{2500700, 1}, "Copy Office Standard"},
        {{2500700, 2}, "Please select or unselect the components to be copied now!"},
        {{2500700, 3}, "common office standard"},
        {{2500700, 4}, "Tarvelmoor\xAE symbols"},
        {{2500700, 5}, "office symbols"},
        {{2500700, 8}, "formwork"},
        {{2500406, 1}, "Project administration must be converted\nPlease be patient!"},
        {{2500405, 2}, "&Continue"},
        {{2500405, 3}, "&Cancel"},
    };
    for (const auto& [key, text] : quoted) {
        const std::string* found = english->find(key.first, key.second);
        ASSERT_NE(found, nullptr) << key.first << "." << key.second;
        EXPECT_EQ(*found, text);
    }
}

} // namespace
