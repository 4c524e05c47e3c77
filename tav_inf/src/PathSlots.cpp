// Slot 0 is read from the working directory once; slot 1 is set by the caller. Slots 2 to 34 are
// valid numbers without a directory.
#include "PathSlots.h"

#include "tav_inf/RecordFile.h"

#include "platform/FileSystem.h"

#include <mutex>

namespace tavinf {

namespace {

// A working directory longer than 66 characters, separator included, leaves slot 0 empty, and
// JoinSlot then fails for slot 0.
constexpr int kMaxWorkingDirectory = 66;
constexpr int kHighestSlot = 34;

// One process-wide instance; each read and write of the directories holds its lock.
struct Slots {
    std::mutex lock;
    bool workingDirectoryRead = false;
    std::string workingDirectory;
    std::string callerDirectory;
};

Slots& TheSlots() {
    static Slots slots;
    return slots;
}

} // namespace

std::string WithTrailingSeparator(std::string directory) {
    if (directory.empty() || directory.back() == '\\' || directory.back() == '/')
        return directory;
    // A directory with no backslash but at least one '/' gets '/', and any other gets '\', so
    // "/home/x" becomes "/home/x/" and "C:\d" becomes "C:\d\".
    const bool slashes = directory.find('\\') == std::string::npos && directory.find('/') != std::string::npos;
    directory += slashes ? '/' : '\\';
    return directory;
}

bool SetPathSlot(int slot, std::string_view directory) {
    std::string withSeparator = WithTrailingSeparator(std::string(directory));
    // The length is measured with the separator added, so 159 characters pass and 160 fail; a
    // refused call keeps the previous directory.
    if (slot != 1 || withSeparator.size() > size_t(kMaxSlotDirectory))
        return false;
    Slots& slots = TheSlots();
    std::lock_guard guard(slots.lock);
    slots.callerDirectory = std::move(withSeparator);
    return true;
}

std::string PathSlotDirectory(int slot) {
    Slots& slots = TheSlots();
    std::lock_guard guard(slots.lock);
    if (slot == 0) {
        if (!slots.workingDirectoryRead) {
            // The flag is set before the read, so a directory that proves too long is never read
            // again, and later changes of the working directory go unseen.
            slots.workingDirectoryRead = true;
            std::string directory = WithTrailingSeparator(platform::WorkingDirectory());
            if (directory.size() <= size_t(kMaxWorkingDirectory))
                slots.workingDirectory = directory;
        }
        return slots.workingDirectory;
    }
    if (slot == 1)
        return slots.callerDirectory;
    return {};
}

std::optional<std::string> JoinSlot(int slot, std::string_view name) {
    // Slot -1 takes the name as given with no length limit but refuses an empty one; slots 2 to 34
    // pass these checks and then fail because they have no directory.
    if (slot < -1 || slot > kHighestSlot)
        return std::nullopt;
    if (slot == -1)
        return name.empty() ? std::nullopt : std::optional<std::string>(std::string(name));
    if (name.empty() || name.size() > size_t(kMaxSlotName))
        return std::nullopt;
    const std::string directory = PathSlotDirectory(slot);
    if (directory.empty())
        return std::nullopt;
    return directory + std::string(name);
}

std::string SlotDirectoryOf(int slot, std::string_view name) {
    if (slot != -1)
        return PathSlotDirectory(slot);
    const size_t cut = name.find_last_of("\\/");
    // For example, "/a/b/f.ndw" gives "/a/b/", and a name without any separator gives an empty
    // directory.
    return cut == std::string_view::npos ? std::string() : std::string(name.substr(0, cut + 1));
}

} // namespace tavinf
