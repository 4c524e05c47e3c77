// The divider.
#include "quillon/window/CDivider.h"

#include <QMouseEvent>
#include <QPainter>

CDivider::CDivider(QWidget* parent, std::function<void(int)> moved) : QWidget(parent), m_moved(std::move(moved)) {
    setCursor(Qt::SizeHorCursor);
}

void CDivider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(200, 200, 200));
}

void CDivider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Grabbing the mouse keeps move and release events coming here even when the pointer
        // leaves the narrow bar during a drag.
        grabMouse();
    }
}

void CDivider::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        m_moved(mapToParent(event->position().toPoint()).x());
}

void CDivider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        releaseMouse();
    }
}
