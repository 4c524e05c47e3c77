// Marking and releasing the projects of a host check-out, and the private attribute database.
#include "quillon/checkout/src/HostCheckoutSteps.h"

#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectAttributes.h"
#include "TavCor_FileAccess20/ProjectRecord.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/ProductPath.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/ThisComputer.h"
#include "quillon/checkout/ProjectLock.h"
#include "quillon/checkout/src/CheckoutSupport.h"

namespace {

// The store slot of the private directory while the check-out prepares it.
constexpr int kSlotPrivateAdministration = 28;

// `marked` and `files` grow together, one pair for each project. The marks are cleared first and
// the files deleted afterwards.
void ReleaseMarked(std::span<const CheckoutEntry> marked, const std::vector<std::string>& files) {
    for (const CheckoutEntry& entry : marked)
        SetProjectStatusBit(entry.projectName, kClearMovedOut);
    for (const std::string& file : files)
        DeleteCheckoutFile(file, false);
}

} // namespace

bool MarkProjectsMovedOut(void* owner, std::span<const CheckoutEntry> selection, const std::string& comment,
                          std::vector<uint32_t>& numbers) {
    std::vector<CheckoutEntry> marked;
    std::vector<std::string> files;
    for (const CheckoutEntry& entry : selection) {
        // The number is taken before the retry loop, so a project the user later ignores still has
        // its number in `numbers`. Numbers of 0 or less are left out.
        int64_t number = get_project_number(entry.projectName);
        if (number > 0)
            numbers.push_back(static_cast<uint32_t>(number));
        for (;;) {
            // The file comes first: an undo after a cut-off check-out releases exactly the projects
            // whose file this computer wrote.
            std::string file;
            // Only a result of exactly 1 counts as written.
            bool written = WriteProjectCheckoutFile(owner, entry.projectName, entry.projectPath, comment, &file) == 1;
            if (written && SetProjectStatusBit(entry.projectName, kSetMovedOut) == 1) {
                marked.push_back(entry);
                files.push_back(file);
                CheckoutStepDone(7);
                break;
            }
            // A file whose project could not be marked is deleted, so no file stands for an
            // unmarked project.
            if (written)
                DeleteCheckoutFile(file, false);
            platform::userInterface().beep(platform::Icon::Error);
            std::string name = TrimProjectName(entry.projectName);
            std::string text = GetMessageText(3, 12);
            // Retry writes the file and sets the mark again. Ignore goes on to the next project,
            // leaving this one unmarked. Any other answer releases every project marked so far and
            // returns false.
            platform::Answer answer = MessageOutputButtons(platform::Buttons::AbortRetryIgnore, kMessageError,
                                                           "[ %s ]\n%s\n", name.c_str(), text.c_str());
            if (answer == platform::Answer::Retry)
                continue;
            if (answer == platform::Answer::Ignore)
                break;
            ReleaseMarked(marked, files);
            return false;
        }
    }
    return true;
}

// Binds slot 28 to the private directory for this call only. The attribute objects live in an
// inner block so they are destroyed before the slot's handle is closed. A failure only warns and
// never fails the check-out.
void PreparePrivateAttributes(const CheckoutPlaces& places, const std::vector<uint32_t>& numbers) {
    lfinipC(kSlotPrivateAdministration, places.privateDirectory);
    {
        TC_ProjectAttributes privateAttributes(kSlotPrivateAdministration);
        // A database that is not open counts as -1. The central attributes are copied only when
        // the result is 1; any other result of 0 or more copies nothing.
        int created = privateAttributes.isOpen() ? privateAttributes.ensurePreDefinedAttributes() : -1;
        if (created < 0) {
            MessageOutput(kMessageWarning, "The project attributes of\n%s\ncould not be prepared.",
                          places.privateDirectory.c_str());
        } else if (created == 1) {
            TC_ProjectAttributes central(kSlotAdministration);
            for (uint32_t number : numbers)
                for (const auto& [name, value] : central.attributes(number))
                    privateAttributes.setAttribute(number, name, value);
        }
    }
    close_prj_info_handle(kSlotPrivateAdministration);
}

// The file is looked for in `administrationDirectory` under the name built from the project path.
// Its host item must equal this computer's name, compared without case.
void ReleaseCheckedOutProjects(std::span<const CheckoutEntry> projects, const std::string& administrationDirectory) {
    std::string computer = GetThisComputerName();
    for (const CheckoutEntry& entry : projects) {
        std::string file = platform::JoinPath(administrationDirectory, ProjectCheckoutFileName(entry.projectPath));
        std::string writer;
        // Only the projects whose file this computer wrote were marked by it; a file of another
        // workstation belongs to a project locked there.
        if (platform::FileExists(file) && ReadCheckoutItem(file, nullptr, writer, kItemHost) == 1 &&
            platform::EqualsNoCase(writer, computer)) {
            SetProjectStatusBit(entry.projectName, kClearMovedOut);
            DeleteCheckoutFile(file, false);
        }
    }
}
