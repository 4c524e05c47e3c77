// The hive text: reading, writing, escapes, case-insensitive names and the problems it reports.
#include "platform/HiveFormat.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

const std::string kHead = std::string(kHiveHeader) + "\n\n";

// Parses a text that must be valid and returns what was read. On failure the expectation reports
// the problem's line and message, and the test goes on with whatever was filled in.
HiveData Parse(const std::string& text, std::optional<Hive> hive = std::nullopt) {
    HiveData data;
    HiveProblem problem;
    EXPECT_TRUE(ParseHive(text, data, problem, hive)) << problem.line << ": " << problem.what;
    return data;
}

HiveValue Text(std::string text) {
    return HiveValue::Text(std::move(text));
}

HiveValue Number(uint32_t number) {
    return HiveValue::Dword(number);
}

TEST(HiveFormat, WritesTheEditorsFormatAndReadsItBack) {
    HiveData data;
    data.setValue("SOFTWARE\\Tarvelmoor\\Shared", "", Text("default"));
    data.setValue("SOFTWARE\\Tarvelmoor\\Shared", "NetPath", Text("\\\\SERVER\\share \"quoted\""));
    data.setValue("SOFTWARE\\Tarvelmoor\\Shared", "Count", Number(42));
    data.setValue("SOFTWARE\\Tarvelmoor\\Shared", "Comment", Text("two\nlines"));
    data.setValue("SOFTWARE\\Tarvelmoor\\Shared", "Umlaut \xC3\xA4", Text("\xE2\x82\xAC 5"));
    data.createKey("SOFTWARE\\Empty");

    const std::string text = *WriteHive(data);
    // WriteHive gives every ancestor key its own section even without values, so SOFTWARE and
    // SOFTWARE\Tarvelmoor appear although only their sub-keys were set. Sections come out in name
    // order and values in the order they were set. Backslashes and quotes inside a text are
    // escaped, but a newline is written raw between the quotes. The number 42 becomes
    // dword:0000002a, which is eight lower-case hex digits.
    EXPECT_EQ(text, kHead + "[SOFTWARE]\n\n"
                            "[SOFTWARE\\Empty]\n\n"
                            "[SOFTWARE\\Tarvelmoor]\n\n"
                            "[SOFTWARE\\Tarvelmoor\\Shared]\n"
                            "@=\"default\"\n"
                            "\"NetPath\"=\"\\\\\\\\SERVER\\\\share \\\"quoted\\\"\"\n"
                            "\"Count\"=dword:0000002a\n"
                            "\"Comment\"=\"two\nlines\"\n"
                            "\"Umlaut \xC3\xA4\"=\"\xE2\x82\xAC 5\"\n\n");

    // A second write of the parsed data must match byte for byte, so reading loses neither escapes
    // nor order.
    const HiveData again = Parse(text);
    EXPECT_EQ(*WriteHive(again), text);
    EXPECT_EQ(again.findValue("SOFTWARE\\Tarvelmoor\\Shared", "NetPath")->data.text, "\\\\SERVER\\share \"quoted\"");
    EXPECT_EQ(again.findValue("SOFTWARE\\Tarvelmoor\\Shared", "Comment")->data.text, "two\nlines");
    EXPECT_EQ(again.findValue("SOFTWARE\\Tarvelmoor\\Shared", "Count")->data.number, 42u);
}

TEST(HiveFormat, NamesCompareWithoutRegardToCase) {
    // The key is stored as "Software\Tarvelmoor", and every lookup below spells it differently.
    const HiveData data = Parse(kHead + "[Software\\Tarvelmoor]\n\"NetPath\"=\"x\"\n\"\xC3\xA4pfel\"=dword:1\n");
    EXPECT_TRUE(data.hasKey("SOFTWARE\\TARVELMOOR"));
    // Leading and trailing backslashes are dropped before the comparison.
    EXPECT_TRUE(data.hasKey("\\software\\tarvelmoor\\"));
    ASSERT_NE(data.findValue("software\\TARVELMOOR", "netpath"), nullptr);
    EXPECT_NE(data.findValue("software\\tarvelmoor", "\xC3\x84PFEL"), nullptr); // Windows-1252 letters fold too
    // A case-insensitive prefix is not a match; the whole name must fold equal.
    EXPECT_EQ(data.findValue("software\\tarvelmoor", "\xC3\xA4pfelX"), nullptr);

    HiveData changed = data;
    // setValue reports true because the text changes from "x" to "y". The value keeps the spelling
    // it was first stored with, as the next line shows.
    EXPECT_TRUE(changed.setValue("SOFTWARE\\TARVELMOOR", "NETPATH", Text("y")));
    EXPECT_EQ(changed.valueNames("software\\tarvelmoor"), (std::vector<std::string>{"NetPath", "\xC3\xA4pfel"}));
    EXPECT_FALSE(changed.setValue("software\\tarvelmoor", "netpath", Text("y"))) << "same data is no change";
    EXPECT_EQ(data.findValue("software\\tarvelmoor", "netpath")->data.text, "x") << "copies are independent";
}

