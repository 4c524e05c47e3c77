// Project directories, link files, the lock information file and the project queries on paths.
#include "ProjectPaths.h"

#include "AdminText.h"
#include "ProjectIndex.h"
#include "TavCor_UtilityUserInfo10/UtilityUserInfo.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/UserInterface.h"
#include "TavCor_FileAccess20/AdminLines.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetworkAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"

#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace store {

int HostProjectRoot(std::string_view host, std::string& root) {
    if (platform::EqualsNoCase(host, "localhost")) {
        root = lfinigC(kSlotLocalProjects);
        return root.empty() ? -6 : 0;
    }
    std::string sharePath;
    int result = get_data_path(host, sharePath);
    return result != 0 ? result : lfBuildNetPath(host, sharePath, root);
}

namespace {

// "n%.7u.prj" without a formatter: listings name every project of the administration.
constexpr size_t kNumberEntryLength = 12;
void WriteNumberEntry(char* out, uint32_t number) {
    // Seven digits, the callers' numbers: the eighth, in front, is a zero and becomes the "n" before
    // the word is stored, so that a reader of the word soon after gets it from one store.
    const uint64_t firstByte = std::endian::native == std::endian::little ? 0xFF : uint64_t{0xFF} << 56;
    const uint64_t n = std::endian::native == std::endian::little ? 'n' : uint64_t{'n'} << 56;
    const uint64_t word = (EightDigitText(number % 10000000) & ~firstByte) | n;
    std::memcpy(out, &word, sizeof word);
    std::memcpy(out + 8, ".prj", 4);
}

// Sixteen bytes of a name in a vector register. Signed: bytes from 0x80 on are below every range.
using NameBytes = int8_t __attribute__((vector_size(16)));

NameBytes SixteenBytesAt(const char* at) {
    NameBytes bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// Whether each of sixteen bytes is a letter, a digit, a blank, "-", "_" or one of "@[]^`{": never
// refused nor a dot. All sixteen are tested at once, without a processor-specific instruction.
bool AreSafeNameBytes(NameBytes bytes) {
    auto within = [&bytes](int8_t low, int8_t high) { return (bytes >= low) & (bytes <= high); };
    const NameBytes safe = within('0', '9') | within('@', '[') | within(']', '{') | (bytes == ' ') | (bytes == '-');
    uint64_t halves[2];
    std::memcpy(halves, &safe, sizeof halves);
    return (halves[0] & halves[1]) == ~uint64_t{0};
}

// Whether a name holds no refused byte and no "..": byte by byte, and only a name with a dot is
// searched for "..". Apart from the fast test of IsValidTrimmedName, whose callers stay light.
[[gnu::noinline]] bool HasOnlyAllowedBytes(std::string_view name) {
    enum : uint8_t { kRefused = 1, kDot = 2 };
    static constexpr std::array<uint8_t, 256> kKinds = [] {
        std::array<uint8_t, 256> kinds{};
        for (int c = 0; c < 0x20; ++c)
            kinds[static_cast<size_t>(c)] = kRefused;
        for (unsigned char c : std::string_view("\\/:*?\"<>|\x7F"))
            kinds[c] = kRefused;
        kinds['.'] = kDot;
        return kinds;
    }();
    uint8_t kinds = 0;
    for (unsigned char c : name)
        kinds |= kKinds[c];
    return !(kinds & kRefused) && (!(kinds & kDot) || name.find("..") == std::string_view::npos);
}

// Whether a name of at least eight bytes is made of safe bytes only, as nearly every name is; false says
// that its bytes need a closer look. Sixteen at a time.
[[gnu::always_inline]] inline bool HasOnlySafeBytes(std::string_view name) {
    const char* data = name.data();
    const size_t size = name.size();
    if (size >= 16) {
        bool safe = AreSafeNameBytes(SixteenBytesAt(data + size - 16));
        for (size_t at = 0; safe && at + 16 < size; at += 16)
            safe = AreSafeNameBytes(SixteenBytesAt(data + at));
        return safe;
    }
    if (size < 8)
        return false;
    // The first and the last eight bytes, overlapping: every byte of the name. Put together in a
    // register: a store of two words read back as one would wait for both.
    using NameWords = uint64_t __attribute__((vector_size(16)));
    uint64_t first, last;
    std::memcpy(&first, data, sizeof first);
    std::memcpy(&last, data + size - 8, sizeof last);
    return AreSafeNameBytes(reinterpret_cast<NameBytes>(NameWords{first, last}));
}

// Whether a name without trailing blanks has the length and first character a project's name may have.
bool HasNameShape(std::string_view trimmed) {
    return !trimmed.empty() && trimmed.size() <= kProjectNameLength && trimmed[0] != ' ' && trimmed[0] != '#';
}

// IsValidProjectName of a name without trailing blanks. Listings test every name: most are runs of
// safe bytes, tested sixteen at a time; any other is read byte by byte.
bool IsValidTrimmedName(std::string_view trimmed) {
    return HasNameShape(trimmed) && (HasOnlySafeBytes(trimmed) || HasOnlyAllowedBytes(trimmed));
}

// EntryNameOfTrimmed for every record: apart from the usual one, so that the code of that one calls
// nothing and keeps nothing on the stack.
[[gnu::noinline]] std::string_view EntryNameOfAnyRecord(std::string_view trimmed, uint32_t number, uint8_t status,
                                                        EntryBuffer& buffer) {
    const bool byName = status & kFlagByName;
    if (!IsValidTrimmedName(trimmed) || number > kMaxProjectNumber || (number == 0 && !byName) ||
        (byName && LooksLikeNumberName(trimmed)))
        return {};
    if (!byName) {
        WriteNumberEntry(buffer.data(), number);
        return {buffer.data(), kNumberEntryLength};
    }
    // A valid name has at most 50 characters.
    std::memcpy(buffer.data(), trimmed.data(), trimmed.size());
    std::memcpy(buffer.data() + trimmed.size(), ".prj", 4);
    return {buffer.data(), trimmed.size() + 4};
}

} // namespace

std::string EntryName(const PRJ& record) {
    if (record.status() & kFlagByName)
        return TrimProjectName(record.name) + ".prj";
    std::string name(kNumberEntryLength, ' ');
    WriteNumberEntry(name.data(), record.number % 10000000);
    return name;
}

std::string_view EntryNameOf(std::string_view name, uint32_t number, uint8_t status, EntryBuffer& buffer) {
    return EntryNameOfTrimmed(TrimmedProjectName(name), number, status, buffer);
}

std::string_view EntryNameOfTrimmed(std::string_view trimmed, uint32_t number, uint8_t status, EntryBuffer& buffer) {
    // The usual record: named by a number it may have, its name of safe bytes only.
    if (!(status & kFlagByName) && number - 1 < kMaxProjectNumber && HasNameShape(trimmed) && HasOnlySafeBytes(trimmed))
        [[likely]] {
        WriteNumberEntry(buffer.data(), number);
        return {buffer.data(), kNumberEntryLength};
    }
    return EntryNameOfAnyRecord(trimmed, number, status, buffer);
}

bool IsValidProjectName(std::string_view name) {
    return IsValidTrimmedName(TrimmedProjectName(name));
}

namespace {

/// The real native path of a product path; empty when it cannot be resolved.
std::string RealPath(std::string_view productPath) {
    char resolved[PATH_MAX];
    return realpath(platform::ToNativePath(productPath).c_str(), resolved) ? std::string(resolved) : std::string();
}

bool HasParentComponent(std::string_view path) {
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

/// True when `directory` is `protectedPath` or one of its ancestors.
bool Contains(const std::string& directory, const std::string& protectedPath) {
    return !protectedPath.empty() &&
           (protectedPath == directory || directory == "/" ||
            (protectedPath.size() > directory.size() && protectedPath.compare(0, directory.size(), directory) == 0 &&
             protectedPath[directory.size()] == '/'));
}

} // namespace

bool IsAllowedLinkTarget(std::string_view target) {
    if (HasParentComponent(target))
        return false;
    const std::string real = RealPath(target);
    const std::string uncRoot = RealPath(platform::UncRoot());
    if (real.empty() || uncRoot.empty() || real.size() <= uncRoot.size() + 1 ||
        real.compare(0, uncRoot.size() + 1, uncRoot + "/") != 0)
        return false;
    std::vector<std::string> guarded = {RealPath(lfinigC(kSlotAdministration)), RealPath(lfinigC(kSlotLocalProjects))};
    std::vector<std::string> hosts;
    if (get_host_list(hosts) == 0) {
        for (const std::string& host : hosts) {
            std::string root;
            if (HostProjectRoot(host, root) == 0)
                guarded.push_back(RealPath(root));
        }
    }
    const std::string parent = real.substr(0, real.rfind('/'));
    for (const std::string& path : guarded)
        if (Contains(real, path) || parent == path) // an entry of a host's projects is another project
            return false;
    return true;
}

bool LooksLikeNumberName(std::string_view name) {
    const std::string_view trimmed = TrimmedProjectName(name);
    return trimmed.size() == 8 && (trimmed[0] == 'n' || trimmed[0] == 'N') &&
           trimmed.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

} // namespace store

namespace {

bool HasEntry(const PRJ& record) {
    store::EntryBuffer entry;
    return !store::EntryNameOf(record.name, record.number, record.status(), entry).empty();
}

} // namespace

int make_prj_dir(const PRJ& record, std::string& path) {
    if (!HasEntry(record))
        return -8;
    std::string root;
    int result = store::HostProjectRoot(record.host, root);
    if (result != 0)
        return result;
    return make_prj_dir_in(record, root, path);
}

int get_prj_root(std::string_view host, std::string& root) {
    return store::HostProjectRoot(host, root);
}

int make_prj_dir_in(const PRJ& record, std::string_view projectRoot, std::string& path) {
    store::EntryBuffer buffer;
    const std::string_view entry = store::EntryNameOf(record.name, record.number, record.status(), buffer);
    if (entry.empty())
        return -8;
    path.assign(projectRoot).append(entry);
    return 0;
}

int build_prj_dir(const PRJ& record, std::string& path) {
    std::string entry;
    int result = make_prj_dir(record, entry);
    if (result != 0)
        return result;
    if (platform::IsSymbolicLink(entry))
        return -6; // a symbolic link standing in a host's "prj" is no project
    if (!(record.status() & kFlagLink)) {
        path = entry;
        return 0;
    }
    std::string target;
    result = resolve_prj_link(entry, target);
    if (result == 1) { // the link became a directory
        path = entry;
        return 0;
    }
    if (result != 0)
        return -6;
    path = target;
    return 0;
}

int resolve_prj_link(std::string_view linkPath, std::string& directory) {
    std::string link(linkPath);
    lfslash_cut(link);
    if (platform::IsSymbolicLink(link))
        return -1; // a symbolic link standing in a host's "prj" is no project
    uint32_t attributes = platform::GetFileAttributes(link);
    if (attributes == platform::kInvalidAttributes)
        return -1;
    if (attributes & platform::kAttributeDirectory)
        return 1;
    auto text = store::ReadTextFile(link);
    if (!text)
        return -1;
    std::vector<std::string_view> lines = AdminFileLines(*text);
    std::string target = lines.empty() ? std::string() : std::string(lines[0]);
    lfslash_cut(target);
    bool plausible = !target.empty() && target.size() < 260 &&
                     (platform::IsUncPath(target) || target[0] == '/' || target[0] == '\\');
    if (!plausible)
        return -2;
    // A target that would put the administration, a host's projects or anything outside the network's
    // shares in a project's place is never reached through the link.
    if (platform::DirectoryExists(target) && !store::IsAllowedLinkTarget(target))
        return -1;
    if (platform::DirectoryExists(target)) {
        directory = target;
        return 0;
    }
    return platform::DirectoryExists(platform::ParentOf(target)) ? -2 : -1;
}

int ltbispC(std::string_view name) {
    return !name.empty() && name[0] == '~' ? 1 : 0;
}

int ltpdirC(int slot, std::string_view name, std::string& directory) {
    int result = -8;
    PRJ record;
    if (store::IsValidProjectName(name)) {
        result = store::FindByName(slot, name, record);
        if (result == 0)
            result = build_prj_dir(record, directory);
    }
    if (result != 0 && Msg2usr_State()) {
        platform::MessageBoxRequest box;
        box.text = "Project <" + TrimProjectName(name) + ">: no directory (" + std::to_string(result) + ")";
        box.caption = "TavCor_FileAccess20";
        box.icon = platform::Icon::Warning;
        platform::userInterface().messageBox(box);
    }
    return result;
}

int get_lock_info_file(uint32_t number, std::string& path) {
    PRJ record;
    std::string directory;
    int result = store::FindByNumber(kSlotAdministration, number, record);
    if (result == 0)
        result = build_prj_dir(record, directory);
    if (result == 0)
        path = platform::JoinPath(directory, "prjlock.inf");
    return result;
}

int IsHostCheckedOut(std::string_view host) {
    return !host.empty() && lftypeC(kSlotAdministration, std::string(host) + ".out") == 0 ? 1 : 0;
}

int DisplayCheckoutInfo(std::string_view hostOrProjectPath) {
    std::string name(platform::NameOf(hostOrProjectPath));
    if (name.empty() || name == hostOrProjectPath) {
        name = std::string(hostOrProjectPath) + ".out";
    } else {
        size_t dot = name.rfind('.');
        name = name.substr(0, dot) + ".out";
    }
    auto text = store::ReadAdministrationText(name);
    if (!text)
        return -2;
    platform::MessageBoxRequest box;
    box.text = *text;
    box.caption = name;
    box.icon = platform::Icon::Information;
    box.foreground = true;
    platform::userInterface().messageBox(box);
    return 0;
}
