// Reading user.cfg and data.cfg into the user/host table, and the directories derived from it.
#include "veskadel/src/UserHostTable.h"

#include "veskadel/src/TextLines.h"
#include "veskadel/src/TraceLog.h"

#include <algorithm>

namespace veskadel {

namespace {

// The read loop stops at the first data.cfg line longer than this and reports success, so no line
// after it is read.
constexpr std::size_t kLongestDataCfgLine = 255;

// Used to step over the whole run of blanks and tabs that follows a data.cfg host.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Drops only leading and trailing backslashes and keeps inner ones: "\\srv\" gives "srv" and
// "\a\b\" gives "a\b". Text made only of backslashes, or empty text, gives an empty string.
std::string StripBackslashes(std::string_view text) {
    const std::size_t first = text.find_first_not_of('\\');
    if (first == std::string_view::npos)
        return {};
    // The last non-backslash exists here because a first one was found, so the length is never
    // negative.
    return std::string(text.substr(first, text.find_last_not_of('\\') - first + 1));
}

/// Appends a user unless the name or host is empty (1) or the name is already there (2).
int PushUser(const std::string& name, const std::string& host, UserHostTable& table) {
    if (name.empty() || host.empty())
        return 1;
    // Names are compared exactly and case-sensitively, so the first user.cfg line for a name wins.
    if (std::any_of(table.begin(), table.end(), [&name](const UhsEntry& entry) { return entry.name == name; }))
        return 2;
    // The share stays empty until a data.cfg line for this host sets it.
    table.push_back({name, host, {}});
    return 0;
}

std::string DirectoryBelowShare(const UhsEntry& entry, std::string_view tail) {
    return "\\\\" + StripBackslashes(entry.host) + "\\" + StripBackslashes(entry.share) + "\\" + std::string(tail);
}

} // namespace

int parseNameHostInUserCfgLineOrReturnEmptyStrings(std::string_view line, std::string& name, std::string& host) {
    Trace("Entering parseNameHostInUserCfgLineOrReturnEmptyStrings: %.*s\n", static_cast<int>(line.size()),
          line.data());
    // Both outputs are cleared first, so every failing return leaves them empty.
    name.clear();
    host.clear();
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) {
        const int result = first == std::string_view::npos ? -1 : -2;
        Trace("Processing parseNameHostInUserCfgLineOrReturnEmptyStrings: %d\n", result);
        return result;
    }
    // For "anna:srv1:x" the name is "anna" and the host is "srv1". Text after the second colon is
    // ignored. ":srv1:" returns 0 with an empty name, which PushUser then rejects.
    name = line.substr(0, first);
    host = line.substr(first + 1, second - first - 1);
    Trace("Leaving parseNameHostInUserCfgLineOrReturnEmptyStrings: %s,%s\n", name.c_str(), host.c_str());
    return 0;
}

int parseHostShareInDataCfgLineOrReturnEmptyStrings(std::string_view line, std::string& host, std::string& share) {
    // Everything from the first zero byte on is excluded from host and share, but the blank scan
    // below still runs over the whole line.
    const std::string_view text = line.substr(0, line.find('\0'));
    Trace("Entering parseHostShareInDataCfgLineOrReturnEmptyStrings:%.*s\n", static_cast<int>(text.size()),
          text.data());
    host.clear();
    share.clear();
    // A line starting with a blank gives a = 0 and an empty host.
    const std::size_t a = text.find_first_of(" \t");
    if (a == std::string_view::npos) {
        Trace("Leaving parseHostShareInDataCfgLineOrReturnEmptyStrings:-1\n");
        return -1;
    }
    const auto after = std::find_if_not(line.begin() + static_cast<std::ptrdiff_t>(a), line.end(), IsBlank);
    if (after == line.end()) {
        Trace("Leaving parseHostShareInDataCfgLineOrReturnEmptyStrings:-2\n");
        return -2;
    }
    // b is the position of the first character after the blanks. It is measured in `line`, which
    // is why it is checked against the shorter `text`.
    const std::size_t b = static_cast<std::size_t>(after - line.begin());
    if (b >= text.size()) {
        Trace("Leaving parseHostShareInDataCfgLineOrReturnEmptyStrings:-3\n");
        return -3;
    }
    host = text.substr(0, a);
    // The character at b is not copied into the share. For "srv1  \data": a = 4, b = 6 (the
    // backslash), host "srv1", share "data".
    share = text.substr(b + 1);
    Trace("Leaving parseHostShareInDataCfgLineOrReturnEmptyStrings:%s,%s\n", host.c_str(), share.c_str());
    return 0;
}