TEST(HiveFormat, SubKeysAndDeletions) {
    // The key A is spelled "A", "a" and implicitly again through A\C\D. Sub-keys keep the spelling
    // of their first appearance.
    HiveData data = Parse(kHead + "[A\\b]\n\"v\"=\"1\"\n\"w\"=\"2\"\n\"x\"=\"3\"\n[A\\C\\D]\n[a\\B2]\n");
    // Sub-keys are sorted without regard to case ("b" < "B2" < "C"). C is listed although it was
    // only created as the parent of D.
    EXPECT_EQ(data.subKeys("a"), (std::vector<std::string>{"b", "B2", "C"}));
    EXPECT_EQ(data.subKeys(""), (std::vector<std::string>{"A"}));

    EXPECT_TRUE(data.deleteValue("A\\B", "W"));
    // "w" is already gone after the case-insensitive delete of "W", so a second delete finds
    // nothing.
    EXPECT_FALSE(data.deleteValue("A\\B", "w"));
    EXPECT_EQ(data.findValue("A\\B", "x")->data.text, "3") << "the index follows a deletion";
    EXPECT_TRUE(data.deleteKey("a\\c"));
    EXPECT_FALSE(data.hasKey("A\\C\\D"));
    EXPECT_FALSE(data.deleteKey("A\\C"));

    // The import forms of the editor delete too.
    HiveProblem problem;
    ASSERT_TRUE(ParseHive(kHead + "[-A\\B2]\n[A\\B]\n\"v\"=-\n", data, problem));
    EXPECT_EQ(data.subKeys("A"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(data.valueNames("A\\B"), (std::vector<std::string>{"x"}));
}

TEST(HiveFormat, AcceptsTheEditorsVariants) {
    // CRLF line ends, a ';' comment, blanks around '=', trailing blanks and upper-case hex digits
    // are all accepted. With Hive::Machine given, the HKEY_LOCAL_MACHINE prefix is stripped from
    // the key name. dword:FF reads as 255.
    const std::string body = "; a comment\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n\"a\" = dword:FF\r\n@=\"d\"  \r\n";
    const HiveData plain = Parse(std::string(kHiveHeader) + "\r\n\r\n" + body, Hive::Machine);
    EXPECT_EQ(plain.findValue("SOFTWARE\\X", "a")->data.number, 255u);
    EXPECT_EQ(plain.findValue("SOFTWARE\\X", "")->data.text, "d");

    // A leading UTF-8 byte order mark is skipped before the header is checked.
    const HiveData bom = Parse("\xEF\xBB\xBF" + kHead + "[HKEY_CURRENT_USER\\K]\n\"n\"=\"v\"\n", Hive::User);
    EXPECT_TRUE(bom.hasKey("K"));

    // The registry editor's own export: UTF-16LE with a byte order mark, here with an euro sign.
    const std::string utf8 = kHead + "[K]\n\"n\"=\"\xE2\x82\xAC\"\n";
    std::string utf16 = "\xFF\xFE";
    // Each UTF-16 unit is emitted low byte first, which gives little-endian order after the FF FE
    // mark.
    for (char16_t unit : std::u16string(u"Windows Registry Editor Version 5.00\n\n[K]\n\"n\"=\"\u20AC\"\n")) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    // Both encodings must yield the same data, compared through their written form.
    EXPECT_EQ(*WriteHive(Parse(utf16)), *WriteHive(Parse(utf8)));

    // An empty or blank text needs no header and gives empty data.
    for (const char* blank : {"", "\n", "  \r\n"})
        EXPECT_TRUE(Parse(blank).empty());
}

TEST(HiveFormat, ReportsTheLineAndWhatIsWrong) {
    struct Case {
        std::string text;
        size_t line;
        std::string what;
    };
    // One character past the limit, which the expected message puts at 255.
    const std::string longName(kMaxKeyNameChars + 1, 'k');
    const Case cases[] = {
        {"REGEDIT5\n", 1, "first line"},
        {kHead + "\"v\"=\"1\"\n", 3, "outside a key"},
        {kHead + "[K\n", 3, "']' missing"},
        {kHead + "[]\n", 3, "key name missing"},
        {kHead + "[K]\n\"v\"=\"C:\\Programme\"\n", 4, "unknown escape \\P"},
        {kHead + "[K]\n\n\"v\"=\"open\n\n", 5, "not closed"},
        {kHead + "[K]\n\"v\"\"1\"\n", 4, "'=' missing"},
        {kHead + "[K]\n\"v\"=dword:123456789\n", 4, "longer than 8 hex digits"},
        {kHead + "[K]\n\"v\"=dword:\n", 4, "hex digits missing"},
        {kHead + "[K]\n\"v\"=qword:41\n", 4, "unknown"},
        {kHead + "[K]\n\"v\"=hex(2:41\n", 4, "')' missing"},
        {kHead + "[K]\n\"v\"=hex(123456789):41\n", 4, "longer than 8 hex digits"},
        {kHead + "[K]\n\"v\"=hex:41,zz\n", 4, "hex digits expected"},
        {kHead + "[K]\n\"v\"=hex:41 42\n", 4, "',' expected"},
        {kHead + "[K]\n\"v\"=hex:41,\\ x\n", 4, "after '\\'"},
        {kHead + "[K]\n\"v\"=hex:41,\\\n  zz\n", 5, "hex digits expected"},
        {kHead + "[K]\n\"v\"=\n", 4, "value missing"},
        {kHead + "[K]\n\"v\"=\"1\" junk\n", 4, "after the value"},
        {kHead + "[K]\nplain text\n", 4, "expected"},
        {kHead + "[HKEY_CLASSES_ROOT\\K]\n", 3, "do not belong"},
        {kHead + "[HKEY_CURRENT_USER\\K]\n", 3, "in a hive of HKEY_LOCAL_MACHINE"},
        {kHead + "[K\\" + longName + "]\n", 3, "longer than 255"},
    };
    for (const Case& c : cases) {
        HiveData data;
        HiveProblem problem;
        // Hive::Machine makes the HKEY_CURRENT_USER case a hive mismatch, while HKEY_CLASSES_ROOT
        // is refused as a hive that does not belong at all. Messages are matched by substring
        // only.
        EXPECT_FALSE(ParseHive(c.text, data, problem, Hive::Machine)) << c.text;
        EXPECT_EQ(problem.line, c.line) << c.text;
        EXPECT_NE(problem.what.find(c.what), std::string::npos) << c.text << " gave: " << problem.what;
    }
}

TEST(HiveFormat, RefusesNamesTheTextCouldNotCarry) {
    HiveData data;
    std::string deep;
    // The loop runs kMaxKeyDepth + 1 times, so the path has one component more than allowed, plus
    // a trailing backslash.
    for (size_t i = 0; i <= kMaxKeyDepth; ++i)
        deep += "k\\";
    // Each of these names is refused: an empty name, empty components, a leading '-' that would
    // read as a deletion, a newline, a hive prefix, 256 characters, and one level too deep.
    for (const std::string& key : {std::string(), std::string("\\\\"), std::string("-K"), std::string("A\nB"),
                                   std::string("HKEY_LOCAL_MACHINE\\K"), std::string(256, 'x'), deep}) {
        EXPECT_FALSE(HiveData::keyPathProblem(key).empty()) << key;
        EXPECT_FALSE(data.setValue(key, "v", Text("1"))) << key;
    }
    EXPECT_FALSE(data.setValue("K", std::string(kMaxValueNameChars + 1, 'n'), Text("1")));
    // No refused setValue may leave a key behind.
    EXPECT_TRUE(data.empty());
    // Writing a key that does not exist gives no text at all.
    EXPECT_FALSE(WriteHive(data, "missing"));
}

TEST(HiveFormat, ExportsOneKeyWithItsSubKeysAsStored) {
    const HiveData data = Parse(kHead + "[Software\\Tarvelmoor\\A]\n\"v\"=\"1\"\n[Software\\Tarvelmoor\\A\\B]\n"
                                        "[Software\\Other]\n\"w\"=\"2\"\n");
    // Asked for in upper case, the export still writes the stored spelling. It starts at the
    // requested key rather than at "Software", includes A and A\B below it, and leaves out
    // Software\Other.
    EXPECT_EQ(
        *WriteHive(data, "SOFTWARE\\TARVELMOOR"),
        kHead + "[Software\\Tarvelmoor]\n\n[Software\\Tarvelmoor\\A]\n\"v\"=\"1\"\n\n[Software\\Tarvelmoor\\A\\B]\n\n");
}

// Emits two bytes per UTF-16 unit, low byte first, and adds no terminator; callers append the two
// zero bytes themselves.
std::string Utf16(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(HiveFormat, EveryValueTypeOfTheEditorIsKeptAsWritten) {
    // Each line as the registry editor writes it; a rewrite must give back every one unchanged.
    const std::string values[] = {
        "\"Text\"=\"plain\"",
        "\"Number\"=dword:0000002a",
        "\"Binary\"=hex:00,ff,10",
        "\"Empty binary\"=hex:",
        "\"Expand\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00",
        "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00",
        "\"Qword\"=hex(b):2a,00,00,00,00,00,00,00",
        "\"None\"=hex(0):",
        "\"Text in hex\"=hex(1):41,00,00,00",
        "\"Dword in hex\"=hex(4):01,02,03",
        "\"Big endian\"=hex(5):00,00,00,2a",
        "\"Own type\"=hex(12345678):01",
        "\"Odd string\"=hex(2):41",
    };
    std::string text = kHead + "[K]\n";
    for (const std::string& line : values)
        text += line + "\n";
    text += "\n";
    const HiveData data = Parse(text);
    EXPECT_EQ(*WriteHive(data), text);
    // An expandable string is held as type 2 with its UTF-16 bytes and the two-byte terminator,
    // not as decoded text.
    EXPECT_EQ(data.findValue("K", "Expand")->data, HiveValue::Hex(2, Utf16(u"%HOME%") + std::string(2, '\0')));
    EXPECT_EQ(data.findValue("K", "Own type")->data, HiveValue::Hex(0x12345678, "\x01"));

    // Upper case, blanks and single digits are read too, and written the editor's way.
    const HiveData loose = Parse(kHead + "[K]\n\"v\"=HEX(B): 1, A ,00\n");
    EXPECT_EQ(loose.findValue("K", "v")->data, HiveValue::Hex(11, std::string("\x01\x0A\x00", 3)));
}

TEST(HiveFormat, LongHexDataWrapsAsTheEditorWrapsIt) {
    HiveData data;
    data.setValue("K", "Path", HiveValue::Hex(2, Utf16(u"%SystemRoot%\\system32;%SystemRoot%") + std::string(2, '\0')));
    // HiveTextForm sets the root name put before each key and the line ending. The default form
    // used elsewhere writes neither a root nor CRLF.
    const std::string written = *WriteHive(data, "", HiveTextForm{"HKEY_LOCAL_MACHINE", "\r\n"});
    // The first line holds 21 bytes after the name, every further line 25, each but the last ending in "\".
    EXPECT_EQ(written, std::string(kHiveHeader) +
                           "\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"
                           "\"Path\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,\\\r\n"
                           "  00,25,00,5c,00,73,00,79,00,73,00,74,00,65,00,6d,00,33,00,32,00,3b,00,25,00,\\\r\n"
                           "  53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,00,25,00,00,00\r\n\r\n");
    HiveData again;
    HiveProblem problem;
    // The wrapped, CRLF, HKEY_LOCAL_MACHINE-rooted text must read back to the same data when
    // parsed for the machine hive.
    ASSERT_TRUE(ParseHive(written, again, problem, Hive::Machine)) << problem.line << ": " << problem.what;
    EXPECT_EQ(*WriteHive(again), *WriteHive(data));
}

TEST(HiveFormat, Regedit4FilesAreWindows1252) {
    // The older editor: texts and the strings in hex values in the window code page.
    const std::string text = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"M\xFC\"=\"\x80 5\"\r\n"
                             "\"Expand\"=hex(2):25,41,25,00\r\n\"Multi\"=hex(7):e4,00,62,00,00\r\n\"Bin\"=hex:e4\r\n";
    // Texts and value names are converted from Windows-1252 on reading. The byte \x80 ends up as
    // the three UTF-8 bytes E2 82 AC.
    const HiveData data = Parse(text, Hive::Machine);
    EXPECT_EQ(data.findValue("K", "M\xC3\xBC")->data.text, "\xE2\x82\xAC 5");
    // In hex(2) and hex(7) each single byte is widened into one two-byte UTF-16 unit.
    // "25,41,25,00" becomes four units, the last one the terminator.
    EXPECT_EQ(data.findValue("K", "Expand")->data, HiveValue::Hex(2, Utf16(u"%A%") + std::string(2, '\0')));
    // Five bytes give five units: the letter, a terminator, b, a terminator and the final
    // terminator. That is 2 + 2 + 2 + 4 bytes.
    EXPECT_EQ(data.findValue("K", "Multi")->data,
              HiveValue::Hex(7, Utf16(u"\u00E4") + std::string(2, '\0') + Utf16(u"b") + std::string(4, '\0')));
    // Plain hex is type 3, and its bytes are not widened.
    EXPECT_EQ(data.findValue("K", "Bin")->data, HiveValue::Hex(3, "\xE4")) << "bytes stay bytes";
}

// Lines of the text: 3 and 4 hold HKEY_LOCAL_MACHINE\M, 5 and 6 HKEY_CLASSES_ROOT, 7 and 8
// HKEY_CURRENT_USER\U, 9 and 10 an unrooted key, and 11 a deletion under HKEY_USERS.
TEST(HiveFormat, AnImportTakesItsHivesKeysAndPassesOverOthers) {
    const std::string text = kHead + "[HKEY_LOCAL_MACHINE\\M]\n\"a\"=\"1\"\n"
                                     "[HKEY_CLASSES_ROOT\\.reg]\n@=\"regfile\"\n"
                                     "[HKEY_CURRENT_USER\\U]\n\"b\"=dword:2\n"
                                     "[Plain]\n\"c\"=hex:03\n"
                                     "[-HKEY_USERS\\.DEFAULT\\X]\n";
    struct Case {
        Hive hive;
        // The hive that a key without a hive name is taken to belong to.
        std::optional<Hive> unrooted;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {Hive::Machine, Hive::Machine, {"M", "Plain"}},
        {Hive::User, Hive::Machine, {"U"}},
        {Hive::User, Hive::User, {"Plain", "U"}},
    };
    for (const Case& c : cases) {
        HiveData data;
        HiveProblem problem;
        HiveImport report;
        ASSERT_TRUE(ParseImport(text, c.hive, c.unrooted, data, problem, report)) << problem.what;
        // Sub-keys of the root come back sorted without regard to case.
        EXPECT_EQ(data.subKeys(""), c.keys);
        // Each kept key brings its key line and one value line, hence two applied entries per key.
        EXPECT_EQ(report.applied, 2 * c.keys.size());
        ASSERT_EQ(report.skipped.size(), 2u);
        EXPECT_EQ(report.skipped[0].line, 5u);
        EXPECT_NE(report.skipped[0].what.find("HKEY_CLASSES_ROOT"), std::string::npos) << report.skipped[0].what;
        EXPECT_EQ(report.skipped[1].line, 11u);
    }
    HiveData data;
    HiveProblem problem;
    HiveImport report;
    EXPECT_FALSE(ParseImport(text, Hive::Machine, std::nullopt, data, problem, report));
    EXPECT_EQ(problem.line, 9u);
    EXPECT_NE(problem.what.find("without a hive name"), std::string::npos) << problem.what;
}

} // namespace
} // namespace platform
