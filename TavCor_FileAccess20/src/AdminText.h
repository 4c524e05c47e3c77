// Small whole-file reads and atomic replacements of the administration directory's text files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace store {

/// The whole file; nothing when it cannot be read (last error set).
std::optional<std::string> ReadTextFile(const std::string& productPath);
/// Writes a temporary file beside the target, flushes it to the disk when `durable`, and renames it
/// into place. Files inside project directories skip the flush: reorganisation rebuilds them.
bool ReplaceTextFile(const std::string& productPath, std::string_view text, bool durable = true);
/// As ReplaceTextFile, but fails with 183 when the target exists (the target is never replaced).
bool CreateTextFile(const std::string& productPath, std::string_view text);

/// Test seam: the `call`-th step (1, 2, ...) of the next whole-file replacements fails as a full
/// disk would (error 112); 0 switches it off. Steps: create, write, flush, rename.
void InjectReplaceFault(int call);

/// The text of a file in the administration directory (slot 23).
std::optional<std::string> ReadAdministrationText(std::string_view name);

} // namespace store
