// What both picture tools do first: show the window and wait (at most ten seconds) for its first filling.
#pragma once

#include "quillon/window/CQuillonDlg.h"

#include <QApplication>
#include <QElapsedTimer>

inline void ShowFilled(CQuillonDlg& window) {
    window.show();
    window.activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (window.refreshCount() == 0 && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}
