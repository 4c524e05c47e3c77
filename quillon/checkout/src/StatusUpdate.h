// A project's status changed under its record lock: read, decide, write, with nobody in between.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

enum class StatusChange {
    Written,             ///< the decided status was written
    Unchanged,           ///< the decision was to leave it
    NotInAdministration, ///< no record of that name
    Failed,              ///< the administration or the record could not be read, locked or written
};

/// Reads the project's status under its record lock and hands it to `decide`; the status it returns
/// is written, nothing leaves the record as it is. `code` (when given) receives the store's error
/// code of a failure.
StatusChange ChangeProjectStatus(std::string_view name, const std::function<std::optional<uint8_t>(uint8_t)>& decide,
                                 int* code = nullptr);
