// The tab of the main window: the hosts tree and the projects tree with the divider between them,
// the search field with its buttons, the labels above the trees and the current host.
#pragma once

#include <QWidget>

#include <string>

class CBmButton;
class CDivider;
class CQuillonDlg;
class CQuillonTreeCtrl;
class QLabel;
class QLineEdit;
class QTabBar;

class CQuillonTabCtrl : public QWidget {
    Q_OBJECT
public:
    CQuillonTabCtrl(CQuillonDlg* window, QWidget* parent);

    /// Stores the current host, shows it in its label and enables the New project button.
    void setCurrentHost(const std::string& name, bool enableNewProject);
    const std::string& currentHost() const { return m_currentHost; }

    CQuillonTreeCtrl* hostsTree() const { return m_hostsTree; }
    CQuillonTreeCtrl* projectsTree() const { return m_projectsTree; }
    CQuillonDlg* window() const { return m_window; }
    QLineEdit* searchField() const { return m_searchField; }
    CBmButton* searchButton() const { return m_searchButton; }
    CBmButton* refreshButton() const { return m_refreshButton; }
    CBmButton* addHostButton() const { return m_addHostButton; }
    CBmButton* newProjectButton() const { return m_newProjectButton; }
    int dividerX() const { return m_dividerX; }

    /// Moves the divider to `x` in the tab unless the projects tree would keep less than 10 pixels,
    /// the position repeats, or `x` lies left of the Search button's right edge. False when ignored.
    bool moveDivider(int x);

    /// The Refresh button: a full refresh selecting the computer name, then the project.dat test.
    void refreshCommand();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutTrees();
    void layoutLabels();

    CQuillonDlg* m_window;
    QTabBar* m_tabBar;
    CQuillonTreeCtrl* m_hostsTree;
    CQuillonTreeCtrl* m_projectsTree;
    CDivider* m_divider;
    QLineEdit* m_searchField;
    CBmButton* m_searchButton;
    CBmButton* m_refreshButton;
    CBmButton* m_addHostButton;
    CBmButton* m_newProjectButton;
    QLabel* m_hostsLabel;
    QLabel* m_projectsLabel;
    QLabel* m_currentHostLabel;
    std::string m_currentHost;
    int m_dividerX = -1;
};
