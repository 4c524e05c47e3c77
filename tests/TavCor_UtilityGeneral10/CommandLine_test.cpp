// Splitting of command lines by the Windows quoting rules, the word limit and refused formats.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

#include <gtest/gtest.h>

namespace {

// name labels the test, and words is the split expected from line.
struct SplitCase {
    const char* name;
    std::string line;
    std::vector<std::string> words;
};

const SplitCase kSplitCases[] = {
    {"empty", "", {}},
    {"only blanks and tabs", " \t  ", {}},
    {"blanks and tabs separate", "quillon  p\t-info ", {"quillon", "p", "-info"}},
    {"quotes group and vanish", R"(quillon "my project" -info)", {"quillon", "my project", "-info"}},
    {"quotes inside a word", R"(a"b c"d)", {"ab cd"}},
    {"empty quoted word", R"(quillon "" x)", {"quillon", "", "x"}},
    {"unclosed quote runs to the end", R"(a "b c)", {"a", "b c"}},
    {"backslashes not before a quote stay", R"(\\SERVER\share\dir\ x)", {R"(\\SERVER\share\dir\)", "x"}},
    {"2n backslashes before a quote halve, quote toggles", R"("a\\" b)", {R"(a\)", "b"}},
    {"2n+1 backslashes give a literal quote", R"(a\"b c)", {R"(a"b)", "c"}},
    {"three backslashes and a quote", R"(a\\\"b)", {R"(a\"b)"}},
    {"four backslashes and a quote", R"("a\\\\" b)", {R"(a\\)", "b"}},
    {"doubled quote inside quotes is a literal quote", R"("a""b c" d)", {R"(a"b c)", "d"}},
    {"cp1252 bytes pass unchanged", "Projekt\xE4 -info", {"Projekt\xE4", "-info"}},
};

// Lets CTest list a case by its name instead of a dump of the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesTheWords) {
    const SplitCase& c = GetParam();
    // argc goes in as the word limit and comes back as the word count.
    int argc = 20;
    // argv starts with a stale entry, so a passing case shows that the result replaces it rather
    // than appending.
    std::vector<std::string> argv{"stale"};
    ASSERT_TRUE(String2ArgcArgv(c.line, argc, argv));
    EXPECT_EQ(argv, c.words);
    EXPECT_EQ(argc, static_cast<int>(c.words.size()));
}

// gtest names allow only letters, digits and underscores, so every other character becomes an
// underscore, as in blanks_and_tabs_separate.
INSTANTIATE_TEST_SUITE_P(Rules, SplitTest, testing::ValuesIn(kSplitCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

// Each word is followed by a blank: Words(2) is "w0 w1 ".
std::string Words(int count) {
    std::string line;
    for (int i = 0; i < count; ++i)
        line += "w" + std::to_string(i) + " ";
    return line;
}

TEST(SplitLimit, ExactlyTheLimitIsAcceptedOneMoreIsRefused) {
    int argc = 20;
    std::vector<std::string> argv;
    ASSERT_TRUE(String2ArgcArgv(Words(20), argc, argv));
    EXPECT_EQ(argc, 20);
    EXPECT_EQ(argv.back(), "w19");

    argc = 20;
    // 21 words exceed the limit of 20, so the call fails and leaves argv empty and argc at 0.
    EXPECT_FALSE(String2ArgcArgv(Words(21), argc, argv));
    EXPECT_TRUE(argv.empty());
    EXPECT_EQ(argc, 0);
}

TEST(SplitLimit, QuotedBlanksDoNotCountAsSeparators) {
    // The limit is 2. The blanks inside the quotes separate nothing, so the line has exactly two
    // words.
    int argc = 2;
    std::vector<std::string> argv;
    EXPECT_TRUE(String2ArgcArgv(R"(quillon "a b c d")", argc, argv));
    EXPECT_EQ(argc, 2);
}

TEST(SplitFormat, AnEmbeddedNulIsRefused) {
    int argc = 20;
    std::vector<std::string> argv;
    // The length of 15 keeps the NUL at index 7 between quillon and the rest; without an explicit
    // length the view would stop at that NUL.
    EXPECT_FALSE(String2ArgcArgv(std::string_view("quillon\0p -info", 15), argc, argv));
    EXPECT_TRUE(argv.empty());
}

} // namespace
