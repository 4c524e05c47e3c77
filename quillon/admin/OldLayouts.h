// Reading old administration files: the header line and the two record layouts that earlier
// versions wrote (layout A: version 3 and our own version 4 lines of 106 + 8 x containers
// characters; layout B: versions 1 and 2 and the 135-character version 4 lines of older
// installations).
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <cstdint>
#include <optional>
#include <string_view>

/// The record layouts.
enum class RecordLayout { A, B };

inline constexpr size_t kLayoutALength = 84; ///< without the user part
inline constexpr size_t kLayoutBLength = 135;
inline constexpr int kLayoutBContainers = 4;

/// What the header and the first record line of a file say.
struct AdminFileShape {
    int version = 0;
    uint32_t counter = 0;    ///< the highest number handed out
    bool crlf = false;       ///< a carriage return within the first 11 bytes
    size_t headerLength = 0; ///< the header line with its line end
    size_t recordLength = 0; ///< record line without line end; 0 when the file holds no record
    int containers = 0;      ///< user containers of each record
    RecordLayout layout = RecordLayout::A;
};

/// Reads the shape from the start of a file (the header and the first record lines). The record
/// length is the allowed one that most of those lines have, each judged with its own line end, so a
/// damaged first line does not decide it. Nothing when the version lies outside 1 to 4, the counter
/// is not "n" and seven digits, or no line has an allowed length (a version 4 file then takes the
/// current length). `currentContainers` is taken for a version 4 file without records.
std::optional<AdminFileShape> ReadAdminFileShape(std::string_view start, int currentContainers);

/// What a record reader needs besides the line.
struct RecordReadContext {
    bool networked = true;
    int currentContainers = 1; ///< the store's container count
    int fileContainers = 0;    ///< containers of the file's lines (layout A)
};

/// Results of the line parsers.
enum RecordReadResult : int {
    kRecordRead = 0,
    kRecordUnreadable = -1, ///< short or unparsable line
    kRecordWrongLineEnd = -10,
};

/// Parses one layout A line (without line end). The data version and the user part are taken
/// from the line; in a stand-alone installation the host is "localhost" and there is no owner.
int ParseLayoutALine(std::string_view line, const RecordReadContext& context, PRJ& record);

/// Parses one layout B line (without line end). The data version is left 0: it comes from the
/// project directory.
int ParseLayoutBLine(std::string_view line, const RecordReadContext& context, PRJ& record);
