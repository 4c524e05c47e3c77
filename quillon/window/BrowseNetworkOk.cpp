// OK of the browse dialog: a new data directory is created, a directory of the administration or of
// another host is refused, the directory must take a file, and the user confirms.
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/NetworkResources.h"
#include "platform/ProductPath.h"
#include "platform/UserInterface.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"
#include "quillon/window/CDlgBrowseNetwork.h"
#include "quillon/window/WindowText.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr size_t kLineLimit = 1024;

// The first word of a line: words are separated by blanks, or by tabs when there is no blank.
std::string FirstWord(const std::string& line) {
    char separator = line.find(' ') != std::string::npos ? ' ' : '\t';
    size_t begin = line.find_first_not_of(separator);
    if (begin == std::string::npos)
        return {};
    return line.substr(begin, line.find(separator, begin) - begin);
}

// The server part of a UNC path: after "\\" up to the next backslash.
std::string ServerOf(const std::string& path) {
    std::string rest = path.substr(2);
    return rest.substr(0, rest.find('\\'));
}

} // namespace

void CDlgBrowseNetwork::okCommand() {
    std::string path = ToCp1252(m_pathField->text());
    if (path.empty() || !platform::IsUncPath(path)) {
        beep();
        return;
    }
    if (path.size() > 2 && path.compare(path.size() - 2, 2, "\\*") == 0) {
        path.resize(path.size() - 2);
        if (!createDataDirectory(path))
            return;
    }
    if (refused(path))
        return;
    if (!m_resources.writeTest(platform::JoinPath(platform::JoinPath(path, "Usr"), "__check__"))) {
        std::string reason = GetSystemErrorText();
        MessageOutput(kMessageError, "%s", reason.c_str());
        return;
    }
    std::string question = GetMessageText(132, 3) + "\n\n" + GetMessageText(132, 4) + "\n" + GetMessageText(132, 5) +
                           "\n\n" + GetMessageText(132, 6);
    if (std::string note = NotMountedNote(path); !note.empty())
        question += "\n\n" + note;
    platform::MessageBoxRequest box;
    box.text = question;
    box.caption = kQuillonCaption;
    box.buttons = platform::Buttons::YesNo;
    box.icon = platform::Icon::Question;
    box.owner = this;
    if (platform::userInterface().messageBox(box) != platform::Answer::Yes)
        return;
    m_path = path;
    accept();
}

// Creates "Prj" and "Usr" below the directory. One that is there already is taken as it is: a
// second OK after a failure finds the first one made.
bool CDlgBrowseNetwork::createDataDirectory(const std::string& directory) {
    for (const char* name : {"Prj", "Usr"}) {
        std::string path = platform::JoinPath(directory, name);
        if (m_resources.createDirectory(path)) {
            m_created = 1;
            continue;
        }
        uint32_t error = platform::GetLastError();
        if (error == platform::kErrorAlreadyExists || error == platform::kErrorFileExists)
            continue;
        std::string reason = SystemErrorText(error);
        std::string what = GetMessageText(3, 4, path);
        MessageOutput(kMessageError, "%s\n\n%s", what.c_str(), reason.c_str());
        m_ok->setEnabled(false);
        beep();
        return false;
    }
    return true;
}

// A directory of the administration itself, or one registered for a host already, is not taken.
bool CDlgBrowseNetwork::refused(const std::string& path) {
    auto administration = m_resources.readFirstLine(platform::JoinPath(path, "net\\data.cfg"), kLineLimit);
    if (administration && platform::EqualsNoCase(FirstWord(*administration), ServerOf(path))) {
        beep();
        std::string text = GetMessageText(132, 1);
        MessageOutput(kMessageInformation, "%s", text.c_str());
        return true;
    }
    std::string registration = platform::JoinPath(path, "prj\\project.srv");
    if (m_resources.exists(registration)) {
        std::string holder = m_resources.readFirstLine(registration, kLineLimit).value_or(std::string());
        beep();
        std::string text = GetMessageText(132, 2, holder);
        MessageOutput(kMessageInformation, "%s", text.c_str());
        return true;
    }
    return false;
}

std::string CDlgBrowseNetwork::NotMountedNote(const std::string& path) {
    if (platform::DirectoryExists(path))
        return {};
    std::string rest = path.substr(2);
    size_t hostEnd = rest.find('\\');
    std::string host = rest.substr(0, hostEnd);
    std::string share = hostEnd == std::string::npos ? std::string() : rest.substr(hostEnd + 1);
    share = share.substr(0, share.find('\\'));
    std::string root = platform::Utf8ToCp1252(platform::UncRoot());
    return "This computer reaches " + path + " only once the share is mounted below " + root +
           ", for example with:\n    mount -t cifs //" + host + "/" + share + " " + root + "/" + host + "/" + share +
           " -o credentials=FILE";
}
