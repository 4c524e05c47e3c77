// Feeds arbitrary bytes to the readers of old administration files: the header and record length,
// then every line through the file's record layout, networked and stand-alone, with 1 and 31 user
// containers. A record that parses must be a valid record of the current layout: its line parses
// back to the same record.
#include "quillon/admin/OldLayouts.h"

#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void ReadLines(std::string_view text, const AdminFileShape& shape, const RecordReadContext& context) {
    text.remove_prefix(shape.headerLength);
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        PRJ record;
        int result = shape.layout == RecordLayout::A ? ParseLayoutALine(line, context, record)
                                                     : ParseLayoutBLine(line, context, record);
        Check(result == kRecordRead || result == kRecordUnreadable);
        if (result != kRecordRead)
            continue;
        Check(record.number <= kMaxProjectNumber);
        Check(record.name.size() == kProjectNameLength);
        Check(!record.host.empty() && record.host.size() <= kHostNameLength);
        Check(record.members.size() == static_cast<size_t>(context.currentContainers) * 4);
        if (record.name[0] == '#')
            continue;
        std::optional<PRJ> again =
            ParseRecordLine(FormatRecordLine(record, context.currentContainers), context.currentContainers);
        Check(again && again->number == record.number && again->members == record.members);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int containers : {1, 31}) {
        std::optional<AdminFileShape> shape = ReadAdminFileShape(text, containers);
        if (!shape)
            continue;
        Check(shape->version >= 1 && shape->version <= 4 && shape->counter <= kMaxProjectNumber);
        for (bool networked : {true, false}) {
            RecordReadContext context;
            context.networked = networked;
            context.currentContainers = containers;
            context.fileContainers = shape->containers;
            ReadLines(text, *shape, context);
        }
    }
    return 0;
}
