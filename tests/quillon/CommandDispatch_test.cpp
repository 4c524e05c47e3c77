// The command table's choice of command, the rebuilt command line, the usage text and the naming
// choice of -create.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "quillon/app/CommandLine.h"
#include "quillon/app/CommandTable.h"
#include "quillon/app/ProjectCreateCommands.h"
#include "quillon/app/QuillonApp.h"
#include "quillon/app/UsageText.h"

#include <gtest/gtest.h>

namespace {

// Turns a brace list of literals into the word vector that FindCommand and BuildCommandLine take.
std::vector<std::string> Words(std::initializer_list<const char*> list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// The first form that matches wins. "-update -getpath" reads "-update" as a project name, while
// "-update HOST" is the administration form. "-info" with no project, a lowercased "-renewUUIDs",
// "-setalldirto number", "-move … -nr" and extra words all lead to usage. "-create HOST -nr" is
// accepted.
TEST(CommandTable, ChoosesTheFormInTheOrderOfTheTests) {
    struct Case {
        std::vector<std::string> words;
        const char* switchText; // null: usage, "" the form without arguments
        size_t switchWord;
    };
    const Case cases[] = {
        {Words({"q"}), "", 0},
        {Words({"q", "-update"}), "-update", 1},
        {Words({"q", "-restore"}), "-restore", 1},
        {Words({"q", "-info"}), nullptr, 0},
        {Words({"q", "p", "-exist"}), "-exist", 2},
        {Words({"q", "p", "-erase_y"}), "-erase_y", 2},
        {Words({"q", "p", "-renewUUIDs"}), "-renewUUIDs", 2},
        {Words({"q", "p", "-renewuuids"}), nullptr, 0}, // case-sensitive
        // The project switches are tested before the administration switches.
        {Words({"q", "-update", "-getpath"}), "-getpath", 2},
        {Words({"q", "-update", "HOST"}), "-update", 1},
        {Words({"q", "-setalldirto", "nr"}), "-setalldirto", 1},
        {Words({"q", "-setalldirto", "name"}), "-setalldirto", 1},
        {Words({"q", "-setalldirto", "number"}), nullptr, 0},
        {Words({"q", "path", "-checkout"}), "-checkout", 2},
        {Words({"q", "p", "-getpath", "out.txt"}), "-getpath", 2},
        {Words({"q", "p", "-move_y", "HOST"}), "-move_y", 2},
        {Words({"q", "p", "-info", "x"}), nullptr, 0},
        {Words({"q", "p", "-create", "HOST", "-nr"}), "-create", 2},
        {Words({"q", "p", "-move", "HOST", "-nr"}), nullptr, 0},
        {Words({"q", "p", "-create", "HOST", "-nr", "x"}), nullptr, 0},
    };
    for (const Case& c : cases) {
        const CommandEntry* entry = FindCommand(c.words);
        // The rebuilt line serves only to label failures.
        std::string shown = BuildCommandLine(c.words);
        if (!c.switchText) {
            EXPECT_EQ(entry, nullptr) << shown;
            continue;
        }
        ASSERT_NE(entry, nullptr) << shown;
        // An entry without switch text is the form without arguments, compared here as "".
        EXPECT_EQ(entry->switchText ? entry->switchText : "", std::string(c.switchText)) << shown;
        EXPECT_EQ(entry->switchWord, c.switchWord) << shown;
    }
}

// Checks each entry of the table. Confirmation is off only for -erase_y, -move_y, -checkout and
// the one-word form. An entry takes a project name exactly when its switch is the third word,
// except for -checkout. Each entry has a handler.
TEST(CommandTable, ProjectCommandsTakeANameAndTheSilentFormsDoNotAsk) {
    for (const CommandEntry& entry : CommandTable()) {
        std::string text = entry.switchText ? entry.switchText : "";
        bool silent = text == "-erase_y" || text == "-move_y" || text == "-checkout" || entry.wordCount == 1;
        EXPECT_EQ(entry.confirmationOff, silent) << text;
        EXPECT_EQ(entry.projectName, entry.switchWord == 2 && text != "-checkout") << text;
        EXPECT_NE(entry.run, nullptr) << text;
    }
}

// Rebuilding and splitting must give back the same words, including an empty word, a tab, embedded
// quotes, and backslashes before a quote or at the end of a word.
TEST(CommandLine, RebuiltLineSplitsIntoTheSameWords) {
    const std::vector<std::vector<std::string>> cases = {
        {"quillon", "plain", "-info"},
        {"quillon", "name with blanks", "-exist"},
        {"quillon", "", "-exist"},
        {"quillon", "tab\there", "say \"hi\""},
        {"quillon", "C:\\dir with blank\\", "-getpath"},
        {"quillon", "ends\\\\\"quoted\\", "x"},
        {"quillon", "\\\\HOST\\share\\prj", "-checkin"},
    };
    for (const auto& words : cases) {
        std::string line = BuildCommandLine(words);
        int count = 20;
        std::vector<std::string> split;
        ASSERT_TRUE(String2ArgcArgv(line, count, split)) << line;
        EXPECT_EQ(split, words) << line;
    }
}

// Converts the first n arguments from UTF-8 into a single-byte code page. With 3 arguments every
// one maps, so replaced stays false. The fourth argument has no mapping, comes out as '?' and sets
// replaced.
TEST(CommandLine, ArgumentsOutsideTheCodePageAreMarked) {
    const char* argv[] = {"quillon",
                          "Gr\xC3\xBC\xC3\x9F"
                          "e",
                          "\xE2\x82\xAC", "\xE4\xB8\xAD"};
    bool replaced = false;
    EXPECT_EQ(CommandLineFromArguments(3, argv, replaced), "quillon Gr\xFC\xDF"
                                                           "e \x80");
    EXPECT_FALSE(replaced);
    EXPECT_EQ(CommandLineFromArguments(4, argv, replaced), "quillon Gr\xFC\xDF"
                                                           "e \x80 ?");
    EXPECT_TRUE(replaced);
}

// The whole usage text is compared exactly, so any change to the forms or their order has to be
// made here as well.
TEST(UsageText, IsExactlyTheListOfForms) {
    EXPECT_EQ(UsageText(), "usage:\n"
                           "\tQuillon prj_name -exist\n"
                           "\tQuillon prj_name -info\n"
                           "\tQuillon prj_name -getpath [outputfile]\n"
                           "\tQuillon prj_name -getnumber [outputfile]\n"
                           "\tQuillon prj_name -getdbid [outputfile]\n"
                           "\tQuillon prj_name -move host\n"
                           "\tQuillon prj_name -move_y host\n"
                           "\tQuillon prj_name -reorg\n"
                           "\tQuillon prj_name -renewUUIDs\n"
                           "\tQuillon prj_name -updateattr\n"
                           "\tQuillon prj_name -erase\n"
                           "\tQuillon prj_name -erase_y\n"
                           "\tQuillon prj_name -unblock\n"
                           "\tQuillon prj_name -create host [-nr|-name]\n"
                           "\tQuillon -setalldirto nr|name\n"
                           "\tQuillon -usercfg num_users\n"
                           "\tQuillon -checkin path\n"
                           "\tQuillon -restore\n"
                           "\tQuillon -update [hostname]\n");
}

// Without a choice, settings 0 and 1 give number and 2 and 3 give name. "-name" or "-nr" overrides
// the setting only when mayChoose is true. "-other" leaves the setting in force (0 gives number).
TEST(CreateNaming, SettingStandsUnlessTheUserMayChoose) {
    struct Case {
        int setting;
        const char* choice;
        bool mayChoose;
        bool byName;
    };
    const Case cases[] = {
        {0, "", false, false},   {1, "", true, false},     {2, "", false, true},
        {3, "", true, true},     {0, "-name", true, true}, {0, "-name", false, false},
        {2, "-nr", true, false}, {2, "-nr", false, true},  {0, "-other", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreateByName(c.setting, c.choice, c.mayChoose), c.byName)
            << c.setting << " " << c.choice << " " << c.mayChoose;
}

// Everything up to and including the first backslash is dropped. A key without a backslash stays
// as it is, and null gives "".
TEST(QuillonApp, RegistryKeyDropsTheFirstComponent) {
    EXPECT_EQ(QuillonApp::RegistryKeyOf("Software\\Tarvelmoor\\2009_Preparation"), "Tarvelmoor\\2009_Preparation");
    EXPECT_EQ(QuillonApp::RegistryKeyOf("Tarvelmoor"), "Tarvelmoor");
    EXPECT_EQ(QuillonApp::RegistryKeyOf(nullptr), "");
}

} // namespace
