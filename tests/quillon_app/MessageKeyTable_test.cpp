// Numbered messages: keys to text lines, arguments, fallback and cache.
#include "quillon/app/MessageKeyTable.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// Stands in for the text library: records every request and answers "T<number>.<line>" (or nothing
// for numbers in `missing`).
struct RecordingTexts {
    // One call as the text source received it; the argument text is copied into a std::string so
    // the record does not rest on the caller's buffer after the call returns.
    struct Request {
        int textNumber;
        int line;
        size_t size;
        std::string argumentText;
    };
    std::vector<Request> requests;
    std::set<int> missing;

    // The callable captures `this`, so the RecordingTexts must outlive every MessageKeyTable built
    // from it; each call appends one Request before it answers.
    MessageKeyTable::TextSource source() {
        return [this](int textNumber, int line, size_t size, std::string_view argumentText) {
            requests.push_back({textNumber, line, size, std::string(argumentText)});
            // An empty answer stands for a text the library lacks, which the fallback test relies
            // on.
            if (missing.count(textNumber))
                return std::string();
            return "T" + std::to_string(textNumber) + "." + std::to_string(line);
        };
    }
};

// Row 0 carries the fallback text and the last row is an end marker with text number -1; every row
// between must have a positive text number and a (category, number) key used only once.
TEST(MessageKeyTable, HasEveryRowWithFallbackFirstAndEndRowLast) {
    auto rows = MessageKeyRows();
    ASSERT_EQ(rows.size(), 115u);
    EXPECT_STREQ(rows.front().initialText, "So was Dummes, kein Text :-(");
    EXPECT_EQ(rows.back().textNumber, -1);

    std::set<std::pair<int, uint32_t>> keys;
    // Runs from 1 to size-2, skipping the fallback row and the end marker; with 115 rows that
    // checks 113.
    for (size_t i = 1; i + 1 < rows.size(); ++i) {
        EXPECT_GT(rows[i].textNumber, 0) << "row " << i;
        // emplace leaves .second false when the pair is already in the set, so a repeated key
        // fails here.
        EXPECT_TRUE(keys.emplace(rows[i].category, rows[i].number).second)
            << "duplicate key " << rows[i].category << "/" << rows[i].number;
    }
}

TEST(MessageKeyTable, KeysNameTheirTextLines) {
    struct Case {
        int category;
        uint32_t number;
        const char* expected;
    };
    const Case cases[] = {
        {114, 3, "T2500400.1"},
        {114, 1, "T2500403.1"},
        {114, 2, "T2500404.1"},
        {114, 1010, "T2500405.3"},
        {114, 1011, "T3100207.1"},
        {114, 0xFFFF0005, "T2500402.1"},
        {114, 0xFFFF0006, "T2500401.1"},
        {114, 1030, "T2500189.1"},
        {111, 1010, "T2500481.1"},
        {2, 3, "T2500442.1"},
        {2, 5, "T2500442.2"},
        {2, 6, "T2500442.3"},
        {2, 4, "T2500443.1"},
        {153, 2, "T2500443.3"},
        {1015, 4102, "T2500450.1"},
        {1015, 4123, "T2500471.1"},
        {1015, 4124, "T2500470.7"},
        {1015, 4125, "T2500470.10"},
        {1015, 4126, "T2500470.3"},
        {1015, 4131, "T2500470.9"},
        {1015, 4132, "T1501045.1"},
        {1015, 4133, "T2500390.1"},
        {1015, 4134, "T2500451.2"},
        {1, 12, "T2500472.5"},
        {1, 15, "T2500472.6"},
        {1, 14, "T2500473.3"},
        {1, 16, "T2500473.2"},
        {1, 19, "T2500393.1"},
        {1, 2, "T2500482.2"},
        {1, 6, "T2500486.1"},
        {1, 7, "T2500486.2"},
        {3, 8, "T2500600.8"},
        {3, 12, "T2500489.1"},
        {3, 17, "T2500490.3"},
        {3, 16, "T2500491.2"},
        {3, 19, "T2500493.2"},
        {3, 20, "T2500474.1"},
        {101, 1, "T2500492.1"},
        {131, 1015, "T2500700.2"},
        {131, 1016, "T2500700.4"},
        {131, 1014, "T2500700.8"},
        {114, 4104, "T2500494.2"},
        {132, 6, "T2500187.6"},
    };
    RecordingTexts texts;
    MessageKeyTable table(texts.source());
    for (const Case& c : cases)
        EXPECT_EQ(table.text(c.category, c.number), c.expected) << c.category << "/" << c.number;
    // Without arguments every request asks for 256 bytes and passes an empty argument text.
    for (const auto& request : texts.requests) {
        EXPECT_EQ(request.size, 256u);
        EXPECT_EQ(request.argumentText, "");
    }
}

