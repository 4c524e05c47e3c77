// The installed source of the browser window collection.
#include "veskadel/src/BrowserWindows.h"

#include <utility>

namespace veskadel {

namespace {

BrowserWindowsSource& InstalledSource() {
    static BrowserWindowsSource source;
    return source;
}

} // namespace

BrowserWindowsSource SetBrowserWindowsSource(BrowserWindowsSource source) {
    return std::exchange(InstalledSource(), std::move(source));
}

std::unique_ptr<BrowserWindows> OpenBrowserWindows() {
    const BrowserWindowsSource& source = InstalledSource();
    return source ? source() : OpenDebuggingPortWindows();
}

} // namespace veskadel
