// project.inf and project.uid inside a project directory, and the installation's net.id.
#include "ProjectInfoFiles.h"

#include "AdminText.h"
#include "platform/ProductPath.h"
#include "TavCor_FileAccess20/AdminLines.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetIdentity.h"

#include <charconv>
#include <cstdio>
#include <random>

namespace {

constexpr const char* kInfoFile = "project.inf";
// Nine characters long, which is why ParseId checks the first 9 bytes and expects a 17-byte line
// (9 plus 8 hex digits).
constexpr const char* kIdPrefix = "TavNetID=";

// The prefix followed by the id as eight zero-padded lowercase hex digits; for example, 0x1A2B
// gives "TavNetID=00001a2b".
std::string IdText(uint32_t id) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%08x", kIdPrefix, id);
    return text;
}

// Accepts exactly the shape IdText writes; the end check means no character may follow the eight
// hex digits.
bool ParseId(std::string_view line, uint32_t& id) {
    if (line.substr(0, 9) != kIdPrefix || line.size() != 17)
        return false;
    auto [ptr, ec] = std::from_chars(line.data() + 9, line.data() + line.size(), id, 16);
    return ec == std::errc() && ptr == line.data() + line.size();
}

// Callers treat an empty result as a slot without a directory.
std::string SlotDirectory(int slot) {
    std::string directory = lfinigC(slot);
    lfslash_cut(directory);
    return directory;
}

} // namespace

namespace store {

bool WriteProjectInfo(const std::string& directory, const PRJ& record, uint32_t id) {
    // Integer division, so 10 members give 2 containers; the same count goes on line two so that
    // ReadProjectInfo parses the record line with it.
    int containers = static_cast<int>(record.members.size() / 4);
    std::string text =
        IdText(id) + "\n" + std::to_string(containers) + "\n" + FormatRecordLine(record, containers) + "\n";
    // Three lines: the id, the container count, and the record line.
    return ReplaceTextFile(platform::JoinPath(directory, kInfoFile), text, false);
}

int ReadProjectInfo(const std::string& directory, PRJ& record, uint32_t& id) {
    auto text = ReadTextFile(platform::JoinPath(directory, kInfoFile));
    if (!text)
        return -2;
    std::vector<std::string_view> lines = AdminFileLines(*text);
    int containers = -1;
    if (lines.size() < 3 || !ParseId(lines[0], id))
        return -1;
    // A count outside 0..kMaxUserContainers makes the file unreadable (-1), just like a bad id
    // line.
    auto [ptr, ec] = std::from_chars(lines[1].data(), lines[1].data() + lines[1].size(), containers);
    if (ec != std::errc() || containers < 0 || containers > kMaxUserContainers)
        return -1;
    // The record line may be longer than the 255 characters of an administration line.
    size_t start = text->find('\n', text->find('\n') + 1) + 1;
    // Starts just past the second newline, at the record line, and is cut at the next newline.
    std::string_view line = std::string_view(*text).substr(start);
    line = line.substr(0, line.find('\n'));
    auto parsed = ParseRecordLine(line, containers);
    if (!parsed)
        return -1;
    record = *parsed;
    return 0;
}

bool WriteNewProjectUid(const std::string& directory) {
    std::random_device random;
    uint8_t bytes[16];
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    // Sets the version nibble to 4 and, on the next line, the variant bits to binary 10.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    char text[40];
    // 36 characters plus the newline and the terminator fit the 40-byte buffer.
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x\n", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return ReplaceTextFile(platform::JoinPath(directory, "project.uid"), text, false);
}

} // namespace store

// 0 stands for no id: a missing file, an empty file, or a malformed first line.
uint32_t get_PRJTavNetID() {
    auto text = store::ReadAdministrationText("net.id");
    uint32_t id = 0;
    if (!text)
        return 0;
    std::vector<std::string_view> lines = AdminFileLines(*text);
    return !lines.empty() && ParseId(lines[0], id) ? id : 0;
}

uint32_t NetID_Make() {
    std::random_device random;
    uint32_t id = 0;
    // Drawn again until nonzero, because 0 means no id and NetID_Save refuses it.
    while (id == 0)
        id = random();
    return id;
}

int NetID_Save(uint32_t id) {
    std::string path;
    if (id == 0 || lffnamC(kSlotAdministration, "net.id", path) != 0)
        return -1;
    return store::ReplaceTextFile(path, IdText(id) + "\n") ? 0 : -1;
}

int NetID_ReadPrjInfo(int slot, PRJ& record, uint32_t& id) {
    std::string directory = SlotDirectory(slot);
    // -1 when the slot has no directory; otherwise ReadProjectInfo's 0, -2 or -1.
    return directory.empty() ? -1 : store::ReadProjectInfo(directory, record, id);
}

int NetID_WritePrjInfo(int slot, const PRJ& record, uint32_t id) {
    std::string directory = SlotDirectory(slot);
    return !directory.empty() && store::WriteProjectInfo(directory, record, id) ? 0 : -1;
}
