// Numbered texts by language: the catalogue place, the language choice, arguments, limits, wrapping.
#include "TavCor_UtilityLanguage10/UtilityLanguage.h"

#include "platform/Settings.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// The key under which setLcid writes InstalledLanguageLCID, in whichever hive a case names.
constexpr const char* kSettingsKey = "SOFTWARE\\Tarvelmoor\\Shared\\Settings";

/// An installation of its own: catalogues in a temporary directory, empty registry hives, no locale.
class TextLookup : public testing::Test {
protected:
    // en.txt holds all three texts but de.txt holds only 100.1, so German lookups of 100.2 must
    // fall back to English. The catalogue and registry locations point at temporary directories,
    // and the three locale variables are unset so that no locale chooses the language.
    TextLookup() {
        testsupport::WriteFile(m_texts / "en.txt", "# English\n"
                                                   "100.1 = Copy the project %1 to the computer %2?\n"
                                                   "100.2 = only English\n"
                                                   "200.1 = one two three four five six seven eight nine ten\n");
        testsupport::WriteFile(m_texts / "de.txt", "# German\n"
                                                   "100.1 = Projekt %1 auf den Rechner %2 kopieren?\n");
        m_env.set("TARVELMOOR_TEXTS", m_texts.path());
        m_env.set("TARVELMOOR_REGISTRY", m_registry.path());
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            m_env.set(name, std::nullopt);
    }

    // ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on after a
    // failed write.
    void setLcid(platform::Hive hive, uint32_t lcid) {
        ASSERT_TRUE(platform::SettingsStore::instance().setNumber(hive, kSettingsKey, "InstalledLanguageLCID", lcid));
    }

    testsupport::TempDir m_texts;
    testsupport::TempDir m_registry;
    testsupport::ScopedEnv m_env;
};

TEST_F(TextLookup, FillsArgumentsSeparatedByHashOrRecordSeparator) {
    // "#" and the leading-blank form with 0x1E fill %1 and %2 alike; an empty argument text leaves
    // both placeholders empty.
    EXPECT_EQ(ll_getTextZeile(100, 1, 256, "P1#HOST"), "Copy the project P1 to the computer HOST?");
    EXPECT_EQ(ll_getTextZeile(100, 1, 256, " P1\x1EHOST\x1E"), "Copy the project P1 to the computer HOST?");
    EXPECT_EQ(ll_getTextZeile(100, 1, 256, ""), "Copy the project  to the computer ?");
}

// The third argument acts as a buffer size that includes the terminating zero: 5 keeps the four
// characters "only", and both 1 and 0 leave nothing.
TEST_F(TextLookup, CutsToTheCallersBuffer) {
    EXPECT_EQ(ll_getTextZeile(100, 2, 5, ""), "only");
    EXPECT_EQ(ll_getTextZeile(100, 2, 1, ""), "");
    EXPECT_EQ(ll_getTextZeile(100, 2, 0, ""), "");
}

TEST_F(TextLookup, MissingTextOrCatalogueGivesEmptyText) {
    EXPECT_EQ(ll_getTextZeile(100, 3, 256, "a#b"), "");
    EXPECT_EQ(ll_getTextZeile(999, 1, 256, ""), "");
    testsupport::TempDir empty;
    // From here the catalogue directory does not exist, so every lookup reads no catalogue.
    m_env.set("TARVELMOOR_TEXTS", empty / "nowhere");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ll_getTextZeile(100, 1, 256, "a#b"), "");
    EXPECT_EQ(ll_getTextZeile(100, 2, 256, ""), "");
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("the text catalogue " + empty / "nowhere/en.txt" + " cannot be read"), std::string::npos)
        << reported;
    // find and rfind agree only when the message occurs once, although two lookups were made.
    EXPECT_EQ(reported.find("cannot be read"), reported.rfind("cannot be read")) << "reported once";
    CCorString text;
    // GetCorplotText returns false for the unreadable catalogue and leaves the text empty.
    EXPECT_FALSE(text.GetCorplotText(100, 1, 80));
    EXPECT_EQ(text.text(), "");
}

// Per the cases below, 0 stands for German and 1 for English.
TEST_F(TextLookup, GermanCatalogueWithEnglishForMissingTexts) {
    m_env.set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(ll_get_language(), 0);
    EXPECT_EQ(ll_getTextZeile(100, 1, 256, "P1#HOST"), "Projekt P1 auf den Rechner HOST kopieren?");
    EXPECT_EQ(ll_getTextZeile(100, 2, 256, ""), "only English");
}

