// The steps of a host check-out that change the administration: run while maintenance is kept out,
// after the private directory has been filled.
#pragma once

#include "quillon/checkout/CheckoutFiles.h"
#include "quillon/checkout/src/CheckoutPlaces.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// Writes every project's check-out file and marks it moved out. A project whose file cannot be
/// written or whose mark does not stick is offered Abort, Retry and Ignore; after Abort every project marked so far is
/// released again, the files written so far are deleted, and false is returned. The numbers of the projects come back
/// in `numbers`.
bool MarkProjectsMovedOut(void* owner, std::span<const CheckoutEntry> selection, const std::string& comment,
                          std::vector<uint32_t>& numbers);

/// Creates the predefined attributes in the private directory and copies the attributes of the
/// projects from the central attribute database.
void PreparePrivateAttributes(const CheckoutPlaces& places, const std::vector<uint32_t>& numbers);

/// Releases the projects of a host check-out file's list whose project check-out file this computer
/// wrote: clears their moved-out mark and deletes the file.
void ReleaseCheckedOutProjects(std::span<const CheckoutEntry> projects, const std::string& administrationDirectory);
