// The main window's own commands: Check Out / Check In, help and About.
#include "TavCor_Reg10/TavReg.h"
#include "platform/ProductPath.h"
#include "quillon/app/MessageOutput.h"
#include "quillon/app/SystemErrorText.h"
#include "quillon/window/CQuillonDlg.h"
#include "quillon/window/CQuillonTabCtrl.h"
#include "quillon/window/CQuillonTreeCtrl.h"
#include "quillon/window/ImageList.h"
#include "quillon/window/ItemData.h"
#include "quillon/window/TreeMenu.h"
#include "quillon/window/WindowText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

// The button checks this computer's host out, or the checked-out administration back in. The ping
// pauses meanwhile and then follows the ping box again.
void CQuillonDlg::checkOutCommand() {
    // The current item of the hosts tree, through its item data, decides whether this command
    // checks out, checks in or does nothing.
    CQuillonTreeCtrl* hosts = m_tab->hostsTree();
    QTreeWidgetItem* item = hosts->currentItem();
    uint32_t data = CQuillonTreeCtrl::itemData(item);
    // This buffer only serves the registry test that a checked-out path exists; its content is not
    // read afterwards.
    char checkedOutPath[260] = {};
    m_checkOut->setEnabled(false);
    // exchange(0) pauses the ping and keeps its previous setting, which is put back afterwards
    // instead of forcing the ping on.
    int pingAllowed = m_ping.pingAllowed.exchange(0);
    // A data server item is checked out. A checked-out administration item is checked in only when
    // the registry holds InstallRoot\CheckedOutPath. Any other item runs nothing.
    if (data == HOST_DATASERVER)
        hosts->runCommand(kCommandCheckOut, item);
    else if (data == HOST_ADMIN_CHECKEDOUT &&
             NSYST_TavRegGetString("HKLM", "InstallRoot\\CheckedOutPath", checkedOutPath, sizeof checkedOutPath))
        hosts->runCommand(kCommandCheckIn, item);
    m_ping.pingAllowed = pingAllowed;
    m_checkOut->setEnabled(true);
}

void CQuillonDlg::helpCommand() {
    int language = 0;
    // The user's language setting comes before the machine's; when neither exists, language stays
    // 0 and the folder "0" is used.
    if (!NSYST_TavRegGetNumber("HKCU", "Settings\\InstalledLanguageLCID", &language))
        NSYST_TavRegGetNumber("HKLM", "Settings\\InstalledLanguageLCID", &language);
    const char* folder = NSYST_GetCorvaneFolderByTag("HLP");
    // Without a folder for the "HLP" tag the command ends without a message.
    if (!folder)
        return;
    // For example, language 1033 gives <folder>/1033/quillon.chm.
    std::string path = platform::JoinPath(platform::JoinPath(folder, std::to_string(language)), "quillon.chm");
    QString native = QString::fromStdString(platform::ToNativePath(path));
    // The wait cursor covers the existence check and the open, and is restored before any message
    // box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool exists = QFileInfo::exists(native);
    bool opened = exists && QDesktopServices::openUrl(QUrl::fromLocalFile(native));
    QApplication::restoreOverrideCursor();
    if (!opened) {
        // An existing file means no desktop handler opened it; a missing file shows the system
        // error text of code 2.
        std::string reason = exists ? "No program of this desktop opens help files of this kind." : SystemErrorText(2);
        // The path goes through Qt so that cp1252 letters beyond ASCII are upper-cased too.
        std::string upper = ToCp1252(FromCp1252(path).toUpper());
        MessageOutput(kMessageError, "%s\n\n%s", upper.c_str(), reason.c_str());
    }
}

void CQuillonDlg::aboutCommand() {
    QMessageBox about(QMessageBox::Information, kQuillonCaption, "TARVELMOOR Quillon V2.3", QMessageBox::Ok, this);
    // The icon is the admin server image at 32 by 32 pixels.
    about.setIconPixmap(ImageList::instance().icon(kImageAdminServer).pixmap(32, 32));
    about.exec();
}