struct LanguageCase {
    std::optional<uint32_t> userLcid;
    std::optional<uint32_t> machineLcid;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int expected;
};

// The order is the user's LCID, then the machine's, then LC_ALL, LC_MESSAGES and LANG; 1031 yields
// 0, 0x409 yields 1, and with nothing set the result is 1.
TEST_F(TextLookup, LanguageFromSettingThenLocale) {
    const LanguageCase cases[] = {
        {std::nullopt, std::nullopt, nullptr, nullptr, nullptr, 1},
        {std::nullopt, std::nullopt, nullptr, nullptr, "de_AT.UTF-8", 0},
        {std::nullopt, std::nullopt, nullptr, nullptr, "en_US.UTF-8", 1},
        {std::nullopt, std::nullopt, nullptr, "de_DE", "en_US.UTF-8", 0},
        {std::nullopt, std::nullopt, "en_GB.UTF-8", "de_DE", "de_DE", 1},
        {std::nullopt, 1031, nullptr, nullptr, "en_US.UTF-8", 0},
        {std::nullopt, 0x409, nullptr, nullptr, "de_DE.UTF-8", 1},
        {1031, 0x409, nullptr, nullptr, nullptr, 0}, // the user's setting comes first
        {0x409, 1031, nullptr, nullptr, nullptr, 1},
    };
    for (const LanguageCase& c : cases) {
        // Each case gets a fresh registry directory, so an LCID written by one case cannot reach
        // the next.
        testsupport::TempDir registry;
        testsupport::ScopedEnv env;
        env.set("TARVELMOOR_REGISTRY", registry.path());
        env.set("LC_ALL", c.lcAll ? std::optional<std::string>(c.lcAll) : std::nullopt);
        env.set("LC_MESSAGES", c.lcMessages ? std::optional<std::string>(c.lcMessages) : std::nullopt);
        env.set("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
        if (c.userLcid)
            setLcid(platform::Hive::User, *c.userLcid);
        if (c.machineLcid)
            setLcid(platform::Hive::Machine, *c.machineLcid);
        EXPECT_EQ(ll_get_language(), c.expected)
            << "user " << c.userLcid.value_or(0) << " machine " << c.machineLcid.value_or(0) << " LC_ALL "
            << (c.lcAll ? c.lcAll : "-") << " LC_MESSAGES " << (c.lcMessages ? c.lcMessages : "-") << " LANG "
            << (c.lang ? c.lang : "-");
    }
}

// Eight threads make the first lookup of this fixture at the same moment, and each must get the
// fully filled English text.
TEST_F(TextLookup, FirstUseFromManyThreadsReadsOneCatalogue) {
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (std::string& result : results)
        threads.emplace_back([&result] { result = ll_getTextZeile(100, 1, 256, "P#H"); });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& result : results)
        EXPECT_EQ(result, "Copy the project P to the computer H?");
}

TEST_F(TextLookup, CataloguesLieBesideTheProgramUnlessTheEnvironmentNamesThem) {
    // While TARVELMOOR_TEXTS is set, its value is the directory used; once it is unset,
    // BUILT_TEXTS_DIR is used, whose en.txt must equal the shipped one byte for byte.
    EXPECT_EQ(ll_catalogue_directory(), m_texts.path());
    m_env.set("TARVELMOOR_TEXTS", std::nullopt);
    EXPECT_EQ(ll_catalogue_directory(), BUILT_TEXTS_DIR);
    EXPECT_EQ(testsupport::ReadFile(std::string(BUILT_TEXTS_DIR) + "/en.txt"),
              testsupport::ReadFile(std::string(SHIPPED_TEXTS_DIR) + "/en.txt"));
}

TEST_F(TextLookup, CorplotTextWrapsAtBlanks) {
    CCorString text;
    // At width 14 "one two three" (13 characters) fits, and adding " four" would not, so the break
    // falls before "four".
    ASSERT_TRUE(text.GetCorplotText(200, 1, 14));
    EXPECT_EQ(text.text(), "one two three\nfour five six\nseven eight\nnine ten");
    // Words longer than the width are cut, so at width 4 "three" becomes "thre" and "e".
    ASSERT_TRUE(text.GetCorplotText(200, 1, 4));
    EXPECT_EQ(text.text(), "one\ntwo\nthre\ne\nfour\nfive\nsix\nseve\nn\neigh\nt\nnine\nten");
    // A text shorter than the width stays on one line.
    ASSERT_TRUE(text.GetCorplotText(100, 2, 80));
    EXPECT_EQ(text.text(), "only English");
}

} // namespace
