// Path classification: extensions compare without regard to case; numbered files are "tb" or "pb"
// (either case) with six digits and exactly ".000".
#include "ObjectPath.h"

#include "PathSlots.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"

#include <cctype>
#include <vector>

namespace tavinf {

namespace {

bool IsAbsolute(std::string_view path) {
    // Only a leading '/' or a leading pair of backslashes counts as absolute; any other path,
    // including one with a drive letter, is joined to the working directory.
    return path.starts_with('/') || path.starts_with("\\\\");
}

// The stem must be exactly 8 characters: the letter and 'b' compared after lowering, then six
// ASCII digits, so "TB000123" matches 't' but "tb12345" does not.
bool IsNumberedName(std::string_view stem, char letter) {
    if (stem.size() != 8 || platform::LowerCp1252(uint8_t(stem[0])) != letter ||
        platform::LowerCp1252(uint8_t(stem[1])) != 'b')
        return false;
    for (size_t i = 2; i < 8; ++i)
        if (!std::isdigit(uint8_t(stem[i])))
            return false;
    return true;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

/// "." and ".." taken out without asking the disk, as the original's absolute-path call does: ".."
/// drops the component before it and never climbs above the root ("/" or "\\HOST\share"). Empty
/// components go too; a trailing separator stays.
std::string WithoutDotComponents(std::string_view absolute) {
    const bool unc = platform::IsUncPath(absolute);
    const char separator = unc ? '\\' : '/';
    std::vector<std::string_view> components;
    size_t rootComponents = 0;
    // Running to start == size also handles the text after the last separator, and an empty
    // trailing piece is simply skipped.
    for (size_t start = 0; start <= absolute.size();) {
        size_t end = start;
        while (end < absolute.size() && !IsSeparator(absolute[end]))
            ++end;
        const std::string_view component = absolute.substr(start, end - start);
        if (component == "..") {
            // A ".." that would reach into the root is ignored, so "/a/../../b" becomes "/b".
            if (components.size() > rootComponents)
                components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
            // In a UNC path the first two components become the root, so "\\h\s\..\x" keeps h and
            // s and gives "\\h\s\x".
            if (unc && components.size() <= 2)
                rootComponents = components.size();
        }
        start = end + 1;
    }
    // A path that is not UNC is rebuilt with '/' only, so any backslashes in it become slashes.
    std::string result = unc ? "\\\\" : "/";
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            result += separator;
        result += components[i];
    }
    // The trailing separator is added only when something follows the root, so "/" stays "/" and
    // does not become "//".
    if (!components.empty() && IsSeparator(absolute.back()))
        result += separator;
    return result;
}

} // namespace

std::optional<std::string> MakeAbsolute(std::string_view path) {
    const std::string joined =
        IsAbsolute(path) ? std::string(path) : platform::JoinPath(platform::WorkingDirectory(), path);
    std::string absolute = WithoutDotComponents(joined);
    // The limit applies after the dot components are taken out, so "/a/../b" is measured as "/b";
    // exactly 260 characters is still accepted.
    if (absolute.size() > kMaxObjectPath)
        return std::nullopt;
    return absolute;
}

// The extension runs from the last dot, so "x.tar.NDW" is a drawing, a name without a dot gives -1
// and "x." gives -1.
int KindOfFileName(std::string_view fileName) {
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos)
        return -1;
    const std::string_view extension = fileName.substr(dot);
    if (platform::EqualsNoCase(extension, ".ndw"))
        return kKindDrawing;
    if (platform::EqualsNoCase(extension, ".npl"))
        return kKindPlan;
    if (platform::EqualsNoCase(extension, ".nas"))
        return kKindAssistant;
    // ".000" is compared exactly, and only then is the stem checked for the numbered forms.
    if (extension != ".000")
        return -1;
    const std::string_view stem = fileName.substr(0, dot);
    if (IsNumberedName(stem, 't'))
        return kKindNumberedDrawing;
    if (IsNumberedName(stem, 'p'))
        return kKindNumberedPlan;
    return -1;
}

std::optional<ObjectPath> ClassifyObjectPath(const char* path) {
    if (!path || !*path)
        return std::nullopt;
    const std::optional<std::string> absolute = MakeAbsolute(path);
    if (!absolute || !platform::FileExists(*absolute))
        return std::nullopt;
    // The split is at the last separator of either kind, so the directory keeps its trailing
    // separator.
    const size_t cut = absolute->find_last_of("\\/");
    if (cut == std::string::npos)
        return std::nullopt;
    ObjectPath object;
    object.directory = absolute->substr(0, cut + 1);
    object.fileName = absolute->substr(cut + 1);
    // Names of 1 to kMaxSlotName characters and directories up to kMaxSlotDirectory are accepted,
    // which keeps the parts usable as slot 1 and a slot name when the file is opened.
    if (object.directory.size() > size_t(kMaxSlotDirectory) || object.fileName.empty() ||
        object.fileName.size() > size_t(kMaxSlotName))
        return std::nullopt;
    object.kind = KindOfFileName(object.fileName);
    if (object.kind < 0)
        return std::nullopt;
    return object;
}

bool IsDrawingFamily(int kind) {
    // Assistant files count as drawing family, so they are read with the drawing layouts.
    return kind == kKindDrawing || kind == kKindNumberedDrawing || kind == kKindAssistant;
}

} // namespace tavinf
