// The size sum behind Properties: the files below a directory that match a mask, counted and added
// up with the progress window showing the work, which the user may cancel.
#pragma once

#include "platform/UserInterface.h"

#include <cstdint>
#include <string_view>

/// What a size sum found: the files (-1 when the user cancelled) and their bytes (0 then).
struct SizeSum {
    int64_t files = 0;
    uint64_t bytes = 0;
};

/// Sums the files matching `mask` ("*.*") below `path`, in all its subdirectories. The search path
/// "path\mask" becomes the progress window's title and every file is reported to it. When the path
/// cannot be searched its system error text is shown with the search path as caption and the sum
/// is 0. Symbolic links are neither counted nor followed, the path itself included.
SizeSum SumSizes(std::string_view path, std::string_view mask, platform::ProgressWindow& progress);
