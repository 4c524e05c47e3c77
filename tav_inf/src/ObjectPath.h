// Which object file a path names: made absolute, split into directory and file name, classified.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavinf {

/// Object kinds as the exports report them.
enum ObjectKind : int {
    kKindDrawing = 0,
    kKindPlan = 33,
    kKindAssistant = 71,
    kKindNumberedDrawing = 32,
    kKindNumberedPlan = 69,
};

inline constexpr size_t kMaxObjectPath = 260;

/// A classified object file.
struct ObjectPath {
    int kind = -1;
    std::string directory; ///< with its trailing separator, fewer than 160 characters
    std::string fileName;  ///< name and extension, at most 70 characters
};

/// The path made absolute against the working directory, with "." and ".." taken out lexically as
/// the original's absolute-path call does; nothing when it is longer than 260.
std::optional<std::string> MakeAbsolute(std::string_view path);

/// The kind a file name gives, or -1.
int KindOfFileName(std::string_view fileName);

/// Classifies an existing object file; nothing when the path is missing, does not exist, is too
/// long or names no object file.
std::optional<ObjectPath> ClassifyObjectPath(const char* path);

/// Whether the kind reads drawing headers (drawing, numbered drawing and assistant files).
bool IsDrawingFamily(int kind);

} // namespace tavinf
