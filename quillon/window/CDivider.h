// The divider between the hosts tree and the projects tree: a 2-pixel bar that the user drags to
// share the width between them.
#pragma once

#include <QWidget>

#include <functional>

class CDivider : public QWidget {
    Q_OBJECT
public:
    /// `moved` receives the divider's wanted x in the parent's coordinates while it is dragged.
    CDivider(QWidget* parent, std::function<void(int)> moved);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(int)> m_moved;
    bool m_dragging = false;
};
