// The tavreg program, run as a process: what it prints, what it leaves in the hives, its exit codes.
#include "platform/HiveFormat.h"
#include "tests/support/TestEnvironment.h"

#include "platform/Encoding.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

const std::string kHead = std::string(platform::kHiveHeader) + "\n\n";

// exitCode is -1 when the process did not end through a normal exit, for example when a signal
// killed it; out and err hold everything the program wrote to each stream.
struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Wraps a word in single quotes for the shell, so spaces, backslashes and dollar signs pass
// through literally; each embedded quote becomes '\'' (close, escaped quote, reopen), so it's
// turns into 'it'\''s'.
std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class TavregTest : public ::testing::Test {
protected:
    // Runs the program through the shell with TARVELMOOR_REGISTRY set to the temporary directory,
    // so every hive it touches lives there. The input is always written to "in" and fed as
    // standard input, even when empty, so a prompt reads end of file rather than waiting on a
    // terminal. Each call overwrites the previous in, out and err files.
    ProgramRun tavreg(const std::vector<std::string>& arguments, const std::string& input = "") {
        WriteFile(m_dir / "in", input);
        std::string command = "TARVELMOOR_REGISTRY=" + Quote(m_dir.path()) + " " + Quote(TAVREG_PROGRAM);
        for (const std::string& argument : arguments)
            command += " " + Quote(argument);
        command += " <" + Quote(m_dir / "in") + " >" + Quote(m_dir / "out") + " 2>" + Quote(m_dir / "err");
        const int status = std::system(command.c_str());
        // Dereferencing both reads is sound because the shell's redirections create out and err
        // before the program starts, even when it prints nothing.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, *ReadFile(m_dir / "out"), *ReadFile(m_dir / "err")};
    }

    // One directory per test, serving both as the registry root and as the place for scratch .reg
    // files.
    testsupport::TempDir m_dir;
    // The file that HKLM writes go to, read directly to check what is stored on disk and whether
    // anything was written at all.
    std::string m_machine = m_dir / "machine.reg";
};

