// The five commands of tavreg and the table that dispatches to them.
#include "tools/tavreg/Tavreg.h"

#include "platform/Encoding.h"
#include "platform/LastError.h"
#include "tools/tavreg/TavregValues.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <sys/stat.h>

namespace tavreg {
namespace {

using platform::Hive;
using platform::SettingsStore;
using platform::SettingValue;

// Printed alone for help and appended after every parse error.
constexpr const char* kUsage =
    "Usage:\n"
    "  tavreg query  HKLM|HKCU [KEY] [/v NAME | /ve] [/s]\n"
    "  tavreg add    HKLM|HKCU KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f]\n"
    "  tavreg delete HKLM|HKCU KEY [/v NAME | /ve | /va] [/f]\n"
    "  tavreg export HKLM|HKCU KEY FILE [/y] [--utf8]\n"
    "  tavreg import [HKLM|HKCU] FILE\n"
    "The hive may also be written HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, or joined to the key\n"
    "(HKLM\\SOFTWARE\\Tarvelmoor). /ve is the default value of the key, /f and /y do not ask.\n"
    "TYPE: REG_SZ (default), REG_EXPAND_SZ, REG_MULTI_SZ (items separated by \\0 or the /s text),\n"
    "REG_BINARY (hex digits), REG_DWORD, REG_QWORD (decimal or 0x hex).\n"
    "export writes UTF-16LE with CRLF for the registry editor, UTF-8 with --utf8; import takes both\n"
    "and REGEDIT4 files. import puts each key into the hive its name gives; the hive given on the\n"
    "command line takes the keys written without one. Keys of other hives are skipped with a warning.\n";
// The same message serves a missing key and a missing value.
constexpr const char* kNotFound = "ERROR: The system was unable to find the specified registry key or value.";
constexpr const char* kDone = "The operation completed successfully.";

// The store holds names and data in Windows-1252 and the console speaks UTF-8, so everything taken
// from the store passes through here before it is printed.
std::string ToTerminal(std::string_view cp1252) {
    return platform::Cp1252ToUtf8(cp1252);
}

std::string FullKey(const Request& request, std::string_view key) {
    // Machine with "SOFTWARE\Tarvelmoor" gives "HKEY_LOCAL_MACHINE\SOFTWARE\Tarvelmoor"; an empty
    // key gives the hive name alone, with no trailing backslash.
    return ToTerminal(HiveName(request.hive) + (key.empty() ? "" : "\\" + std::string(key)));
}

std::string Join(const std::string& key, const std::string& sub) {
    // An empty key is the hive root, so the subkey stands alone rather than gaining a leading
    // backslash.
    return key.empty() ? sub : key + "\\" + sub;
}

/// The reason of the store's last failure.
int Fail(Console& console, const SettingsStore& store) {
    const std::string problem = store.lastProblem();
    // The store's own problem text wins; the system's last error is shown only when the store gave
    // none. Always returns 1, so commands can return it directly.
    console.err << "ERROR: " << (problem.empty() ? platform::ErrorText(platform::GetLastError()) : problem)
                << std::endl;
    return 1;
}

/// Asks on the console; only "y" or "yes" agrees, and the end of the input does not.
bool Confirm(Console& console, const std::string& question) {
    console.out << question << " (Yes/No)? " << std::flush;
    std::string answer;
    // At the end of input a newline keeps the next message on its own line, and the empty answer
    // counts as a refusal.
    if (!std::getline(console.in, answer))
        console.out << '\n';
    // Folded to lower case so that "Y" and "YES" agree too.
    for (char& c : answer)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (answer == "y" || answer == "yes")
        return true;
    console.err << "The operation was cancelled." << std::endl;
    return false;
}

void PrintValue(Console& console, const std::string& name, const SettingValue& value) {
    // An empty name is the key's default value. Columns are separated by four spaces, as reg.exe
    // does.
    console.out << "    " << (name.empty() ? "(Default)" : ToTerminal(name)) << "    " << TypeName(value.type) << "    "
                << ToTerminal(DataText(value)) << '\n';
}

void PrintKey(Console& console, const SettingsStore& store, const Request& request, const std::string& key) {
    console.out << '\n' << FullKey(request, key) << '\n';
    // A value that cannot be read after it was listed is skipped silently.
    for (const std::string& name : store.valueNames(request.hive, key)) {
        if (const auto value = store.get(request.hive, key, name))
            PrintValue(console, name, *value);
    }
    const auto subKeys = store.subKeys(request.hive, key);
    // With /s every subkey is printed in full, depth first. Without it only the subkeys' full
    // names follow, after one blank line.
    if (request.recursive) {
        for (const std::string& sub : subKeys)
            PrintKey(console, store, request, Join(key, sub));
        return;
    }
    if (!subKeys.empty())
        console.out << '\n';
    for (const std::string& sub : subKeys)
        console.out << FullKey(request, Join(key, sub)) << '\n';
}

/// Whether the key exists (the root of a hive always does); nothing when the hive cannot be read.
std::optional<bool> KeyFound(const SettingsStore& store, Hive hive, const std::string& key) {
    const bool exists = store.keyExists(hive, key);
    // A non-empty problem means the hive could not be read, which differs from a key that is
    // simply absent.
    if (!store.lastProblem().empty())
        return std::nullopt;
    // The empty key is the hive root and counts as found even when keyExists says no.
    return exists || key.empty();
}

int Query(const Request& request, Console& console, SettingsStore& store) {
    const auto found = KeyFound(store, request.hive, request.key);
    if (!found)
        return Fail(console, store);
    if (!*found) {
        console.err << kNotFound << std::endl;
        return 1;
    }
    // Without /v or /ve the whole key is printed; otherwise only the one value under the key's
    // header.
    if (!request.valueName) {
        PrintKey(console, store, request, request.key);
        return 0;
    }
    const auto value = store.get(request.hive, request.key, *request.valueName);
    if (!value) {
        console.err << kNotFound << std::endl;
        return 1;
    }
    console.out << '\n' << FullKey(request, request.key) << '\n';
    PrintValue(console, *request.valueName, *value);
    return 0;
}

int Add(const Request& request, Console& console, SettingsStore& store) {
    // Without a value name, add only creates the key; /d alone is refused because no value would
    // hold it.
    if (!request.valueName) {
        if (request.data) {
            console.err << "ERROR: /d needs /v NAME or /ve." << std::endl;
            return 1;
        }
        // The comma operator prints the success message and then yields 0.
        return store.createKey(request.hive, request.key) ? (console.out << kDone << std::endl, 0)
                                                          : Fail(console, store);
    }
    const std::string& name = *request.valueName;
    std::string error;
    // A missing /d counts as empty data: 0 for REG_DWORD and REG_QWORD, no bytes for REG_BINARY,
    // no items for REG_MULTI_SZ.
    const auto value = ValueFromData(request.type, request.data.value_or(""), request.separator, error);
    if (!value) {
        console.err << "ERROR: " << error << "." << std::endl;
        return 1;
    }
    // Asks only when the value already exists and /f is absent; a refusal returns 1 before
    // anything is written.
    if (!request.force && store.get(request.hive, request.key, name) &&
        !Confirm(console,
                 "Value " + (name.empty() ? std::string("(Default)") : ToTerminal(name)) + " exists, overwrite"))
        return 1;
    if (!store.setValue(request.hive, request.key, name, *value))
        return Fail(console, store);
    console.out << kDone << std::endl;
    return 0;
}

int Delete(const Request& request, Console& console, SettingsStore& store) {
    const auto found = KeyFound(store, request.hive, request.key);
    if (!found)
        return Fail(console, store);
    // The hive root cannot be deleted, so an empty key is reported as not found.
    if (!*found || request.key.empty()) {
        console.err << kNotFound << std::endl;
        return 1;
    }
    std::vector<std::string> names;
    std::string question;
    // Three cases: /va removes every value but keeps the key and its subkeys; /v or /ve removes
    // one value after checking that it exists; neither removes the key itself.
    if (request.allValues) {
        names = store.valueNames(request.hive, request.key);
        question = "Delete all values under the registry key " + FullKey(request, request.key);
    } else if (request.valueName) {
        if (!store.get(request.hive, request.key, *request.valueName)) {
            console.err << kNotFound << std::endl;
            return 1;
        }
        names.push_back(*request.valueName);
        question = "Delete the registry value " +
                   (request.valueName->empty() ? std::string("(Default)") : ToTerminal(*request.valueName));
    } else {
        question = "Permanently delete the registry key " + FullKey(request, request.key);
    }
    if (!request.force && !Confirm(console, question))
        return 1;
    // The key is deleted only in the third case, where names is empty and the loop below does
    // nothing.
    if (!request.valueName && !request.allValues) {
        if (!store.deleteKey(request.hive, request.key))
            return Fail(console, store);
    }
    // Stops at the first value that cannot be deleted; values removed before it stay removed.
    for (const std::string& name : names) {
        if (!store.deleteValue(request.hive, request.key, name))
            return Fail(console, store);
    }
    console.out << kDone << std::endl;
    return 0;
}

/// What the registry editor on Windows reads: UTF-16LE with its byte order mark and CRLF.
std::string ForTheEditor(const std::string& utf8) {
    // The UTF-16LE byte order mark goes in front of the converted text; the CRLF line ends were
    // already chosen at export.
    return "\xFF\xFE" + platform::Utf8ToUtf16Le(utf8);
}

int Export(const Request& request, Console& console, SettingsStore& store) {
    // The line ending is fixed here: LF for --utf8 and CRLF for the editor's form. An empty result
    // with no store problem means the key does not exist.
    const auto text = store.exportKey(request.hive, request.key, request.utf8 ? "\n" : "\r\n");
    if (!text) {
        if (!store.lastProblem().empty())
            return Fail(console, store);
        console.err << kNotFound << std::endl;
        return 1;
    }
    struct stat st;
    // A successful stat means something already sits at the path; /y skips the question.
    if (!request.overwriteFile && ::stat(request.file.c_str(), &st) == 0 &&
        !Confirm(console, "File " + request.file + " already exists. Overwrite"))
        return 1;
    std::ofstream file(request.file, std::ios::binary | std::ios::trunc);
    file << (request.utf8 ? *text : ForTheEditor(*text));
    file.close();
    // The state is checked after close, so a failure in either the write or the final flush is
    // reported.
    if (!file) {
        console.err << "ERROR: " << request.file << ": " << platform::ErrorText(platform::ErrorFromErrno(errno))
                    << std::endl;
        return 1;
    }
    console.out << kDone << std::endl;
    return 0;
}

int Import(const Request& request, Console& console, SettingsStore& store) {
    std::error_code ec;
    // ec is set only when the check itself fails and then supplies the system's reason; a path
    // that is no regular file gets "not a file".
    if (!std::filesystem::is_regular_file(request.file, ec)) {
        console.err << "ERROR: " << request.file << ": "
                    << (ec ? platform::ErrorText(platform::ErrorFromErrno(ec.value())) : "not a file") << std::endl;
        return 1;
    }
    std::ifstream file(request.file, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file is refused just like one that cannot be read.
    if (file.bad() || text.str().empty()) {
        console.err << "ERROR: " << request.file << ": empty or unreadable" << std::endl;
        return 1;
    }
    std::vector<std::string> skipped;
    // The hive from the command line is used only for keys that the file writes without a hive;
    // without one, such keys have no hive to go to.
    const auto unrooted = request.hiveGiven ? std::optional<Hive>(request.hive) : std::nullopt;
    const bool imported = store.importFile(text.str(), unrooted, request.file, skipped);
    // The skip warnings are printed even when the import then fails.
    for (const std::string& warning : skipped)
        console.err << "WARNING: " << warning << std::endl;
    if (!imported)
        return Fail(console, store);
    console.out << kDone << std::endl;
    return 0;
}

using CommandFunction = int (*)(const Request&, Console&, SettingsStore&);

// The names are upper case because ParseRequest upper-cases the command and accepts only the five
// names in Grammars, so the at() in RunTavreg always finds an entry.
const std::map<std::string, CommandFunction> kCommands = {
    {"QUERY", Query}, {"ADD", Add}, {"DELETE", Delete}, {"EXPORT", Export}, {"IMPORT", Import},
};

} // namespace

int RunTavreg(std::vector<std::string> arguments, Console& console) {
    // Help and version count only as the sole argument; with more words they go to the parser and
    // fail as an unknown command.
    if (arguments.size() == 1 && (arguments[0] == "/?" || arguments[0] == "-h" || arguments[0] == "--help")) {
        console.out << kUsage;
        return 0;
    }
    if (arguments.size() == 1 && (arguments[0] == "-V" || arguments[0] == "--version")) {
        console.out << "tavreg " << TARVELMOOR_VERSION << "\n";
        return 0;
    }
    // "--" ends the options; what follows is the command, even when it looks like an option.
    if (!arguments.empty() && arguments[0] == "--")
        arguments.erase(arguments.begin());
    std::string error;
    const auto request = ParseRequest(arguments, console, error);
    if (!request) {
        // A parse error prints its reason followed by the full usage.
        console.err << "ERROR: " << error << ".\n" << kUsage;
        return 1;
    }
    return kCommands.at(request->command)(*request, console, SettingsStore::instance());
}

} // namespace tavreg
