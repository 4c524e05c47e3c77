// The bulk loop and its removal and copy steps.
#include "veskadel/src/BulkOperation.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "veskadel/src/TraceLog.h"
#include "veskadel/src/TreeOperations.h"
#include "veskadel/src/UserHostTable.h"

#include <algorithm>

namespace veskadel {

namespace {

constexpr int kNamesShown = 10;

/// A network path whose share name is empty ("\\host\\usr\..."): Windows refuses it, while this file
/// system would read the two backslashes as one and reach another directory.
bool HasEmptyShare(std::string_view path) {
    if (path.size() < 3 || path[0] != '\\' || path[1] != '\\')
        return false;
    const std::size_t hostEnd = path.find('\\', 2);
    return hostEnd != std::string_view::npos && hostEnd + 1 < path.size() && path[hostEnd + 1] == '\\';
}

/// True when the target would be reached through a symbolic link: the item's own directory (when the
/// step works below it) or a directory of the relative path on the way. A user or a project could
/// otherwise aim the step at any directory of the machine.
bool ThroughLink(std::string_view itemPath, std::string_view relativePath, bool itemItself) {
    std::string path(itemPath);
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    if (itemItself && platform::IsSymbolicLink(path))
        return true;
    std::size_t start = 0;
    while (start < relativePath.size()) {
        const std::size_t end = relativePath.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            break; // the last component is the target: a link there is removed as the link
        if (end > start) {
            path += '\\';
            path += relativePath.substr(start, end - start);
            if (platform::IsSymbolicLink(path))
                return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

std::string RetryText(const WorkList& list, std::string_view heading, std::string_view trailer) {
    std::string text(heading);
    text += "\n";
    int shown = 0;
    for (const WorkItem& item : list) {
        if (item.done)
            continue;
        if (shown == kNamesShown) {
            text += "\n...";
            break;
        }
        text += "\n" + item.additionalInfo;
        ++shown;
    }
    if (shown == 0)
        return {};
    text += "\n";
    text += trailer;
    return text;
}

int RunBulkLoop(WorkList& list, const BulkStep& step, const BulkDialog& dialog) {
    for (WorkItem& item : list) {
        item.done = false;
        item.error.clear();
    }
    for (;;) {
        for (WorkItem& item : list) {
            if (item.path.empty()) {
                item.done = true;
            } else if (!item.done) {
                item.error = step(item);
                item.done = item.error.empty();
            }
        }
        if (std::all_of(list.begin(), list.end(), [](const WorkItem& item) { return item.done && item.error.empty(); }))
            return 0;
        platform::MessageBoxRequest request;
        request.text = RetryText(list, dialog.heading, dialog.trailer);
        request.caption = dialog.caption;
        request.buttons = platform::Buttons::RetryCancel;
        request.icon = platform::Icon::Question;
        request.owner = dialog.owner;
        if (platform::userInterface().messageBox(request) != platform::Answer::Retry)
            return 0;
    }
}

std::string removeSingleDirectoryWithGui(const WorkItem& item, std::string_view relativePath,
                                         const BulkDialog& dialog) {
    const std::string relative(relativePath);
    Trace("Entering removeSingleDirectoryWithGui:%lx,%s,%s,%s\n", TraceHandle(dialog.owner), dialog.caption.c_str(),
          relative.c_str(), item.path.c_str());
    const std::string target = item.path + relative;
    if (target.size() > kLongestStepPath) {
        Trace("Leaving removeSingleDirectoryWithGui: %s\n", kInternalStringError.data());
        return std::string(kInternalStringError);
    }
    Trace("Processing removeSingleDirectoryWithGui: %s\n", target.c_str());
    // A ".." in a user name, a share or the relative path would aim outside the directories worked on.
    if (HasEmptyShare(target) || !StaysBelow(target) || ThroughLink(item.path, relative, !relative.empty())) {
        std::string error = TreeErrorText(platform::kErrorInvalidName);
        Trace("Leaving removeSingleDirectoryWithGui: %s\n", error.c_str());
        return error;
    }
    if (!platform::FileExists(target)) {
        Trace("Leaving removeSingleDirectoryWithGui: Path does not exist.\n");
        return {};
    }
    auto progress = platform::userInterface().openProgress(dialog.owner, dialog.caption);
    progress->setHeading(target);
    const uint32_t result = DeleteTree(target, *progress);
    Trace("Processing removeSingleDirectoryWithGui:SHFileOperation %d\n", static_cast<int>(result));
    if (result == 0) {
        Trace("Leaving removeSingleDirectoryWithGui: <Empty>\n");
        return {};
    }
    std::string error = TreeErrorText(result);
    Trace("Leaving removeSingleDirectoryWithGui: %s\n", error.c_str());
    return error;
}

std::string CopySourceIntoTarget(const WorkItem& item, std::string_view sourceDirectory, const BulkDialog& dialog) {
    if (HasEmptyShare(item.path) || !StaysBelow(item.path) || ThroughLink(item.path, {}, true))
        return "\t" + TreeErrorText(platform::kErrorInvalidName);
    if (!platform::DirectoryExists(item.path) && !platform::CreateDirectories(item.path) &&
        platform::GetLastError() != platform::kErrorAlreadyExists)
        return "\t" + TreeErrorText(platform::GetLastError());
    const std::string from = std::string(sourceDirectory) + "\\*";
    const std::string to = item.path + "\\";
    if (from.size() > kLongestStepPath || to.size() > kLongestStepPath)
        return std::string(kInternalStringError);
    auto progress = platform::userInterface().openProgress(dialog.owner, dialog.caption);
    progress->setHeading(item.path);
    const uint32_t result = CopyDirectoryContents(sourceDirectory, item.path, *progress);
    return result == 0 ? std::string() : TreeErrorText(result);
}

} // namespace veskadel