TEST_F(TavregTest, AddsQueriesAndDeletes) {
    // The hive is accepted as a separate short word here and as the first part of the key path on
    // the next call; both must reach the same key.
    EXPECT_EQ(tavreg({"add", "HKLM", "SOFTWARE\\Tarvelmoor", "/v", "NetPath", "/d", "\\\\SERVER\\share"}).exitCode, 0);
    EXPECT_EQ(
        tavreg({"add", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor", "/v", "Count", "/t", "REG_DWORD", "/d", "0x2a"})
            .exitCode,
        0);
    // Lowercase hive and path still land under the key created above: the query below shows it as
    // Tarvelmoor\Sub, in its first spelling.
    EXPECT_EQ(tavreg({"add", "hklm", "software\\tarvelmoor\\Sub", "/ve", "/d", "M\xC3\xBCller"}).exitCode, 0);

    const ProgramRun query = tavreg({"query", "HKLM", "SOFTWARE\\Tarvelmoor"});
    EXPECT_EQ(query.exitCode, 0) << query.err;
    // Values are listed in the order they were added, then each subkey follows on its own line
    // after a blank line, without its values.
    EXPECT_EQ(query.out, "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor\n"
                         "    NetPath    REG_SZ    \\\\SERVER\\share\n"
                         "    Count    REG_DWORD    0x2a\n"
                         "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor\\Sub\n");
    // /ve selects the unnamed value, which query shows as (Default).
    EXPECT_EQ(tavreg({"query", "HKLM", "SOFTWARE\\Tarvelmoor\\Sub", "/ve"}).out,
              "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor\\Sub\n    (Default)    REG_SZ    M\xC3\xBCller\n");
    EXPECT_NE(ReadFile(m_machine)->find("@=\"M\xC3\xBCller\""), std::string::npos) << "the hive is UTF-8";

    // "netpath" removes NetPath, so value names match without regard to case; /f skips the
    // confirmation.
    EXPECT_EQ(tavreg({"delete", "HKLM", "SOFTWARE\\Tarvelmoor", "/v", "netpath", "/f"}).exitCode, 0);
    const ProgramRun gone = tavreg({"query", "HKLM", "SOFTWARE\\Tarvelmoor", "/v", "NetPath"});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_NE(gone.err.find("unable to find"), std::string::npos) << gone.err;

    // Without /f, deleting a key asks on standard input; the answer comes from the input text.
    EXPECT_EQ(tavreg({"delete", "HKLM", "SOFTWARE\\Tarvelmoor"}, "no\n").exitCode, 1) << "asked, and refused";
    EXPECT_EQ(tavreg({"delete", "HKLM", "SOFTWARE\\Tarvelmoor"}, "yes\n").exitCode, 0);
    EXPECT_EQ(tavreg({"query", "HKLM", "SOFTWARE\\Tarvelmoor"}).exitCode, 1);
    // The key exists only in the HKLM file, so HKCU has nothing under SOFTWARE.
    EXPECT_EQ(tavreg({"query", "HKCU", "SOFTWARE"}).exitCode, 1) << "the user hive is another file";
}

TEST_F(TavregTest, OverwritesOnlyWhenToldTo) {
    ASSERT_EQ(tavreg({"add", "HKCU", "Settings", "/v", "PingIsAllowed", "/t", "REG_DWORD", "/d", "1"}).exitCode, 0);
    const std::vector<std::string> change = {"add", "HKCU",      "Settings", "/v", "PingIsAllowed",
                                             "/t",  "REG_DWORD", "/d",       "0"};
    // The input is empty, so the overwrite prompt reads end of file; that counts as a refusal, and
    // the next query proves the old value 0x1 stayed.
    EXPECT_EQ(tavreg(change).exitCode, 1) << "no answer is no";
    EXPECT_NE(tavreg({"query", "HKCU", "Settings"}).out.find("0x1"), std::string::npos);
    auto forced = change;
    forced.push_back("/f");
    EXPECT_EQ(tavreg(forced).exitCode, 0);
    EXPECT_NE(tavreg({"query", "HKCU", "Settings"}).out.find("0x0"), std::string::npos);
}

TEST_F(TavregTest, ExportsForTheEditorAndImports) {
    ASSERT_EQ(tavreg({"add", "HKLM", "SOFTWARE\\Tarvelmoor\\Shared", "/v", "Text", "/d", "a \"b\" \\c"}).exitCode, 0);
    const std::string file = m_dir / "shared export.reg";
    // --utf8 writes UTF-8 with LF line ends; the file name contains a space, which Quote keeps as
    // one argument.
    ASSERT_EQ(tavreg({"export", "HKLM", "SOFTWARE\\Tarvelmoor", file, "--utf8"}).exitCode, 0);
    // The parent key is exported with an empty body, and the quotes and backslashes of the value
    // are escaped as \" and \\.
    const std::string utf8 = kHead + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor]\n\n"
                                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvelmoor\\Shared]\n"
                                     "\"Text\"=\"a \\\"b\\\" \\\\c\"\n\n";
    EXPECT_EQ(*ReadFile(file), utf8);
    EXPECT_EQ(tavreg({"export", "HKLM", "SOFTWARE\\Tarvelmoor", file}).exitCode, 1) << "an existing file is kept";
    // /y allows overwriting; without --utf8 the export is written in the editor's default form
    // checked below.
    EXPECT_EQ(tavreg({"export", "HKLM", "SOFTWARE\\Tarvelmoor", file, "/y"}).exitCode, 0);
    // The expected UTF-16 text is built by turning each LF into CRLF and then pairing every byte
    // with a zero high byte, which is correct only because this text is all ASCII.
    std::string crlf;
    for (char c : utf8)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string utf16 = "\xFF\xFE";
    for (char c : crlf)
        utf16 += std::string{c, '\0'};
    EXPECT_EQ(*ReadFile(file), utf16) << "UTF-16LE with its byte order mark and CRLF, as the editor writes";

    ASSERT_EQ(tavreg({"delete", "HKLM", "SOFTWARE\\Tarvelmoor", "/f"}).exitCode, 0);
    // No hive word is given, so the keys are placed by the full hive names written in the file.
    ASSERT_EQ(tavreg({"import", file}).exitCode, 0);
    EXPECT_NE(tavreg({"query", "HKLM", "SOFTWARE\\Tarvelmoor\\Shared"}).out.find("REG_SZ    a \"b\" \\c"),
              std::string::npos);

    // Keys of other hives are reported with their line and skipped; the rest is imported.
    const std::string mixed = m_dir / "mixed.reg";
    WriteFile(mixed, kHead + "[HKEY_CLASSES_ROOT\\.prj]\n@=\"x\"\n[Settings]\n\"v\"=\"1\"\n");
    // With HKCU given, the key [Settings] has no hive name and is placed under HKCU.
    const ProgramRun skipped = tavreg({"import", "HKCU", mixed});
    EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
    EXPECT_NE(skipped.err.find("WARNING: " + mixed + ":3: a key of HKEY_CLASSES_ROOT"), std::string::npos)
        << skipped.err;
    EXPECT_EQ(tavreg({"query", "HKCU", "Settings", "/v", "v"}).exitCode, 0);

    const std::string broken = m_dir / "broken.reg";
    WriteFile(broken, kHead + "[New]\n\"v\"=\"C:\\Temp\"\n");
    const std::string before = *ReadFile(m_machine);
    const ProgramRun refused = tavreg({"import", "HKLM", broken});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(broken + ":4: unknown escape"), std::string::npos) << refused.err;
    // The parse error rejects the whole import, so the machine hive stays byte for byte as it was.
    EXPECT_EQ(*ReadFile(m_machine), before);
}

