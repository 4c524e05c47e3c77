// The boxes the record file layer shows: the in-use prompt, the access box and the error box.
#pragma once

#include <string>
#include <string_view>

namespace tavinf {

/// "Intern Error <number> in Modul 0."
std::string ErrorCodeText(int number);

/// Asks whether to try again to open a file that another program holds. True for Retry.
bool ShowInUsePrompt(std::string_view fullName);

/// Tells that a file's directory cannot be reached, unless it exists. Returns 0 after showing the
/// box (errno then 54) or -1 when the directory exists (nothing shown, errno unchanged).
int ShowAccessBox(std::string_view slotDirectory, std::string_view fileName);

/// Shows the failure in errno (a system errno, or a negative code of the layer); silent for errno 0
/// and for the codes -12 and -200. `fileName` may be null. errno and the last error stay unchanged.
int ShowErrorBox(const char* fileName);

} // namespace tavinf
