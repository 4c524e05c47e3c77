// The usage text.
#include "quillon/app/UsageText.h"

#include "quillon/app/MessageOutput.h"

namespace {

constexpr const char* kProgram = "Quillon";

// The usage text lists one line per form, in this order.
constexpr const char* kForms[] = {
    "prj_name -exist",
    "prj_name -info",
    "prj_name -getpath [outputfile]",
    "prj_name -getnumber [outputfile]",
    "prj_name -getdbid [outputfile]",
    "prj_name -move host",
    "prj_name -move_y host",
    "prj_name -reorg",
    "prj_name -renewUUIDs",
    "prj_name -updateattr",
    "prj_name -erase",
    "prj_name -erase_y",
    "prj_name -unblock",
    "prj_name -create host [-nr|-name]",
    "-setalldirto nr|name",
    "-usercfg num_users",
    "-checkin path",
    "-restore",
    "-update [hostname]",
};

} // namespace

// Each line is a tab, the program name, a space and the form, after the "usage:" header line:
// "\tQuillon prj_name -exist\n".
std::string UsageText() {
    std::string text = "usage:\n";
    for (const char* form : kForms)
        text += std::string("\t") + kProgram + " " + form + "\n";
    return text;
}

// kind is passed on as the message kind, for example kMessageWarning or kMessageInformation.
void ShowUsage(int kind) {
    MessageOutput(kind, "%s", UsageText().c_str());
}
