// What a person would see on an X display: its top-level windows that are mapped and viewable, with
// their titles and sizes. No window manager runs in the tests, so these are the root's children.
#pragma once

#include <string>
#include <vector>

namespace desktoptest {

struct ShownWindow {
    std::string title; ///< _NET_WM_NAME (UTF-8), else WM_NAME
    int width = 0;
    int height = 0;
};

/// The viewable top-level windows of `display`; nothing when it cannot be reached.
std::vector<ShownWindow> ShownWindows(const std::string& display);

} // namespace desktoptest
