// The console/log stream: standard error by default, the console window in mode 1, code page 850
// only for a terminal whose locale says so; the error box and the system information block.
#include "TavCor_UtilityGeneral10/UtilityGeneral.h"

#include "platform/ScriptedUserInterface.h"
#include "tests/support/CompiledLocales.h"
#include "tests/support/TestEnvironment.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <regex>

namespace {

/// Mode 1 for the test's scope; the console window it opens is closed again afterwards.
struct ConsoleMode {
    // The constructor switches to mode 1 and the destructor switches back to mode 0.
    ConsoleMode() { lfperrC_SetMode(1); }
    ~ConsoleMode() { lfperrC_SetMode(0); }
};

/// A locale without code page 850, so no test writes raw bytes to the developer's terminal.
struct Utf8Locale : testsupport::ScopedEnv {
    // With LC_ALL and LC_CTYPE unset, LANG alone decides the charset, and UTF-8 rules out code
    // page 850.
    Utf8Locale() {
        set("LC_ALL", std::nullopt);
        set("LC_CTYPE", std::nullopt);
        set("LANG", "en_US.UTF-8");
    }
};

TEST(ConsoleStream, ByDefaultLinesGoToStandardError) {
    platform::ScriptedUserInterface ui;
    // The scripted interface records console titles, console output and message boxes instead of
    // showing them.
    platform::ScopedUserInterface scoped(ui);
    testing::internal::CaptureStderr();
    lfperrC("Zeile \xE4\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Zeile \xE4\n");
    // Mode 0 writes to standard error and opens no console.
    EXPECT_TRUE(ui.consoleTitles.empty());
}

TEST(ConsoleStream, ModeOneOpensOneConsoleOnFirstUse) {
    Utf8Locale locale;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scoped(ui);
    // mode is declared after scoped, so it is destroyed first and mode 0 is restored while the
    // scripted interface is still installed.
    ConsoleMode mode;
    EXPECT_TRUE(ui.consoleTitles.empty());
    lfperrC("first\n");
    lfperrC("second\n");
    // Two writes open a single console, titled with the program name.
    EXPECT_EQ(ui.consoleTitles, std::vector<std::string>{ProgramName()});
    EXPECT_EQ(ui.consoleOutput(), "first\nsecond\n");
}

TEST(ConsoleStream, AFailedConsoleFallsBackToStandardError) {
    Utf8Locale locale;
    platform::ScriptedUserInterface ui;
    // The failure is set before the interface is installed, so the first console attempt fails.
    ui.consoleFails = true;
    platform::ScopedUserInterface scoped(ui);
    ConsoleMode mode;
    testing::internal::CaptureStderr();
    lfperrC("kept\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kept\n");
}

TEST(ConsoleStream, LfPerrorNamesTheRunTimeError) {
    testing::internal::CaptureStderr();
    // errno is set right before the call because lf_perror reads it. The text shown is the C
    // library's message for ENOENT.
    errno = ENOENT;
    lf_perror("putenv");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "putenv: No such file or directory\n");
}

struct OemCase {
    int mode;
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool converting;
};

TEST(ConsoleStream, ConvertsToCodePage850OnlyForAConsoleWithThatCharset) {
    std::optional<std::string> locales = testsupport::CompiledLocales();
    if (!locales)
        GTEST_SKIP() << "localedef cannot compile the test locales here";
    // LOCPATH points the C library at the compiled test locales.
    testsupport::ScopedEnv localePath("LOCPATH", *locales);
    const OemCase cases[] = {
        {1, nullptr, nullptr, "de_DE.CP850", true},
        {1, nullptr, "de_DE.CP850", "de_DE", true},
        {1, "de_DE", nullptr, "de_DE.CP850", false}, // LC_ALL wins
        {1, nullptr, nullptr, "de_DE.ISO-8859-15", false},
        {1, nullptr, nullptr, "C", false},
        {1, nullptr, nullptr, nullptr, false},
        {0, nullptr, nullptr, "de_DE.CP850", false},
    };
    for (const OemCase& c : cases) {
        testsupport::ScopedEnv env;
        env.set("LC_ALL", c.lcAll ? std::optional<std::string>(c.lcAll) : std::nullopt);
        env.set("LC_CTYPE", c.lcCtype ? std::optional<std::string>(c.lcCtype) : std::nullopt);
        env.set("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
        // The mode is set after the environment, and the converting check runs under that
        // environment.
        lfperrC_SetMode(c.mode);
        EXPECT_EQ(lfperrC_IsOEMConverting(), c.converting)
            << "mode " << c.mode << " LC_ALL " << (c.lcAll ? c.lcAll : "-") << " LC_CTYPE "
            << (c.lcCtype ? c.lcCtype : "-") << " LANG " << (c.lang ? c.lang : "-");
        // Back to mode 0, so the next case starts with its console closed.
        lfperrC_SetMode(0);
    }
}

TEST(ErrorMessageBox, ShowsAnErrorBoxCaptionedWithTheProgram) {
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scoped(ui);
    ErrorMessageBox("lfConsoleCreate");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "lfConsoleCreate");
    // The caption is the file name of the test program.
    EXPECT_EQ(ui.boxes[0].caption, "TavCor_UtilityGeneral10_tests");
    EXPECT_EQ(ui.boxes[0].icon, platform::Icon::Error);
}

TEST(SystemInfo, NamesProgramComputerAndDate) {
    testsupport::ScopedEnv env("COMPUTERNAME", "WS-TEST");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    lfPrintSystemInfo(file);
    // The file position sits at the end after writing, so it is rewound before reading.
    std::rewind(file);
    std::string text(4096, '\0');
    // The 4096-byte buffer shrinks to the bytes actually read.
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);

    EXPECT_NE(text.find(ProgramFilePath()), std::string::npos) << text;
    EXPECT_NE(text.find("Computer  : WS-TEST\n"), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(Date      : \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)"))) << text;
}

} // namespace
