// The rules that turn the version record, the command line and two registry values into the
// registry base string.
#include "TavCor_Reg10/src/RegBase.h"

#include "TavCor_Reg10/src/Scan.h"
#include "TavCor_Reg10/src/SplitCommandLine.h"
#include "platform/Encoding.h"

namespace tavcor {

namespace {

struct Release {
    uint32_t major = 0;
    uint32_t minor = 0;
};

/// A release with the suffix that follows "Corvane".
struct CorvaneChoice {
    Release release;
    std::string suffix;
};

// The release of a project-management program started without arguments and without a RegBase.
constexpr Release kDefaultRelease{16, 0};
// Releases below this year number (except the 99 line) belong to the "Corvane FT" product line.
constexpr uint32_t kFirstYearRelease = 2003;
constexpr uint32_t kReleaseNinetyNine = 99;

bool IsProjectManagementProgram(const ResInfo& info) {
    if (!info.internalName || info.internalName->empty() || (*info.internalName)[0] != 'S')
        return false;
    return platform::EqualsNoCase(*info.internalName, "Solvendar") ||
           platform::EqualsNoCase(*info.internalName, "SkellunSolvendar");
}

bool IsSwitch(const std::string& word) {
    return !word.empty() && (word[0] == '-' || word[0] == '/');
}

std::string FormatRelease(uint32_t major, uint32_t minor) {
    return std::to_string(static_cast<int32_t>(major)) + "." + std::to_string(static_cast<int32_t>(minor));
}

/// "%u.%u": both numbers or nothing.
std::optional<Release> ScanCommandLineRelease(const std::string& word) {
    ScanCursor cursor{word};
    auto major = ScanUnsigned(cursor);
    if (!major || !ScanLiteral(cursor, '.'))
        return std::nullopt;
    auto minor = ScanUnsigned(cursor);
    if (!minor)
        return std::nullopt;
    return Release{*major, *minor};
}

/// The release and suffix given by the arguments; nothing when the registry must decide.
std::optional<CorvaneChoice> ChoiceFromWords(const std::vector<std::string>& words, const ResInfo& info) {
    if (words.empty())
        return std::nullopt;
    if (words.size() == 1) {
        if (info.regBase)
            return std::nullopt;
        return CorvaneChoice{kDefaultRelease, ""};
    }
    auto release = IsSwitch(words[1]) ? std::nullopt : ScanCommandLineRelease(words[1]);
    if (!release)
        return std::nullopt;
    if (words.size() == 2 || IsSwitch(words[2]))
        return CorvaneChoice{*release, ""};
    if (words[2].size() > kMaxSuffixLength)
        return std::nullopt;
    ScanCursor cursor{words[2]};
    auto suffix = ScanWord(cursor);
    if (!suffix)
        return std::nullopt;
    return CorvaneChoice{*release, std::string(*suffix)};
}

/// "VersCorvaneProvider" as "%d.%d %s", the user's value first; nothing when it does not decide.
std::optional<CorvaneChoice> ChoiceFromRegistry(const RegBaseSources& sources) {
    auto data = sources.readValue(platform::Hive::User, "VersCorvaneProvider");
    if (!data)
        data = sources.readValue(platform::Hive::Machine, "VersCorvaneProvider");
    if (!data)
        return std::nullopt;
    ScanCursor cursor{*data};
    auto major = ScanSigned(cursor);
    if (!major || !ScanLiteral(cursor, '.'))
        return std::nullopt;
    auto minor = ScanSigned(cursor);
    if (!minor)
        return std::nullopt;
    CorvaneChoice choice{{static_cast<uint32_t>(*major), static_cast<uint32_t>(*minor)}, ""};
    if (auto suffix = ScanWord(cursor)) {
        // An over-long suffix would not fit; like an over-long argument, the value then does not decide.
        if (suffix->size() > kMaxSuffixLength)
            return std::nullopt;
        choice.suffix = *suffix;
    }
    return choice;
}

ComposedRegBase ComposeCorvane(const CorvaneChoice& choice) {
    const Release& release = choice.release;
    std::string suffix = choice.suffix;
    if (release.major < kFirstYearRelease && release.major != kReleaseNinetyNine)
        suffix = " FT";
    return {"Software\\Tarvelmoor\\Corvane" + suffix + "\\" + FormatRelease(release.major, release.minor),
            std::pair{release.major, release.minor}};
}

/// "VersRegBase" below the machine hive: "<base>\<major>.<minor>".
std::optional<ComposedRegBase> ComposeFromVersRegBase(const RegBaseSources& sources) {
    auto data = sources.readValue(platform::Hive::Machine, "VersRegBase");
    if (!data)
        return std::nullopt;
    size_t lastBackslash = data->rfind('\\');
    if (lastBackslash == std::string::npos)
        return std::nullopt;
    ScanCursor cursor{std::string_view(*data).substr(lastBackslash + 1)};
    auto major = ScanSigned(cursor);
    if (!major || !ScanLiteral(cursor, '.'))
        return std::nullopt;
    auto minor = ScanSigned(cursor);
    if (!minor)
        return std::nullopt;
    auto majorBits = static_cast<uint32_t>(*major);
    auto minorBits = static_cast<uint32_t>(*minor);
    return ComposedRegBase{"Software\\" + data->substr(0, lastBackslash) + "\\" + FormatRelease(majorBits, minorBits),
                           std::pair{majorBits, minorBits}};
}

} // namespace

std::optional<ComposedRegBase> ComposeRegBase(const ResInfo& info, const RegBaseSources& sources) {
    if (IsProjectManagementProgram(info)) {
        auto commandLine = sources.commandLine();
        if (!commandLine)
            return std::nullopt;
        auto words = SplitCommandLine(commandLine->c_str());
        auto choice = ChoiceFromWords(*words, info);
        if (!choice)
            choice = ChoiceFromRegistry(sources);
        if (choice)
            return ComposeCorvane(*choice);
    }
    if (info.regBase)
        return ComposedRegBase{"Software\\" + *info.regBase + "\\" + FormatRelease(info.major, info.minor),
                               std::nullopt};
    return ComposeFromVersRegBase(sources);
}

std::optional<std::string> ReadNamingValue(platform::Hive hive, std::string_view valueName) {
    auto value = platform::SettingsStore::instance().get(hive, kNamingSettingsKey, valueName);
    if (!value)
        return std::nullopt;
    const std::string data = value->rawData();
    if (data.size() > kNamingValueBuffer)
        return std::nullopt;
    return data.substr(0, data.find('\0'));
}

} // namespace tavcor
