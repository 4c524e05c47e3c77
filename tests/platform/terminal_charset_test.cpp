// The terminal's character set as the C library resolves the locale, and texts converted into it.
#include "platform/TerminalCharset.h"

#include "tests/support/CompiledLocales.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class TerminalCharsetTest : public testing::Test {
protected:
    // LOCPATH points the C library at the freshly compiled test locales. LC_ALL and LC_CTYPE are
    // cleared so that each case's LANG decides.
    void SetUp() override {
        std::optional<std::string> locales = testsupport::CompiledLocales();
        if (!locales)
            GTEST_SKIP() << "localedef cannot compile the test locales here";
        m_env.set("LOCPATH", *locales);
        m_env.set("LC_ALL", std::nullopt);
        m_env.set("LC_CTYPE", std::nullopt);
    }
    testsupport::ScopedEnv m_env;
};

TEST_F(TerminalCharsetTest, TheLocaleNamesTheCharsetEvenWithoutOneInItsName) {
    struct Case {
        const char* lcAll;
        const char* lang;
        std::string charset;
        std::string shown; // "Müller €" as the terminal gets it
    };
    // A locale without a charset in its name still resolves through its definition. A character
    // the target cannot show becomes '?'. LC_ALL wins over LANG. C and an unknown locale give an
    // empty charset, and the text then goes out as UTF-8.
    const Case cases[] = {
        {nullptr, "de_DE", "ISO88591", "M\xFCller ?"},
        {nullptr, "de_DE.ISO-8859-15", "ISO885915", "M\xFCller \xA4"},
        {nullptr, "de_DE.CP850", "IBM850", "M\x81ller ?"},
        {"C.UTF-8", "de_DE", "UTF8", "M\xC3\xBCller \xE2\x82\xAC"},
        {nullptr, "C", "", "M\xC3\xBCller \xE2\x82\xAC"},
        {nullptr, "xx_YY.NOSUCH", "", "M\xC3\xBCller \xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        // A scope per case, so that LC_ALL and LANG are restored before the next case.
        testsupport::ScopedEnv env;
        env.set("LC_ALL", c.lcAll ? std::optional<std::string>(c.lcAll) : std::nullopt);
        env.set("LANG", c.lang);
        EXPECT_EQ(platform::TerminalCharset(), c.charset) << c.lang;
        EXPECT_EQ(platform::Cp1252ToTerminal("M\xFCller \x80"), c.shown) << c.lang;
    }
}

TEST_F(TerminalCharsetTest, TypedTextComesBackAsCp1252) {
    struct Case {
        const char* lang;
        std::string typed;
        std::string cp1252;
    };
    const Case cases[] = {
        {"de_DE.ISO-8859-15", "Gr\xFC\xDF\x65 \xA4", "Gr\xFC\xDF\x65 \x80"},
        {"de_DE.CP850", "Gr\x81\xE1\x65", "Gr\xFC\xDF\x65"},
        {"C.UTF-8", "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC", "Gr\xFC\xDF\x65 \x80"},
    };
    for (const Case& c : cases) {
        testsupport::ScopedEnv env("LANG", c.lang);
        EXPECT_EQ(platform::TerminalToCp1252(c.typed), c.cp1252) << c.lang;
    }
}

// The locales are compiled into a directory of the test process's own: one planted beforehand under a
// name that another user could guess is never taken.
TEST(TestLocales, AreNeverTakenFromADirectoryPlantedBeforehand) {
    testsupport::TempDir tmp;
    testsupport::ScopedEnv env("TMPDIR", tmp.path());
    // A directory planted under the predictable per-user name in TMPDIR, with a fake LC_CTYPE
    // inside, must not be the one returned.
    const std::string planted = tmp / ("tarvelmoor-test-locales-" + std::to_string(getuid()));
    testsupport::WriteFile(planted + "/de_DE.CP850/LC_CTYPE", "planted");
    EXPECT_NE(testsupport::CompiledLocales().value_or(""), planted);
}

} // namespace
