// In99: writes a 12-byte stamp into the drawing header of assistant files, one file or a tree.
#include "tav_inf/tav_inf.h"

#include "HeaderLayouts.h"
#include "LittleEndian.h"
#include "ObjectFile.h"
#include "UnitBackup.h"
#include "tav_inf/DosText.h"

#include "tav_inf/RecordFile.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "platform/TreeWalk.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace tavinf {

namespace {

using Stamp = std::array<uint8_t, 12>;

// Longest directory the walk accepts, in the product's path form.
constexpr size_t kMaxWalkedDirectory = 159;
constexpr uint32_t kErrorBufferOverflow = 111;
// Drawings of a release below this get their texts back in DOS form.
constexpr double kOldTextRelease = 18.0;

// Rewrites the drawing record into the header series with the stamp in place, and returns 0, -1
// for a layout or release it cannot handle, or a negative code from reading or writing.
int PutStampAndWrite(int unit, const Stamp& stamp) {
    std::vector<uint8_t> series;
    int reals = 0;
    if (const int result = ReadHeaderSeries(unit, series, reals); result != 0)
        return result;
    if (!IsDrawingLayout(reals))
        return -1;
    DrawingRecord record = DrawingFromSeries(series.data(), reals);
    const double release = LoadLittleReal(record.data() + drawing::kRelease);
    long scaled = 0;
    // The release must convert to its times-ten form, which picks the layout the record is written
    // in.
    if (!ReleaseTimesTen(release, scaled))
        return -1;
    const bool dosTexts = ConvertOldTexts();
    // DOS texts become Windows texts while the record is handled; for an old release they are
    // turned back before writing.
    if (DrawingTextsAreDos(reals, release) && dosTexts) {
        DosToWindows(record.data() + drawing::kName, drawing::kNameSize);
        DosToWindows(record.data() + drawing::kSecondText, drawing::kSecondTextSize);
    }
    // The 12 stamp bytes are split 2, 2, 4 and 4 over four fields.
    std::memcpy(record.data() + drawing::kStamp1, stamp.data(), 2);
    std::memcpy(record.data() + drawing::kStamp2, stamp.data() + 2, 2);
    std::memcpy(record.data() + drawing::kStamp3, stamp.data() + 4, 4);
    std::memcpy(record.data() + drawing::kStamp4, stamp.data() + 8, 4);

    const int layout = DrawingLayoutForRelease(scaled);
    if (release < kOldTextRelease && dosTexts) {
        WindowsToDos(record.data() + drawing::kName, drawing::kNameSize);
        WindowsToDos(record.data() + drawing::kSecondText, drawing::kSecondTextSize);
    }
    const std::vector<uint8_t> written =
        SeriesFromDrawing(record, layout, layout == reals ? series : std::vector<uint8_t>());
    // C_WRITE returns the series length in reals, so any non-negative result counts as success.
    const int result = C_WRITE(unit, 0, written.data(), layout);
    return result < 0 ? result : 0;
}

int StampFile(const char* path, const Stamp& stamp) {
    const std::optional<ObjectPath> object = ClassifyObjectPath(path);
    if (!object)
        return -1;
    // A path of any other kind is refused with last error 1.
    if (object->kind != kKindAssistant) {
        platform::SetLastError(1);
        return -1;
    }
    int error = 0;
    const int unit = OpenObjectFileForStamp(*object, error);
    // The open's error code comes back negated.
    if (unit < 0)
        return -error;
    // A failure at any point, a full disk in the middle of the tables included, puts the backup back.
    const std::string fullName = object->directory + object->fileName;
    const int result = PutStampAndWrite(unit, stamp);
    if (result != 0) {
        // A failed stamp closes the unit and puts the backup back.
        CloseRestoringBackup(unit);
        return result;
    }
    // A failed close also restores the backup; only success deletes the ".bak" copy, and a failed
    // delete gives -1.
    if (const int closed = C_CLOSE(unit, 0); closed != 0) {
        RestoreBackup(fullName);
        return closed;
    }
    return platform::DeleteFile(fullName + ".bak") ? 0 : -1;
}

bool EndsWithAssistantExtension(const std::string& name) {
    // The name must be longer than ".nas" itself; the match ignores case.
    if (name.size() <= 4)
        return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension)
        c = char(std::tolower(uint8_t(c)));
    return extension == ".nas";
}

int TooLong() {
    // A path too long for the walk sets errno to ENOMEM and the buffer-overflow last error.
    errno = ENOMEM;
    platform::SetLastError(kErrorBufferOverflow);
    return -1;
}

/// Walks the tree physically: symbolic links are never followed (a link as the root gives -1), FIFOs
/// and devices are passed by, and a file system mounted below the directory is not entered.
int StampTree(const std::string& directory, const Stamp& stamp) {
    // Example: a 160-character root is refused. Subdirectories deeper down must be under 159
    // characters, since one is added for the separator.
    if (directory.size() > kMaxWalkedDirectory)
        return TooLong();
    int result = 0;
    platform::TreeVisitor visitor;
    visitor.enter = [&](const platform::TreeEntry& entry) {
        // Only a link at the root fails; any return other than 0 stops the walk.
        if (entry.kind == platform::EntryKind::SymbolicLink && entry.depth == 0)
            result = -1;
        else if (entry.kind == platform::EntryKind::Directory && entry.depth > 0 &&
                 platform::ToProductPath(entry.nativePath).size() + 1 > kMaxWalkedDirectory)
            result = TooLong();
        else if (entry.kind == platform::EntryKind::File && EndsWithAssistantExtension(entry.name))
            result = StampFile(platform::ToProductPath(entry.nativePath).c_str(), stamp);
        return result == 0 ? platform::WalkAction::Continue : platform::WalkAction::Stop;
    };
    // A directory that could not be read to its end ends the walk, as a failed stamp does.
    visitor.leave = [&](const platform::TreeEntry& entry, bool listed) {
        // An unlisted directory on another file system is passed by without failing.
        if (!listed && !entry.otherFileSystem && result == 0)
            result = -1;
        return result == 0 ? platform::WalkAction::Continue : platform::WalkAction::Stop;
    };
    switch (platform::WalkTree(platform::ToNativePath(directory), {}, visitor)) {
    case platform::WalkResult::Complete:
        // A full walk clears the last error; any failure other than a stop gives -1.
        platform::SetLastError(0);
        return 0;
    case platform::WalkResult::Stopped:
        return result;
    default:
        return -1;
    }
}

int StampPath(const char* path, const char* stampText) {
    // A null or empty path gives -1.
    if (!path || !*path)
        return -1;
    const std::optional<std::string> absolute = MakeAbsolute(path);
    if (!absolute)
        return -1;
    // The stamp starts all zero, and up to 12 bytes of `stampText` are copied over it; a null
    // stamp text leaves the stamp all zero.
    Stamp stamp{};
    if (stampText)
        std::memcpy(stamp.data(), stampText, strnlen(stampText, stamp.size()));
    // A directory is walked for ".nas" files; a file is stamped whatever its name; a path that is
    // neither gives -1.
    if (platform::DirectoryExists(*absolute))
        return StampTree(*absolute, stamp);
    if (platform::FileExists(*absolute))
        return StampFile(absolute->c_str(), stamp);
    return -1;
}

} // namespace

} // namespace tavinf

extern "C" TAV_INF_EXPORT int In99(const char* path, const char* stamp) {
    // Any exception becomes -1, so none crosses the C interface.
    try {
        return tavinf::StampPath(path, stamp);
    } catch (...) {
        return -1;
    }
}
