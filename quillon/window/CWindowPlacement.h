// The window placement record that the main window keeps in the application profile
// ("Settings\QuillonPlcmnt" below the application's key) between runs.
#pragma once

#include <QRect>
#include <QSize>

#include <string>

class QWidget;

struct CWindowPlacement {
    int length = 44;
    int showCmd = 1; ///< 1 normal, 2 minimised, 3 maximised
    int flags = 0;
    QPoint minPosition{-1, -1};
    QPoint maxPosition{-1, -1};
    QRect normal; ///< left, top, right, bottom as stored

    /// The profile key of the values below the user hive.
    static std::string ProfileKey(const std::string& registryKey);
    /// Reads the ten values (each keeping the current value when missing) and applies the normal
    /// rectangle when it meets the virtual screen; otherwise the window stays where it is.
    static void Load(QWidget& window, const std::string& registryKey);
    /// Writes the ten values of the window's present place.
    static void Save(const QWidget& window, const std::string& registryKey);
    /// True when a normal rectangle meets the rectangle from (0, 0) to the virtual screen's size.
    static bool Applies(const QRect& normal, const QSize& virtualScreen);
};
