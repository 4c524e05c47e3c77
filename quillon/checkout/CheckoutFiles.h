// The check-out information files in the network administration directory: a host variant (who took
// a host's projects away) and a project variant (who locked one project), their names, their exact
// contents, the writers and the reader of their items.
//
// Both are Windows-1252 text with lines ended by one line feed, hidden and read-only once written.
// Host file:    header, "[Computername]", "[Location]", "[Projects]" ("\"name\" -- path" lines),
//               "[Date]", "[User]", "[Host]", "[Comment]".
// Project file: header, "[Filename]", "[Project]", "[Location]", "[Date]", "[User]", "[Host]",
//               "[Comment]".
// The comment may hold several lines and is always the last item.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// One project of a check-out: its host, its name and its directory.
struct CheckoutEntry {
    std::string host;
    std::string projectName;
    std::string projectPath;
};

/// Everything a host check-out file records (Windows-1252 texts).
struct HostCheckoutRecord {
    std::string host;   ///< the checked-out host
    std::string domain; ///< "[Location]"
    std::vector<CheckoutEntry> projects;
    std::string date;
    std::string account;
    std::string computer; ///< this workstation
    std::string comment;
};

/// Everything a project check-out file records (Windows-1252 texts).
struct ProjectCheckoutRecord {
    std::string filePath; ///< the full path of the file itself
    std::string projectName;
    std::string projectPath;
    std::string date;
    std::string account;
    std::string computer;
    std::string comment;
};

/// The exact bytes of a host check-out file.
std::string FormatHostCheckoutFile(const HostCheckoutRecord& record);
/// The exact bytes of a project check-out file.
std::string FormatProjectCheckoutFile(const ProjectCheckoutRecord& record);

/// "<host>.out".
std::string HostCheckoutFileName(std::string_view host);
/// The last component of a project directory with its extension (from the last dot) replaced by
/// ".out": "\\HOST\data\prj\n0000001.prj" gives "n0000001.out", "...\Bridge" gives "Bridge.out".
std::string ProjectCheckoutFileName(std::string_view projectPath);

/// Writes the host check-out file of the first entry's host, listing every entry. `comment` is the
/// text as typed (UTF-8). Returns 1 when written; 0 after an error box (numbered message 3/1 with
/// the path and the system error text) when the file cannot be written.
int WriteHostCheckoutFile(void* owner, std::span<const CheckoutEntry> selection, std::string_view comment);

/// Writes the project check-out file of a project directory. An existing file is replaced only after
/// the user answers Yes to the question; `comment` is the text as typed (UTF-8). Returns 1 and the
/// file's full path in `writtenPath` (when given), or 0 after a refusal or an error box.
int WriteProjectCheckoutFile(void* owner, std::string_view projectName, std::string_view projectPath,
                             std::string_view comment, std::string* writtenPath = nullptr);

/// The items a reader can ask for, by their index.
enum CheckoutItem : int {
    kItemHost = 0,
    kItemLocation = 1,
    kItemProject = 2,
    kItemUser = 3,
    kItemFilename = 4,
    kItemDate = 5,
    kItemComment = 6,
    kItemComputername = 7,
};
inline constexpr size_t kCheckoutItemCount = kItemComputername + 1;

/// Reads one item of a check-out file: the line after the line holding "[Item]", or for the comment
/// every following line without the final line end. Returns 1 with the value, or 0 with an empty
/// value when the item is missing or the index unknown; a file that cannot be opened shows numbered
/// message 3/1 as an error and gives 0.
int ReadCheckoutItem(std::string_view path, void* owner, std::string& value, int item);

/// Every item of a check-out file by its index, as ReadCheckoutItem gives them one by one.
struct CheckoutItems {
    std::array<bool, kCheckoutItemCount> found{};
    std::array<std::string, kCheckoutItemCount> values;
};
/// Reads every item of a check-out file in one pass. False, after the message ReadCheckoutItem shows,
/// when the file cannot be opened.
bool ReadCheckoutItems(std::string_view path, void* owner, CheckoutItems& items);

/// The "[Projects]" lines of a host check-out file's text ("\"name\" -- path"), in file order; a
/// line of another form ends the list. The host of every entry is `host`.
std::vector<CheckoutEntry> ParseHostCheckoutProjects(std::string_view text, std::string_view host);
