// Numbered notices: information boxes and modeless "work in progress" notices held by handle.
#include "TavCor_UtilityUserInfo10/UtilityUserInfo.h"

#include "TavCor_UtilityLanguage10/UtilityLanguage.h"
#include "platform/UserInterface.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr const char* kCaption = "Tarvelmoor";
constexpr size_t kNoticeSize = 1024;

/// Line 1 of the notice; a missing text still shows which notice was meant.
std::string NoticeText(int textNumber) {
    std::string text = ll_getTextZeile(textNumber, 1, kNoticeSize, "");
    return text.empty() ? "Text " + std::to_string(textNumber) : text;
}

struct OpenNotices {
    std::mutex mutex;
    int lastHandle = 0;
    std::map<int, std::unique_ptr<platform::Notice>> notices;
};

OpenNotices& Notices() {
    static OpenNotices notices;
    return notices;
}

} // namespace

void hinweisBox(int textNumber, int /*flags*/) {
    platform::MessageBoxRequest request;
    request.text = NoticeText(textNumber);
    request.caption = kCaption;
    request.icon = platform::Icon::Information;
    platform::userInterface().messageBox(request);
}

int sendGuiMessageInProcess(int textNumber, int /*flags*/) {
    std::unique_ptr<platform::Notice> notice = platform::userInterface().showNotice(NoticeText(textNumber));
    if (!notice)
        return 0;
    OpenNotices& open = Notices();
    std::lock_guard lock(open.mutex);
    const int handle = ++open.lastHandle;
    open.notices.emplace(handle, std::move(notice));
    return handle;
}

void cancelGuiMessageInProcess(int handle) {
    std::unique_ptr<platform::Notice> notice;
    {
        OpenNotices& open = Notices();
        std::lock_guard lock(open.mutex);
        const auto found = open.notices.find(handle);
        if (found == open.notices.end())
            return;
        notice = std::move(found->second);
        open.notices.erase(found);
    }
    // Destroyed outside the lock: closing a window may run user-interface code.
}
