// Answers a modal dialog in a test: acts once on the first modal dialog of the given type, looking
// every 10 ms for as long as the driver lives, and rejects it if the steps left it open (a failed
// check inside them returns early). A single shot could fire before the dialog is modal and leave it
// waiting for an answer for good.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <utility>

template <class Dialog> class ModalDriver {
public:
    explicit ModalDriver(std::function<void(Dialog&)> steps) : m_steps(std::move(steps)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_timer.stop();
            QPointer<Dialog> shown(dialog);
            m_steps(*dialog);
            if (shown && shown->isVisible())
                shown->reject();
        });
        m_timer.start(10);
    }

private:
    std::function<void(Dialog&)> m_steps;
    QTimer m_timer;
};
