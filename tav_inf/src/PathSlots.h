// Numbered path slots: the directories that names given to the record file layer are relative to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavinf {

inline constexpr int kMaxSlotDirectory = 159; ///< slot 1 holds fewer than 160 characters
inline constexpr int kMaxSlotName = 70;

/// The full name of `name` in a slot: slot -1 takes the name as it is, 0 the working directory,
/// 1 the caller's directory. Nothing for a slot without a directory or a name of a wrong length.
std::optional<std::string> JoinSlot(int slot, std::string_view name);

/// The directory a slot's names live in; for slot -1 the directory part of the name itself.
std::string SlotDirectoryOf(int slot, std::string_view name);

/// Appends a separator to a directory unless it already ends in one, in the style it uses.
std::string WithTrailingSeparator(std::string directory);

} // namespace tavinf
