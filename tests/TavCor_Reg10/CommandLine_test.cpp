// Splitting command lines into words, joining a process's arguments into one, and the scanf-style
// number and word reading that turns words into releases.
#include "TavCor_Reg10/src/ProcessFacts.h"
#include "TavCor_Reg10/src/Scan.h"
#include "TavCor_Reg10/src/SplitCommandLine.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

// The cases pin down the splitting rules. Blanks and tabs only separate words. Single and double
// quotes each group a word and protect the other kind inside. An empty pair of quotes still yields
// an empty word. A closing quote ends the word even when text touches it, so "ab"cd gives two
// words. An unclosed quote runs to the end. A lone trailing quote adds no word. A backslash is
// kept as an ordinary character, not an escape.
TEST(SplitCommandLine, WordsQuotesAndLimits) {
    struct Case {
        const char* text;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"prog", {"prog"}},
        {"  prog\t2004.1   XY ", {"prog", "2004.1", "XY"}},
        {"prog \"a b\" 'c d'", {"prog", "a b", "c d"}},
        {"prog \"it's\" 'say \"x\"'", {"prog", "it's", "say \"x\""}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog \"ab\"cd", {"prog", "ab", "cd"}},
        {"prog \"open to the end", {"prog", "open to the end"}},
        {"prog x \"", {"prog", "x"}},
        {"prog x '", {"prog", "x"}},
        {"prog a\\\"b", {"prog", "a\\\"b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavcor::SplitCommandLine(c.text), c.words) << "[" << c.text << "]";

    // A null pointer gives nullopt rather than an empty list, so having no command line stays
    // distinguishable from an empty one.
    EXPECT_EQ(tavcor::SplitCommandLine(nullptr), std::nullopt);
    std::string many;
    // Builds 40 words, w0 to w39, each followed by a blank.
    for (int i = 0; i < 40; ++i)
        many += "w" + std::to_string(i) + " ";
    auto words = tavcor::SplitCommandLine(many.c_str());
    // The result is cut to kMaxCommandLineWords. With the last kept word being w31, the first 32
    // words survive and the rest are dropped.
    ASSERT_EQ(words->size(), tavcor::kMaxCommandLineWords);
    EXPECT_EQ(words->back(), "w31");
}

// Round trip: JoinCommandLine must quote each word so that SplitCommandLine returns it unchanged.
// The lists cover blanks, tabs, an empty word and words that contain both kinds of quote.
TEST(JoinCommandLine, SplittingGivesTheArgumentsBack) {
    const Words argumentLists[] = {
        {"/usr/bin/prog", "2005.0", "XY"},
        {"/opt/my programs/prog", "A B", "tab\there"},
        {"prog", "", "after empty"},
        {"prog", "say \"hi\" now", "'quoted'", "\"dq\""},
    };
    for (const Words& arguments : argumentLists)
        EXPECT_EQ(tavcor::SplitCommandLine(tavcor::JoinCommandLine(arguments).c_str()), arguments);
    // A word containing a blank is wrapped in double quotes, and a plain word is left bare.
    EXPECT_EQ(tavcor::JoinCommandLine({"prog", "a b"}), "prog \"a b\"");
}

TEST(Scan, NumbersAndWordsAsScanfReadsThem) {
    // The calls below read the text the way "%u.%u%s" would: the number read skips the leading
    // blank, and each read advances the cursor past what it took.
    tavcor::ScanCursor cursor{" 2004.1abc"};
    EXPECT_EQ(tavcor::ScanUnsigned(cursor), 2004u);
    EXPECT_TRUE(tavcor::ScanLiteral(cursor, '.'));
    EXPECT_EQ(tavcor::ScanUnsigned(cursor), 1u);
    EXPECT_EQ(tavcor::ScanWord(cursor), "abc");
    // Once the cursor has reached the end, a word read gives nullopt.
    EXPECT_EQ(tavcor::ScanWord(cursor), std::nullopt);

    struct NumberCase {
        const char* text;
        std::optional<uint32_t> asUnsigned;
        std::optional<int32_t> asSigned;
    };
    // "-1" as unsigned wraps to 4294967295, while 4294967295 fits unsigned but not signed.
    // Anything above 32 bits, a bare sign or a leading dot gives nullopt for both.
    const NumberCase numbers[] = {
        {"-1", 4294967295u, -1},
        {"+7", 7u, 7},
        {"4294967295", 4294967295u, std::nullopt},
        {"4294967296", std::nullopt, std::nullopt},
        {"2147483647", 2147483647u, 2147483647},
        {"-2147483648", 2147483648u, INT32_MIN},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {".5", std::nullopt, std::nullopt},
    };
    for (const NumberCase& c : numbers) {
        tavcor::ScanCursor u{c.text};
        tavcor::ScanCursor s{c.text};
        EXPECT_EQ(tavcor::ScanUnsigned(u), c.asUnsigned) << c.text;
        EXPECT_EQ(tavcor::ScanSigned(s), c.asSigned) << c.text;
        // A failed signed read must leave pos at 0, so a caller can try another reading at the
        // same place.
        if (!c.asSigned) {
            EXPECT_EQ(s.pos, 0u) << "a failed conversion consumes nothing";
        }
    }
}

TEST(ProgramName, FileNameWithoutDirectoryAndExtension) {
    // ProgramNameOf drops the directory and only the last extension: "tool.v2.bin" keeps
    // "tool.v2", and a dot in a directory name is ignored.
    EXPECT_EQ(tavcor::ProgramNameOf("/opt/tarvelmoor/bin/quillon"), "quillon");
    EXPECT_EQ(tavcor::ProgramNameOf("/opt/x.d/tool.v2.bin"), "tool.v2");
    EXPECT_EQ(tavcor::ProgramNameOf("/opt/a\\b.bin"), "a\\b") << "a backslash is part of a Linux file name";
    // A name that starts with its only dot counts wholly as extension, so nothing is left.
    EXPECT_EQ(tavcor::ProgramNameOf("/opt/.hidden"), "");
}

} // namespace