void updateHostPathOrChangeNothing(std::string_view host, std::string_view share, UserHostTable& table) {
    Trace("Entering updateHostPathOrChangeNothing:%.*s,%.*s,%lx\n", static_cast<int>(host.size()), host.data(),
          static_cast<int>(share.size()), share.data(), TraceHandle(&table));
    bool matched = false;
    // Every entry with this exact host gets the share, so a later data.cfg line for the same host
    // overwrites an earlier one. An empty host matches nothing.
    for (UhsEntry& entry : table) {
        if (!entry.host.empty() && entry.host == host) {
            entry.share = share;
            matched = true;
            Trace("Processing updateHostPathOrChangeNothing:Entry changed.\n");
        }
    }
    if (!matched) {
        // The appended entry has a non-empty host unless the host is empty, so a later line for
        // the same host updates it instead of adding another.
        table.push_back({{}, std::string(host), std::string(share)});
        Trace("Processing updateHostPathOrChangeNothing:Entry added %d\n", static_cast<int>(table.size()));
    }
}

int readFilenameText_parseUserCfgLines_pushUser__OrDoNothing(std::string_view root, UserHostTable& table) {
    // `root` must end with a backslash, since the file name is appended directly.
    const std::string path = std::string(root) + "net\\user.cfg";
    Trace("Entering readFilenameText_parseUserCfgLines_pushUser__OrDoNothing: %s,%lx\n", path.c_str(),
          TraceHandle(&table));
    TextLines lines(path);
    if (!lines.isOpen()) {
        Trace("Leaving readFilenameText_parseUserCfgLines_pushUser__OrDoNothing: no file\n");
        return -1;
    }
    std::string line;
    std::string name;
    std::string host;
    while (lines.next(line)) {
        // Lines that do not split, and users that PushUser rejects, are skipped silently. The
        // result is still 0.
        if (parseNameHostInUserCfgLineOrReturnEmptyStrings(line, name, host) == 0)
            PushUser(name, host, table);
    }
    Trace("Leaving readFilenameText_parseUserCfgLines_pushUser__OrDoNothing: all done\n");
    return 0;
}

// Shares reach only entries already in the table, so user.cfg must be read first for its users to
// get their shares.
int readFilenameText_parseDataCfgLines_updateHost__OrDoNothing(std::string_view root, UserHostTable& table) {
    const std::string path = std::string(root) + "net\\data.cfg";
    Trace("Entering readFilenameText_parseDataCfgLines_updateHost__OrDoNothing: %s,%lx\n", path.c_str(),
          TraceHandle(&table));
    TextLines lines(path);
    if (!lines.isOpen()) {
        Trace("Leaving readFilenameText_parseDataCfgLines_updateHost__OrDoNothing: no file\n");
        return -1;
    }
    std::string line;
    std::string host;
    std::string share;
    while (lines.next(line) && line.size() <= kLongestDataCfgLine) {
        Trace("Processing readFilenameText_parseDataCfgLines_updateHost__OrDoNothing: %s\n", line.c_str());
        const int parsed = parseHostShareInDataCfgLineOrReturnEmptyStrings(line, host, share);
        // -1, -2 and -3 become -11, -12 and -13. Entries updated by earlier lines stay in the
        // table.
        if (parsed < 0)
            return parsed - 10;
        updateHostPathOrChangeNothing(host, share, table);
    }
    Trace("Leaving readFilenameText_parseDataCfgLines_updateHost__OrDoNothing:Size %d\n",
          static_cast<int>(table.size()));
    return 0;
}

bool StaysBelow(std::string_view path) {
    // Using <= also checks the component after a trailing separator. That component is empty and
    // allowed, and the loop ends once start passes the size. "a\..\b" fails on "..", while "..."
    // and an empty path pass.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view component = path.substr(start, end - start);
        if (component == ".." || component == ".")
            return false;
        start = end + 1;
    }
    return true;
}

std::string buildUserPathFromUhs(const UhsEntry& entry) {
    Trace("Processing buildUserPathFromUhs: %lx,U:%s,H:%s,S:%s\n", TraceHandle(&entry), entry.name.c_str(),
          entry.host.c_str(), entry.share.c_str());
    // The user name is inserted without stripping.
    return DirectoryBelowShare(entry, "usr\\" + entry.name + "\\");
}

std::string ProjectRootOfHost(const UhsEntry& entry) {
    // The entry's name plays no part in the path.
    return DirectoryBelowShare(entry, "prj\\");
}

} // namespace veskadel