TEST_F(TavregTest, AddsEveryTypeAndQueriesItAsRegExe) {
    const struct {
        std::vector<std::string> add;
        std::string shown;
    } cases[] = {
        {{"/v", "Sz", "/d",
          "Gr\xC3\xBC\xC3\x9F"
          "e"},
         "    Sz    REG_SZ    Gr\xC3\xBC\xC3\x9F"
         "e"},
        {{"/v", "Expand", "/t", "REG_EXPAND_SZ", "/d", "%HOME%\\cad"}, "    Expand    REG_EXPAND_SZ    %HOME%\\cad"},
        {{"/v", "Multi", "/t", "reg_multi_sz", "/d", "a\\0b\\0c"}, "    Multi    REG_MULTI_SZ    a\\0b\\0c"},
        {{"/v", "Split", "/t", "REG_MULTI_SZ", "/s", "#", "/d", "x#y"}, "    Split    REG_MULTI_SZ    x\\0y"},
        {{"/v", "Bin", "/t", "REG_BINARY", "/d", "01abFF"}, "    Bin    REG_BINARY    01ABFF"},
        {{"/v", "Dw", "/t", "REG_DWORD", "/d", "42"}, "    Dw    REG_DWORD    0x2a"},
        {{"/v", "Qw", "/t", "REG_QWORD", "/d", "0x1000000000000ff"}, "    Qw    REG_QWORD    0x1000000000000ff"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"add", "HKLM", "Types"};
        arguments.insert(arguments.end(), c.add.begin(), c.add.end());
        const ProgramRun added = tavreg(arguments);
        EXPECT_EQ(added.exitCode, 0) << added.err;
        // c.add[1] is the value name, since every case starts with /v and the name.
        const ProgramRun query = tavreg({"query", "HKLM", "Types", "/v", c.add[1]});
        EXPECT_EQ(query.out, "\nHKEY_LOCAL_MACHINE\\Types\n" + c.shown + "\n");
    }
    // The REG_EXPAND_SZ value is kept in the hive as a hex(2) byte list, and its long line is
    // broken with a trailing backslash and a two-space indent.
    EXPECT_NE(ReadFile(m_machine)->find("\"Expand\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,5c,00,63,00,61,00,64,"
                                        "00,00,\\\n  00\n"),
              std::string::npos)
        << *ReadFile(m_machine);
}

/// One export form of the registry editor: how its text is encoded and its lines end.
struct ExportForm {
    // A label that names the form in failure messages.
    const char* what;
    // Picks the REGEDIT4 header and the body4 text instead of the 5.00 header and body500.
    bool regedit4;
    bool utf16;
    bool crlf;
};

