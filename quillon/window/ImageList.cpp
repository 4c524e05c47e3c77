// The image list.
#include "quillon/window/ImageList.h"

#include <QApplication>
#include <QPalette>

// Resources of a static library must be registered by name, outside any namespace.
static void RegisterWindowResources() {
    // Registers the resources compiled into this library under the name "window".
    Q_INIT_RESOURCE(window);
}

namespace {

// Positions in this list are the icon indices, for example "tree04_dataserver" is icon 4.
const char* const kTreeImages[] = {
    "tree00_project",          "tree01_path",              "tree02_owner",
    "tree03_member",           "tree04_dataserver",        "tree05_new_copy",
    "tree06_project_locked",   "tree07_open_project",      "tree08_host_checkedout",
    "tree09_adminserver",      "tree10_project_blocked",   "tree11_project_inuse",
    "tree12_this_computer",    "tree13_admin_checkedout",  "tree14_project_cut",
    "tree15_network",          "tree16_host_unreachable",  "tree17_admin_unreachable",
    "tree18_project_unreachable",
};

QImage Load(const char* name) {
    return ImageList::Load(name);
}

// The cursors' key colour is transparent; the hot spot is the arrow's tip.
QCursor DragCursor(const char* name) {
    // The hot spot (0, 0) is the image's top-left pixel.
    QImage image = ImageList::WithBackground(Load(name), Qt::transparent);
    return QCursor(QPixmap::fromImage(image), 0, 0);
}

} // namespace

QImage ImageList::Load(const char* name) {
    // The static is initialised only once, so the resources are registered on the first Load and
    // never again.
    static const bool registered = (RegisterWindowResources(), true);
    (void)registered;
    // A missing resource yields a null image. The conversion to ARGB32 lets WithBackground compare
    // pixels including their alpha.
    return QImage(QString(":/images/") + name).convertToFormat(QImage::Format_ARGB32);
}

QImage ImageList::WithBackground(QImage image, QColor background) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    QRgb corner = image.pixel(0, 0);
    // The key colour is the top-left pixel when its RGB is white, whatever its alpha; otherwise it
    // is the pixel at (0, 15), so such an image needs at least 16 rows.
    QRgb key = qRgb(qRed(corner), qGreen(corner), qBlue(corner)) == qRgb(255, 255, 255) ? corner : image.pixel(0, 15);
    QRgb replacement = background.rgba();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key)
                image.setPixel(x, y, replacement);
    return image;
}

const ImageList& ImageList::instance() {
    // Built on the first call, so the palette's Base colour is read only once.
    static const ImageList list;
    return list;
}

// Matching is by cache key, so only icons that share data with a stored icon are found; anything
// else gives -1.
int ImageList::indexOf(const QIcon& icon) const {
    for (size_t i = 0; i < m_icons.size(); ++i)
        if (m_icons[i].cacheKey() == icon.cacheKey())
            return static_cast<int>(i);
    return -1;
}

ImageList::ImageList()
    : m_moveCursor(DragCursor("cursor_move")), m_copyCursor(DragCursor("cursor_copy")) {
    // The key colour becomes the palette's Base colour, so the icons take the trees' background.
    QColor window = QApplication::palette().color(QPalette::Base);
    for (const char* name : kTreeImages)
        m_icons.emplace_back(QPixmap::fromImage(WithBackground(Load(name), window)));
}