// Unknown keys fall back without asking the source; a known key whose text is missing falls back
// after asking.
TEST(MessageKeyTable, UnknownKeysAndMissingTextsGiveTheFallback) {
    RecordingTexts texts;
    texts.missing = {2500492};
    MessageKeyTable table(texts.source());
    EXPECT_EQ(table.text(114, 9999), kMissingMessageText);
    EXPECT_EQ(table.text(0, 1), kMissingMessageText);
    EXPECT_EQ(table.text(7, 7, "a#b"), kMissingMessageText);
    // Checked before the 101/1 lookups, so it shows that the three unknown keys never reached the
    // source.
    EXPECT_TRUE(texts.requests.empty());

    // 101/1 maps to text 2500492 (see the key cases), which `missing` makes answer empty; the
    // fallback comes back both with and without arguments.
    EXPECT_EQ(table.text(101, 1), kMissingMessageText);
    EXPECT_EQ(table.text(101, 1, "x"), kMissingMessageText);
}

// The four label keys answer fixed strings without any request, but only while no arguments are
// given.
TEST(MessageKeyTable, LabelRowsKeepTheirOwnTextsWithoutArguments) {
    RecordingTexts texts;
    MessageKeyTable table(texts.source());
    EXPECT_EQ(table.text(114, 0xFFFF0001), "Copy Office Standard");
    EXPECT_EQ(table.text(114, 0xFFFF0002), "CAD-User");
    EXPECT_EQ(table.text(114, 0xFFFF0003), "Copy");
    EXPECT_EQ(table.text(114, 0xFFFF0004), "Move");
    EXPECT_TRUE(texts.requests.empty());

    EXPECT_EQ(table.text(114, 0xFFFF0003, "x"), "T2500400.1");
    EXPECT_EQ(table.text(114, 0xFFFF0003), "Copy");
}

TEST(MessageKeyTable, ArgumentsReachTheTextLibraryEachEndedByRecordSeparator) {
    // Each '#'-separated item is written after one leading space and ended by 0x1E: "a#b" gives "
    // a", RS, "b", RS; an empty list still makes one empty item, and a trailing '#' adds an empty
    // last item, hence the two separators at the end.
    const std::pair<const char*, const char*> cases[] = {
        {"a#b", " a\x1E"
                "b\x1E"},
        {"a", " a\x1E"},
        {"", " \x1E"},
        {"P1#\\\\HOST\\share#", " P1\x1E\\\\HOST\\share\x1E\x1E"},
    };
    for (auto [arguments, expected] : cases)
        EXPECT_EQ(MessageKeyTable::ArgumentText(arguments), expected) << arguments;

    RecordingTexts texts;
    MessageKeyTable table(texts.source());
    EXPECT_EQ(table.text(2, 1, "a#b"), "T2500440.1");
    ASSERT_EQ(texts.requests.size(), 1u);
    EXPECT_EQ(texts.requests[0].textNumber, 2500440);
    EXPECT_EQ(texts.requests[0].line, 1);
    EXPECT_EQ(texts.requests[0].size, 256u);
    EXPECT_EQ(texts.requests[0].argumentText, " a\x1E"
                                              "b\x1E");
}

// Four calls make three requests: the argument-free text of 3/1 is fetched once, and each call
// with arguments goes to the source but leaves the later plain answer unchanged.
TEST(MessageKeyTable, TextsWithoutArgumentsAreFetchedOnceAndNotTouchedByArguments) {
    RecordingTexts texts;
    MessageKeyTable table(texts.source());
    EXPECT_EQ(table.text(3, 1), "T2500600.1");
    EXPECT_EQ(table.text(3, 1, "file.txt"), "T2500600.1");
    EXPECT_EQ(table.text(3, 1, "other.txt"), "T2500600.1");
    EXPECT_EQ(table.text(3, 1), "T2500600.1");
    // Request 0 is the first plain fetch and requests 1 and 2 are the two argument calls; the last
    // plain call makes no request.
    ASSERT_EQ(texts.requests.size(), 3u);
    EXPECT_EQ(texts.requests[1].argumentText, " file.txt\x1E");
    EXPECT_EQ(texts.requests[2].argumentText, " other.txt\x1E");
}

// Uses the default-built table against the installed catalogue, with the registry variable pointed
// at an empty temporary directory and the locale forced to "C", so the lookup does not follow the
// machine's settings.
TEST(MessageKeyTable, EveryRowFindsItsTextInTheCatalogue) {
    testsupport::TempDir registry;
    testsupport::ScopedEnv env("TARVELMOOR_REGISTRY", registry.path());
    env.set("LC_ALL", std::nullopt);
    env.set("LC_MESSAGES", std::nullopt);
    env.set("LANG", "C");
    MessageKeyTable table;
    auto rows = MessageKeyRows();
    // Same bounds as the row test: every real row, neither the fallback nor the end marker.
    for (size_t i = 1; i + 1 < rows.size(); ++i)
        EXPECT_NE(table.text(rows[i].category, rows[i].number), kMissingMessageText)
            << "text " << rows[i].textNumber << "." << rows[i].line;
}

} // namespace