// Builds one file as the editor would export it. Line ends are converted before the UTF-16 step so
// the CR characters are encoded too, and the FF FE byte order mark goes in front only in the
// UTF-16 form.
std::string InForm(const ExportForm& form, const std::string& body500, const std::string& body4) {
    std::string text = form.regedit4 ? "REGEDIT4\n\n" + body4 : kHead + body500;
    if (form.crlf) {
        std::string crlf;
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        text = crlf;
    }
    return form.utf16 ? "\xFF\xFE" + platform::Utf8ToUtf16Le(text) : text;
}

TEST_F(TavregTest, EveryTypeSurvivesEveryExportFormAndTheWayBack) {
    // Each value as the editor writes it in a 5.00 file (UTF-8 here) and in a REGEDIT4 file
    // (Windows-1252, strings in hex too), and as query shows it.
    const struct {
        // Each value's line in a 5.00 file.
        std::string line500;
        // The same value as a REGEDIT4 file writes it.
        std::string line4;
        // The line query must print for the value once imported.
        std::string shown;
    } values[] = {
        {"\"Sz\"=\"Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC\"",
         "\"Sz\"=\"Gr\xFC\xDF"
         "e \x80\"",
         "    Sz    REG_SZ    Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC"},
        {"\"Expand\"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00", "\"Expand\"=hex(2):25,50,41,54,48,25,00",
         "    Expand    REG_EXPAND_SZ    %PATH%"},
        {"\"Multi\"=hex(7):61,00,00,00,e4,00,00,00,00,00", "\"Multi\"=hex(7):61,00,e4,00,00",
         "    Multi    REG_MULTI_SZ    a\\0\xC3\xA4"},
        {"\"Bin\"=hex:01,ab,\\\n  ff", "\"Bin\"=hex:01,ab,\\\n  ff", "    Bin    REG_BINARY    01ABFF"},
        {"\"Dw\"=dword:0000002a", "\"Dw\"=dword:0000002a", "    Dw    REG_DWORD    0x2a"},
        {"\"Qw\"=hex(b):ff,00,00,00,00,00,00,01", "\"Qw\"=hex(b):ff,00,00,00,00,00,00,01",
         "    Qw    REG_QWORD    0x1000000000000ff"},
        {"\"None\"=hex(0):", "\"None\"=hex(0):", "    None    REG_NONE    "},
    };
    std::string body500 = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Types]\n";
    // Both bodies start with the same key line, followed by their own value lines.
    std::string body4 = body500;
    std::string shown = "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Types\n";
    for (const auto& value : values) {
        body500 += value.line500 + "\n";
        body4 += value.line4 + "\n";
        shown += value.shown + "\n";
    }
    // Six forms: 5.00 in UTF-16 or UTF-8, and REGEDIT4, each with CRLF or LF; REGEDIT4 is never
    // UTF-16.
    const ExportForm forms[] = {
        {"5.00 UTF-16LE CRLF", false, true, true}, {"5.00 UTF-16LE LF", false, true, false},
        {"5.00 UTF-8 CRLF", false, false, true},   {"5.00 UTF-8 LF", false, false, false},
        {"REGEDIT4 CRLF", true, false, true},      {"REGEDIT4 LF", true, false, false},
    };
    for (const ExportForm& form : forms) {
        // Removing the machine hive lets each form start from an empty registry; the result is not
        // checked because on the first pass the file may not exist.
        std::remove(m_machine.c_str());
        const std::string file = m_dir / "types.reg";
        WriteFile(file, InForm(form, body500, body4));
        // No hive word is given, so the full key name in the file decides where the values go.
        const ProgramRun imported = tavreg({"import", file});
        ASSERT_EQ(imported.exitCode, 0) << form.what << ": " << imported.err;
        EXPECT_EQ(tavreg({"query", "HKLM", "SOFTWARE\\Types"}).out, shown) << form.what;

        // Each imported form is exported again in both encodings: on the "/y" pass the flag is
        // simply repeated, so the export uses the default UTF-16 form. Each export is deleted,
        // re-imported and must query identically.
        for (const std::string encoding : {"/y", "--utf8"}) {
            const std::string exported = m_dir / "exported.reg";
            ASSERT_EQ(tavreg({"export", "HKLM", "SOFTWARE\\Types", exported, "/y", encoding}).exitCode, 0);
            // Deleting first means the import has to recreate every value rather than find it
            // already there.
            ASSERT_EQ(tavreg({"delete", "HKLM", "SOFTWARE\\Types", "/f"}).exitCode, 0);
            ASSERT_EQ(tavreg({"import", exported}).exitCode, 0) << form.what << encoding;
            EXPECT_EQ(tavreg({"query", "HKLM", "SOFTWARE\\Types"}).out, shown) << form.what << " " << encoding;
        }
    }
}

