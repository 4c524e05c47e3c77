// The result-code table: a switch, so a look-up is one jump.
#include "quillon/app/ErrorCodeTable.h"

#include "TavCor_UtilityUserInfo10/UtilityUserInfo.h"
#include "quillon/app/MessageOutput.h"

namespace {

// Fixed texts for result codes. Any code not listed here, including -6, -7, -18 and -22, gives
// nullptr, and ErrorCodeText takes that as the cue to fall back.
const char* OwnText(int code) {
    switch (code) {
    case -2:
        return "Project file does not exist";
    case -3:
        return "Project does not exist";
    case -4:
        return "Project already exists";
    case -5:
        return "Selected function not permitted with private project";
    case -8:
        return "Invalid project name";
    case -10:
        return "Unable to create configuration file";
    case -11:
        return "Interrupted by user";
    case -12:
        return "No computers registered in network";
    case -13:
        return "No access rights for project";
    case -14:
        return "You do not have owner's rights to the project";
    case -16:
        return "Project is compressed";
    case -17:
        return "Project is already linked to database";
    case -19:
        return "Unknown computer in Project Manager";
    case -20:
        return "Computer cannot be accessed!";
    case -21:
        return "Project from another version!";
    default:
        return nullptr;
    }
}

// These four codes are shown through a numbered notice instead of a text. 0 means none, and no
// case returns 0, so the caller can test the result as a boolean.
int NoticeNumber(int code) {
    switch (code) {
    case -6:
        return 2200206;
    case -7:
        return 2500453;
    case -18:
        return 2500455;
    case -22:
        return 2500454;
    default:
        return 0;
    }
}

} // namespace

// A notice number wins over a text, then the own text, then a generic form. Example: -9 is in
// neither switch, so it yields "ERROR=-9 " with the trailing space.
ErrorCodeEntry ErrorCodeText(int code) {
    if (int notice = NoticeNumber(code))
        return {std::string(), notice};
    if (const char* text = OwnText(code))
        return {text, 0};
    return {"ERROR=" + std::to_string(code) + " ", 0};
}

void ReportErrorCode(int code) {
    ErrorCodeEntry entry = ErrorCodeText(code);
    // A notice number comes with an empty text, so it alone picks the output. Otherwise the text
    // goes out as a warning.
    if (entry.noticeNumber != 0)
        hinweisBox(entry.noticeNumber, 0);
    else
        MessageOutput(kMessageWarning, "%s\n", entry.text.c_str());
}
