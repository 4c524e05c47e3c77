// The size sum with progress.
#include "quillon/window/SizeSum.h"

#include "platform/Encoding.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/TreeWalk.h"
#include "quillon/app/SystemErrorText.h"

#include <string>

SizeSum SumSizes(std::string_view path, std::string_view mask, platform::ProgressWindow& progress) {
    // The search path is path and mask joined with a backslash, "C:\P" and "*.*" giving
    // "C:\P\*.*"; it serves only as the title and as the error box's caption.
    const std::string searchPath = std::string(path) + "\\" + std::string(mask);
    progress.setTitle(searchPath);
    SizeSum sum;
    bool rootIsDirectory = false;
    platform::TreeVisitor adder;
    adder.enter = [&](const platform::TreeEntry& entry) {
        // Cancel is checked at every entry, which stops the walk at once.
        if (progress.cancelled())
            return platform::WalkAction::Stop;
        // The depth-0 entry is the path itself: it is never counted, only remembered as a
        // directory or not.
        if (entry.depth == 0) {
            rootIsDirectory = entry.kind == platform::EntryKind::Directory;
            return platform::WalkAction::Continue;
        }
        // Only files whose name, converted to code page 1252, matches the mask are counted;
        // directories are still walked.
        if (entry.kind == platform::EntryKind::File &&
            platform::WildcardMatch(mask, platform::Utf8ToCp1252(entry.name))) {
            ++sum.files;
            sum.bytes += static_cast<uint64_t>(entry.facts.st_size);
            progress.add(static_cast<uint64_t>(entry.facts.st_size));
        }
        // Handling events at each entry keeps the progress window and its Cancel button
        // responsive.
        platform::userInterface().pumpEvents();
        return platform::WalkAction::Continue;
    };
    const platform::WalkResult result = platform::WalkTree(platform::ToNativePath(path), {}, adder);
    if (result == platform::WalkResult::Stopped)
        return {-1, 0};
    // A root that is not a directory sets the last error to path-not-found so the box shows that
    // text; a missing root keeps the error the walk left. Both give the zero sum.
    if (result == platform::WalkResult::Missing || !rootIsDirectory) {
        if (result != platform::WalkResult::Missing)
            platform::SetLastError(platform::kErrorPathNotFound);
        platform::MessageBoxRequest box;
        box.text = GetSystemErrorText();
        box.caption = searchPath;
        box.icon = platform::Icon::Error;
        platform::userInterface().messageBox(box);
        return {};
    }
    return sum;
}
