// The texts of the store's and the program's negative result codes, and their report to the user.
#pragma once

#include <string>

/// What a result code shows: a text of its own, or a numbered notice of the user-message library.
struct ErrorCodeEntry {
    std::string text;     ///< empty when the code shows a notice
    int noticeNumber = 0; ///< text number of the notice, 0 when the code shows a text
};

/// The entry of a result code; a code without a text of its own gives "ERROR=<code> ".
ErrorCodeEntry ErrorCodeText(int code);

/// Shows the text of a result code as a warning ("%s\n"), or its notice through hinweisBox.
void ReportErrorCode(int code);
