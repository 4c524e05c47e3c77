// The images of the window, built once: the 19 tree images, the button bitmaps and the drag cursors,
// drawn for this program and kept as Qt resources.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <vector>

class ImageList {
public:
    /// The process's image list; built on first use (a QApplication must exist).
    static const ImageList& instance();

    const QIcon& icon(int index) const { return m_icons.at(static_cast<size_t>(index)); }
    int count() const { return static_cast<int>(m_icons.size()); }
    /// The index of an icon of the list (or a copy of it); -1 for any other icon.
    int indexOf(const QIcon& icon) const;
    const QCursor& moveCursor() const { return m_moveCursor; }
    const QCursor& copyCursor() const { return m_copyCursor; }

    /// The image with its background replaced: the key colour is the pixel at (0, 0) when that is
    /// white, else the pixel at (0, 15); every pixel of the key colour takes `background`.
    static QImage WithBackground(QImage image, QColor background);
    /// A drawing of the resources by name ("button_search", "tree04_dataserver", ...).
    static QImage Load(const char* name);

private:
    ImageList();
    std::vector<QIcon> m_icons;
    QCursor m_moveCursor;
    QCursor m_copyCursor;
};
