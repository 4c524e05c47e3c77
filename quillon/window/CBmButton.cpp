// The bitmap button.
#include "quillon/window/CBmButton.h"

#include "quillon/window/ImageList.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

// The bitmap is loaded once with its background made transparent, and the disabled look is derived
// from it here; m_image is declared before m_disabled, so it is already set when Disabled reads
// it.
CBmButton::CBmButton(QWidget* parent, const char* bitmapName)
    : QPushButton(parent), m_image(ImageList::WithBackground(ImageList::Load(bitmapName), Qt::transparent)),
      m_disabled(Disabled(m_image)) {}

int CBmButton::state() const {
    if (!isEnabled())
        return kDisabled;
    return isDown() ? kPressed : kNormal;
}

QImage CBmButton::Disabled(const QImage& image) {
    QImage washed = image;
    for (int y = 0; y < washed.height(); ++y)
        for (int x = 0; x < washed.width(); ++x) {
            QRgb pixel = washed.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            // A channel of 128 or more stays and any lower one becomes 128, so (0x20, 0x90, 0x00)
            // turns into (128, 0x90, 128); fully transparent pixels were skipped just above.
            auto wash = [](int channel) { return channel & 0x80 ? channel : 128; };
            washed.setPixel(x, y, qRgba(wash(qRed(pixel)), wash(qGreen(pixel)), wash(qBlue(pixel)), qAlpha(pixel)));
        }
    return washed;
}

void CBmButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are dropped so the style paints only the bevel, leaving the bitmap below as
    // the button's whole content.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    int shift = state() == kPressed ? 1 : 0;
    // The bitmap is centred and moved 1 px right and down while pressed: a 40 x 30 button with a
    // 16 x 16 image draws it at (12, 7), or at (13, 8) when pressed.
    QPoint origin((width() - m_image.width()) / 2 + shift, (height() - m_image.height()) / 2 + shift);
    painter.drawImage(origin, state() == kDisabled ? m_disabled : m_image);
}
