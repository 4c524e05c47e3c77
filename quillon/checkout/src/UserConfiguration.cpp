// The user configuration step of a host check-out.
#include "quillon/checkout/src/UserConfiguration.h"

#include "TavCor_FileAccess20/AdminLines.h"
#include "TavCor_FileAccess20/TextFiles.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ProductPath.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"
#include "quillon/checkout/TreeOperations.h"
#include "quillon/checkout/src/CheckoutSupport.h"

namespace {

// A user name is one path component below "usr".
bool IsPlainName(std::string_view name) {
    // Rejects an empty name, ".", "..", and any name containing a backslash, a slash or a colon,
    // so "usr\" plus the name stays one level below usr: "..\x" is refused.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string_view::npos;
}

} // namespace

bool CarryUserConfiguration(void* owner, const std::string& centralDirectory, const CheckoutPlaces& places,
                            const std::string& user) {
    // Each step reports its own failure and returns false before any later step: reading the
    // central user.cfg, writing the private one, reading data.cfg, then copying.
    std::string userCfg = platform::JoinPath(centralDirectory, "user.cfg");
    auto users = store::ReadTextFile(userCfg);
    if (!users) {
        ReportFileFailure(1, userCfg);
        return false;
    }
    auto line = FindUserLine(*users, user);
    auto privateUsers = UserCfgForCheckout(*users, user, places.computer);
    // A user with a line but an invalid name is refused here, before any file is written.
    if (!line || !privateUsers || line->homeHost.empty() || !IsPlainName(user)) {
        MessageOutput(kMessageError, "The user <%s> has no valid line in\n%s", user.c_str(), userCfg.c_str());
        return false;
    }
    std::string privateUserCfg = platform::JoinPath(places.privateDirectory, "user.cfg");
    // The private user.cfg is written before the copy, so a later failure leaves it in place.
    if (!store::ReplaceTextFile(privateUserCfg, *privateUsers)) {
        ReportFileFailure(1, privateUserCfg);
        return false;
    }

    std::string dataCfg = platform::JoinPath(centralDirectory, "data.cfg");
    auto hosts = store::ReadTextFile(dataCfg);
    if (!hosts) {
        ReportFileFailure(1, dataCfg);
        return false;
    }
    auto homeShare = FindHostSharePath(*hosts, line->homeHost);
    // Without a share entry, the bare home host serves only as the path named in the failure
    // message, with path-not-found set as its error.
    std::string source = homeShare ? ShareRoot(line->homeHost, *homeShare) + "\\usr\\" + user : line->homeHost;
    if (!homeShare || !platform::DirectoryExists(source)) {
        if (!homeShare)
            platform::SetLastError(platform::kErrorPathNotFound);
        ReportFileFailure(1, source);
        return false;
    }
    std::string target = places.shareRoot + "\\usr\\" + user;
    // The native forms are compared without regard to case; when they are the same directory there
    // is nothing to copy.
    if (platform::EqualsNoCase(platform::ToNativePath(source), platform::ToNativePath(target)))
        return true; // the user's home is this computer already
    auto progress = platform::userInterface().openProgress(owner, GetMessageText(111, 1009));
    if (progress) {
        progress->setHeading(GetMessageText(111, 1009));
        // The total is in bytes, as is every add() of the copy; without a progress window the copy
        // runs without one.
        progress->setTotal(TreeSize(source, "*", true));
    }
    bool complete = true;
    // Success needs both a target that could be created and every entry copied: a refused source
    // returns 0 but leaves `complete` false, so the result is false.
    return CopyTreeMatching(owner, source, target, progress.get(), true, "*", complete) != kCopyTreeFailed && complete;
}
