// The command line of tavreg: a command, a hive ("HKLM", "HKEY_CURRENT_USER", or "HKLM\Key" in one
// word as reg.exe writes it), positional words and switches in "/x" or "-x" form.
#include "tools/tavreg/Tavreg.h"

#include "platform/Encoding.h"
#include "tools/tavreg/TavregValues.h"

#include <algorithm>
#include <map>
#include <ostream>

namespace tavreg {
namespace {

using platform::Hive;

std::string Upper(std::string text) {
    // The unsigned char parameter keeps bytes above 0x7F valid arguments to toupper.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::optional<Hive> HiveOf(const std::string& word) {
    // Compared in upper case, so "hklm" and "Hkey_Current_User" are accepted as well.
    const std::string upper = Upper(word);
    if (upper == "HKLM" || upper == "HKEY_LOCAL_MACHINE")
        return Hive::Machine;
    if (upper == "HKCU" || upper == "HKEY_CURRENT_USER")
        return Hive::User;
    return std::nullopt;
}

/// The switches each command takes and the positional words after the hive it needs.
struct Grammar {
    // Space-separated switch names in "/X" form, matched by Allowed.
    std::string switches;
    // The counts include a key joined to the hive word, such as the SOFTWARE part of
    // "HKLM\SOFTWARE".
    size_t minWords;
    size_t maxWords;
};

const std::map<std::string, Grammar>& Grammars() {
    static const std::map<std::string, Grammar> grammars = {
        {"QUERY", {"/V /VE /S", 0, 1}},
        {"ADD", {"/V /VE /T /S /D /F", 1, 1}},
        {"DELETE", {"/V /VE /VA /F", 1, 1}},
        {"EXPORT", {"/Y /UTF8", 2, 2}},
        {"IMPORT", {"", 1, 1}},
    };
    return grammars;
}

// The union of every command's switches decides whether a "/" word is a switch at all; its counts
// are not used.
const Grammar kAllSwitches{"/V /VE /VA /T /D /F /S /Y /UTF8", 0, 0};

bool Allowed(const Grammar& grammar, const std::string& option) {
    // Padding both sides with spaces makes only whole names match, so "/V" is not found inside
    // "/VE /S".
    return (" " + grammar.switches + " ").find(" " + option + " ") != std::string::npos;
}

/// The edge of the terminal: a character Windows-1252 cannot hold becomes "?", and we say so.
std::string FromTerminal(const std::string& text, Console& console) {
    bool replaced = false;
    std::string converted = platform::Utf8ToCp1252(text, &replaced);
    if (replaced)
        console.err << "WARNING: \"" << text << "\" holds characters that Windows-1252 cannot hold; they became \"?\"."
                    << std::endl;
    return converted;
}

} // namespace

std::string HiveName(Hive hive) {
    return hive == Hive::Machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::optional<Request> ParseRequest(const std::vector<std::string>& arguments, Console& console, std::string& error) {
    if (arguments.empty()) {
        error = "a command is missing";
        return std::nullopt;
    }
    Request request;
    request.command = Upper(arguments[0]);
    const auto grammar = Grammars().find(request.command);
    if (grammar == Grammars().end()) {
        error = "unknown command \"" + arguments[0] + "\"";
        return std::nullopt;
    }
    if (arguments.size() < 2) {
        error = "the hive (HKLM or HKCU) is missing";
        return std::nullopt;
    }
    std::vector<std::string> words;
    const std::string& root = arguments[1];
    // For "HKLM\SOFTWARE\Tarvelmoor" the backslash is at 4, the hive is HKLM and
    // "SOFTWARE\Tarvelmoor" becomes the first word; without a backslash, npos makes substr take
    // the whole word.
    const size_t slash = root.find('\\');
    const auto hive = HiveOf(root.substr(0, slash));
    size_t first = 2;
    // An import without a hive word treats arguments[1] as the file, so the scan starts there.
    if (!hive && request.command == "IMPORT") {
        // As reg.exe: the file names the hive of each key.
        request.hiveGiven = false;
        first = 1;
    } else if (!hive) {
        error = "unknown hive \"" + root + "\": use HKLM, HKCU, HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER";
        return std::nullopt;
    } else {
        request.hive = *hive;
        if (slash != std::string::npos)
            words.push_back(root.substr(slash + 1));
    }

    for (size_t i = first; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // "/x", "-x" and "--x" are one switch.
        const size_t dashes = word.starts_with("--") ? 2 : 1;
        // "--utf8" becomes "/UTF8", "-ve" becomes "/VE" and "/s" becomes "/S"; a word no longer
        // than its dashes, such as "-", is kept as it is.
        const std::string option = word.size() <= dashes ? word : "/" + Upper(word.substr(dashes));
        const bool isSwitch =
            word.size() >= 2 && (word[0] == '-' || word[0] == '/') && (word[0] == '-' || Allowed(kAllSwitches, option));
        // An unknown "/..." is a path, as a file to export or import may well be.
        if (!isSwitch) {
            words.push_back(word);
            continue;
        }
        if (!Allowed(grammar->second, option)) {
            error = "switch " + word + " is not known to " + arguments[0];
            return std::nullopt;
        }
        // /S is the separator for add and recursion for query.
        const bool separatorGiven = option == "/S" && request.command == "ADD";
        const bool takesValue = option == "/V" || option == "/T" || option == "/D" || separatorGiven;
        if (takesValue && i + 1 >= arguments.size()) {
            error = "switch " + word + " needs a value";
            return std::nullopt;
        }
        const bool nameGiven = option == "/V" || option == "/VE" || option == "/VA";
        // A second name switch is refused, even when it repeats the first.
        if (nameGiven && (request.valueName || request.allValues)) {
            error = "only one of /v, /ve and /va may be given";
            return std::nullopt;
        }
        if (option == "/V")
            request.valueName = FromTerminal(arguments[++i], console);
        else if (option == "/VE")
            request.valueName = "";
        else if (option == "/VA")
            request.allValues = true;
        else if (option == "/T")
            request.type = Upper(arguments[++i]);
        else if (option == "/D")
            request.data = arguments[++i];
        else if (separatorGiven)
            request.separator = arguments[++i];
        else if (option == "/F")
            request.force = true;
        else if (option == "/S")
            request.recursive = true;
        else if (option == "/Y")
            request.overwriteFile = true;
        else if (option == "/UTF8")
            request.utf8 = true;
    }
    // The key may be left out only where the grammar allows (query of the whole hive).
    if (words.size() < grammar->second.minWords || words.size() > grammar->second.maxWords) {
        error = "wrong number of arguments for " + arguments[0];
        return std::nullopt;
    }
    if (request.command == "IMPORT") {
        // Import's grammar requires exactly one word, so words[0] always exists here.
        request.file = words[0];
        return request;
    }
    if (!words.empty())
        request.key = FromTerminal(words[0], console);
    if (request.command == "EXPORT")
        request.file = words[1];
    // The data and separator are converted only for text types, after every switch is known,
    // because /t may come after /d.
    if (request.data && IsTextType(request.type)) {
        request.data = FromTerminal(*request.data, console);
        request.separator = FromTerminal(request.separator, console);
    }
    return request;
}

} // namespace tavreg
