// Progress and failure reports of the administration maintenance.
#include "Report.h"

#include "quillon/app/Console.h"
#include "quillon/app/MessageOutput.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// The length is measured on a copy of the argument list, because the first vsnprintf call uses it
// up. A negative length from a bad format gives a one-byte buffer, which yields an empty string.
std::string Format(const char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    return std::string(text.data());
}

} // namespace

void Progress(Console* console, const char* format, ...) {
    if (!console || !console->valid())
        return;
    va_list arguments;
    va_start(arguments, format);
    std::string text = Format(format, arguments);
    va_end(arguments);
    // The finished text goes through "%s", so any percent signs it contains are not read as format
    // codes a second time.
    console->print("%s", text.c_str());
}

void Failure(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    MessageOutputV(platform::Buttons::Ok, kMessageWarning, format, arguments);
    va_end(arguments);
}
