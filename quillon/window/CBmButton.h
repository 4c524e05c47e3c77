// A push button that draws a 16 x 16 bitmap centred, shifted while pressed and washed out while
// disabled.
#pragma once

#include <QImage>
#include <QPushButton>

class CBmButton : public QPushButton {
    Q_OBJECT
public:
    enum State : int { kNormal = 0, kPressed = 1, kDisabled = 255 };

    CBmButton(QWidget* parent, const char* bitmapName);
    int state() const;

    /// The washed-out look of a disabled button: every colour channel whose high bit is clear
    /// becomes 128; pixels of the transparent colour stay transparent.
    static QImage Disabled(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QImage m_disabled;
};
