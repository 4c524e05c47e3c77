// Warnings about damaged administration files, each shown once per process.
#include "DamageReports.h"

#include "platform/UserInterface.h"

#include <mutex>
#include <set>
#include <utility>

namespace store {

namespace {

constexpr size_t kLinesNamed = 10; // more line numbers would not help anyone

std::mutex g_mutex;
std::set<std::pair<std::string, int64_t>> g_reported; // (path, line); line 0 the refusal, -1 the header

// True the first time a subject is reported.
bool FirstTime(const std::string& productPath, int64_t line) {
    std::lock_guard lock(g_mutex);
    return g_reported.emplace(productPath, line).second;
}

void Warn(const std::string& text) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = "TavCor_FileAccess20";
    box.icon = platform::Icon::Warning;
    platform::userInterface().messageBox(box);
}

} // namespace

// Every line passes through FirstTime, even past the tenth, so lines that are only counted are
// also marked as reported. Example: 13 new lines name the first ten and add " and 3 more";
// already-reported lines are left out.
void ReportDamagedLines(const std::string& productPath, const std::vector<int64_t>& lines) {
    std::string named;
    size_t fresh = 0;
    for (int64_t line : lines) {
        if (!FirstTime(productPath, line))
            continue;
        if (++fresh <= kLinesNamed)
            named += (named.empty() ? "" : ", ") + std::to_string(line);
    }
    if (fresh == 0)
        return;
    if (fresh > kLinesNamed)
        named += " and " + std::to_string(fresh - kLinesNamed) + " more";
    Warn("The project administration\n" + productPath + "\nhas damaged lines that are not read as projects: line " +
         named + ".\nquillon -restore rewrites the administration and registers their projects again.\n");
}

void ReportMisalignedFile(const std::string& productPath, int64_t line) {
    if (!FirstTime(productPath, 0))
        return;
    Warn("The project administration\n" + productPath + "\nis damaged: line " + std::to_string(line) +
         " does not have the length of a record, so the lines behind it are out of place.\nNo project is changed "
         "until quillon -restore has rewritten the administration.\n");
}

void ReportDamagedHeader(const std::string& productPath) {
    if (!FirstTime(productPath, -1))
        return;
    Warn("The project administration\n" + productPath +
         "\nis damaged: its first line is not a header (\"04n\" and "
         "seven digits).\nPut it aside and run quillon -restore to build a new administration from the project "
         "directories.\n");
}

} // namespace store
