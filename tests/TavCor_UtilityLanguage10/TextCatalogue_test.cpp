// The catalogue format, the splitting of argument texts and the filling of placeholders.
#include "TavCor_UtilityLanguage10/TextCatalogue.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCatalogue, ReadsEntriesEscapesAndCp1252) {
    // The last line "1.1 =" has neither a line end nor a value, yet it still counts as an entry
    // with empty text, which makes five entries in all.
    const TextCatalogue catalogue = TextCatalogue::parse("# comment\r\n"
                                                         "\n"
                                                         "   # indented comment\n"
                                                         "2500400.1 = Copy %1 to %2?\r\n"
                                                         "2500400.2=Zwei\\nZeilen\\tund \\\\ Pfad\n"
                                                         "2500400.10 =   \\skept blank\\s  \n"
                                                         "2500700.4 = Tarvelmoor\xC2\xAE symbols f\xC3\xBCr\n"
                                                         "1.1 =");
    EXPECT_TRUE(catalogue.problems().empty());
    EXPECT_EQ(catalogue.size(), 5u);
    ASSERT_NE(catalogue.find(2500400, 1), nullptr);
    EXPECT_EQ(*catalogue.find(2500400, 1), "Copy %1 to %2?");
    EXPECT_EQ(*catalogue.find(2500400, 2), "Zwei\nZeilen\tund \\ Pfad");
    // Blanks around the value are dropped, but a \s escape keeps a blank at either end.
    EXPECT_EQ(*catalogue.find(2500400, 10), " kept blank ");
    EXPECT_EQ(*catalogue.find(2500700, 4), "Tarvelmoor\xAE symbols f\xFCr");
    EXPECT_EQ(*catalogue.find(1, 1), "");
    // find returns nullptr both for an unknown line of a known number and, below, for an unknown
    // number.
    EXPECT_EQ(catalogue.find(2500400, 3), nullptr);
    EXPECT_EQ(catalogue.find(2500401, 1), nullptr);
}

// Each rejected line is reported with its 1-based line number and then skipped.
TEST(TextCatalogue, SkipsBadLinesAndNamesThem) {
    const TextCatalogue catalogue = TextCatalogue::parse("2500400.1 = first\n"
                                                         "no key here\n"
                                                         "2500400 = no line\n"
                                                         "2500400.0 = line zero\n"
                                                         "-5.1 = negative\n"
                                                         "99999999999.1 = too big\n"
                                                         "2500400.2 = bad \\q escape\n"
                                                         "2500400.3 = ends in \\\n"
                                                         "2500400.1 = repeated\n"
                                                         "2500400.4 = euro \xE2\x82\xAC, not cp1252 \xE2\x86\x92\n");
    std::vector<int> badLines;
    for (const CatalogueProblem& problem : catalogue.problems())
        badLines.push_back(problem.line);
    // The lines fail for these reasons: 2 has no key, 3 has no line part, 4 uses line zero, 5 is
    // negative, 6 is too big, 7 has an unknown escape, 8 ends in a backslash, 9 repeats a key and
    // 10 holds a character outside cp1252.
    EXPECT_EQ(badLines, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(*catalogue.find(2500400, 1), "first");
    // The euro sign exists in cp1252; the arrow does not and becomes "?" (the entry is kept).
    EXPECT_EQ(*catalogue.find(2500400, 4), "euro \x80, not cp1252 ?");
    EXPECT_EQ(catalogue.size(), 2u);
}

struct SplitCase {
    std::string arguments;
    std::vector<std::string> expected;
};

// A leading blank selects 0x1E as the separator and is itself dropped; only one blank is dropped,
// so "  a" gives " a". Otherwise "#" separates. A trailing separator closes the last argument
// without adding an empty one, so "#" gives one empty argument and "a##b" gives three. An empty
// text or a lone blank gives no arguments.
TEST(SplitTextArguments, SeparatorsAndLeadingBlank) {
    const SplitCase cases[] = {
        {"", {}},
        {" ", {}},
        {"a", {"a"}},
        {"a#b", {"a", "b"}},
        {" a\x1E"
         "b\x1E",
         {"a", "b"}},
        {" a#b#", {"a", "b"}},
        {"a##b", {"a", "", "b"}},
        {"#", {""}},
        {"  a", {" a"}},
        // With 0x1E as separator a "#" belongs to the argument (a path or project name may hold one).
        {" C:\\#tmp\x1E"
         "b\x1E",
         {"C:\\#tmp", "b"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitTextArguments(c.arguments), c.expected) << "arguments [" << c.arguments << "]";
}

struct FillCase {
    std::string text;
    std::vector<std::string> arguments;
    std::string expected;
};

// Only %1 to %9 are replaced. A placeholder without a matching argument becomes empty, %% becomes
// one %, and %0, %a and a lone % are left as they are.
TEST(FillTextPlaceholders, ReplacesNumberedPlaceholdersOnly) {
    const FillCase cases[] = {
        {"Copy %1 to %2?", {"P1", "HOST"}, "Copy P1 to HOST?"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"twice %1 %1", {"x"}, "twice x x"},
        {"missing [%2]", {"a"}, "missing []"},
        {"no arguments %1.", {}, "no arguments ."},
        {"100%% sure, %1%%", {"50"}, "100% sure, 50%"},
        {"%0 %a %", {"x"}, "%0 %a %"},
        {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
        {"%1", {"%2"}, "%2"}, // arguments are not filled again
    };
    for (const FillCase& c : cases)
        EXPECT_EQ(FillTextPlaceholders(c.text, c.arguments), c.expected) << c.text;
}

} // namespace
