// The status bar of the main window: three panes sized to their texts, the last one running to the
// right edge, and the progress bar of a refresh.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

class StatusPanes : public QWidget {
    Q_OBJECT
public:
    explicit StatusPanes(QWidget* parent);

    /// Shows the texts; with `third` empty only two panes are used.
    void setTexts(const QString& first, const QString& second, const QString& third);
    QString text(int pane) const;

    /// The refresh's progress bar, placed over the second and third panes while it runs.
    void startProgress(int total);
    void stepProgress();
    void endProgress();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPanes();

    QLabel* m_panes[3];
    QProgressBar* m_progress;
};
