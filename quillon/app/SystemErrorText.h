// The text of the calling thread's last system error, for messages that explain a failed file or
// system operation (callers typically show their own text, an empty line and this text).
#pragma once

#include <cstdint>
#include <string>

/// The text of the calling thread's last error; "Windows Error Message: <n>" when the system has none.
std::string GetSystemErrorText();

/// The text of a given error number, with the same fallback.
std::string SystemErrorText(uint32_t error);