TEST_F(TavregTest, HelpAndVersionOnStandardOutputAndDoubleDashEndsTheOptions) {
    for (const char* word : {"--help", "-h", "/?"}) {
        const ProgramRun help = tavreg({word});
        EXPECT_EQ(help.exitCode, 0) << word;
        // rfind with start 0 only matches at position 0, so this checks that the output begins
        // with "Usage:".
        EXPECT_EQ(help.out.rfind("Usage:\n", 0), 0u) << word;
        EXPECT_EQ(help.err, "") << word;
    }
    const ProgramRun version = tavreg({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("tavreg 20", 0), 0u) << version.out;
    // After --, the value "-x" is taken as data, not as an option.
    EXPECT_EQ(tavreg({"--", "add", "HKLM", "SOFTWARE\\T", "/v", "V", "/d", "-x"}).exitCode, 0);
    EXPECT_NE(tavreg({"--", "query", "HKLM", "SOFTWARE\\T", "/v", "V"}).out.find("REG_SZ    -x"), std::string::npos);
    const ProgramRun quoted = tavreg({"--", "--help"});
    // Here --help is not a known command, so the run fails with exit code 1.
    EXPECT_EQ(quoted.exitCode, 1) << "after --, --help is a command word";
}

TEST_F(TavregTest, RefusesWhatItCannotDo) {
    WriteFile(m_dir / "user.reg", kHead + "[Settings]\n\"v\"=1\n");
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "command is missing"},
        {{"copy", "HKLM", "A"}, "unknown command"},
        {{"query", "HKCR", "A"}, "unknown hive"},
        {{"add", "HKLM"}, "wrong number of arguments"},
        {{"add", "HKLM", "A", "/v", "n", "/t", "REG_DWORD", "/d", "4294967296"}, "Invalid DWORD"},
        {{"add", "HKLM", "A", "/v", "n", "/t", "REG_LINK", "/d", "00"}, "Invalid type"},
        {{"add", "HKLM", "A", "/v", "n", "/t", "REG_BINARY", "/d", "123"}, "Invalid REG_BINARY"},
        {{"add", "HKLM", "A", "/v", "n", "/t", "REG_QWORD", "/d", "-1"}, "Invalid QWORD"},
        {{"add", "HKLM", "A", "/v", "n", "/t", "REG_MULTI_SZ", "/d", "a\\0\\0b"}, "an item is empty"},
        {{"import", "/nonexistent/hive.reg"}, "/nonexistent/hive.reg"},
        {{"add", "HKLM", "A", "/v"}, "needs a value"},
        {{"query", "HKLM", "A", "/f"}, "not known to query"},
        {{"import", "HKLM", "/nonexistent/file.reg"}, "/nonexistent/file.reg"},
        {{"query", "HKCU", "Settings"}, "user.reg:4: value missing after"},
        {{"add", "HKCU", "Settings", "/v", "w", "/d", "x"}, "user.reg:4: value missing after"},
    };
    // Every case must fail with exit code 1 and name its message on standard error.
    for (const auto& c : cases) {
        const ProgramRun run = tavreg(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // ReadFile yields no value for a missing file, so no refused command may have created the
    // machine hive.
    EXPECT_FALSE(ReadFile(m_machine)) << "nothing refused was written";
}

} // namespace
