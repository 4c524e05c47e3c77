// Storing and restoring the window placement.
#include "quillon/window/CWindowPlacement.h"

#include "platform/Settings.h"
#include "quillon/app/MessageOutput.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

int Read(const std::string& key, const char* name, int current) {
    // A missing value gives back `current`, so a profile without placement values leaves the
    // window as it is.
    auto value = platform::SettingsStore::instance().getNumber(platform::Hive::User, key, name);
    return value ? static_cast<int>(*value) : current;
}

} // namespace

std::string CWindowPlacement::ProfileKey(const std::string& registryKey) {
    // For registryKey "X" this gives "SOFTWARE\X\Quillon\Settings\QuillonPlcmnt" below the user
    // hive.
    return "SOFTWARE\\" + registryKey + "\\Quillon\\Settings\\QuillonPlcmnt";
}

bool CWindowPlacement::Applies(const QRect& normal, const QSize& virtualScreen) {
    // For example, a normal rectangle at (3000, 0) with a 1920×1080 virtual screen does not meet
    // it, so Load leaves the window alone; with no primary screen the size is empty and nothing
    // applies.
    return normal.intersects(QRect(QPoint(0, 0), virtualScreen));
}

void CWindowPlacement::Load(QWidget& window, const std::string& registryKey) {
    std::string key = ProfileKey(registryKey);
    QRect current = window.geometry();
    CWindowPlacement placement;
    placement.showCmd = Read(key, "wp.showCmd", placement.showCmd);
    placement.flags = Read(key, "wp.flags", placement.flags);
    placement.minPosition = QPoint(Read(key, "wp.ptMinPosition.x", -1), Read(key, "wp.ptMinPosition.y", -1));
    placement.maxPosition = QPoint(Read(key, "wp.ptMaxPosition.x", -1), Read(key, "wp.ptMaxPosition.y", -1));
    int left = Read(key, "wp.left", current.left());
    int top = Read(key, "wp.top", current.top());
    // Right and bottom are stored as left plus width and top plus height, so right − left gives
    // back the width; the defaults rebuild the current geometry.
    int right = Read(key, "wp.right", current.left() + current.width());
    int bottom = Read(key, "wp.bottom", current.top() + current.height());
    placement.normal = QRect(QPoint(left, top), QSize(right - left, bottom - top));
    QScreen* screen = QGuiApplication::primaryScreen();
    QSize virtualScreen = screen ? screen->virtualGeometry().size() : QSize();
    // isValid rejects a rectangle whose stored right or bottom is not beyond left or top.
    if (placement.normal.isValid() && Applies(placement.normal, virtualScreen))
        window.setGeometry(placement.normal);
}

void CWindowPlacement::Save(const QWidget& window, const std::string& registryKey) {
    std::string key = ProfileKey(registryKey);
    QRect normal = window.geometry();
    // Only the four edges come from the window; showCmd is always written as 1 and the minimised
    // and maximised positions as −1.
    const std::pair<const char*, int> values[] = {
        {"wp.showCmd", 1},
        {"wp.flags", 0},
        {"wp.ptMinPosition.x", -1},
        {"wp.ptMinPosition.y", -1},
        {"wp.ptMaxPosition.x", -1},
        {"wp.ptMaxPosition.y", -1},
        {"wp.left", normal.left()},
        {"wp.right", normal.left() + normal.width()},
        {"wp.top", normal.top()},
        {"wp.bottom", normal.top() + normal.height()},
    };
    platform::SettingsStore& store = platform::SettingsStore::instance();
    // The first failed write ends the loop with a warning; values written before it stay in the
    // profile.
    for (const auto& [name, number] : values)
        if (!store.setNumber(platform::Hive::User, key, name, static_cast<uint32_t>(number))) {
            MessageOutput(kMessageWarning, "The window placement could not be saved:\n%s\n",
                          store.lastProblem().c_str());
            return;
        }
}
