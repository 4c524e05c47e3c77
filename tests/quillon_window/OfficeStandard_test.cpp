// The office standard copy dialog: sizes measured once, totals that follow the boxes, the choice in
// the profile and in the copy list, and what the check-out's copy then carries to the workstation.
#include "ModalDriver.h"
#include "TestMain.h"

#include "platform/ScriptedUserInterface.h"
#include "quillon/app/ApplicationProfile.h"
#include "quillon/window/CQuillonStdCopyDlg.h"
#include "tests/support/InstallationBuilder.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace {

constexpr uint64_t kMiB = 1048576;
constexpr const char* kNet = "\\\\ADMIN\\data";
constexpr const char* kKey = "QuillonTest";

// A file of `size` bytes (sparse: only its length matters here).
void MakeFile(const std::string& path, uint64_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::WriteFile(path, "");
    std::filesystem::resize_file(path, size);
}

// An installation whose office standard has every kind of component: own files with formwork and
// office symbols, symbols, macros, two common directories, no textures, and "res" as a link to a
// directory outside the standard.
struct StandardFixture {
    StandardFixture() {
        installation.addHost("WS01");
        std::string std = installation.uncRoot() + "/ADMIN/data/STD";
        MakeFile(std + "/std.cfg", kMiB);
        MakeFile(std + "/zsg_wall.dat", kMiB / 2);
        MakeFile(std + "/ZSB_slab.dat", kMiB / 4);
        MakeFile(std + "/zsy_door.sym", kMiB / 4);
        MakeFile(std + "/ztx_notes.txt", kMiB / 4);
        MakeFile(std + "/Sym/window.sym", 2 * kMiB);
        MakeFile(std + "/Sym/old/stair.sym", kMiB);
        MakeFile(std + "/objekt/roof.mac", 3 * kMiB / 2);
        MakeFile(std + "/Assistent/wizard.dat", kMiB);
        MakeFile(std + "/Prod/catalogue/steel.dat", kMiB / 2);
        MakeFile(outside.path() + "/secret.dat", 5 * kMiB);
        std::filesystem::create_directory_symlink(outside.path(), std + "/res");
    }
    std::string workstation(const std::string& relative) const {
        return installation.uncRoot() + "/WS01/data/STD/" + relative;
    }

    testsupport::InstallationBuilder installation{"ADMIN", "WS01"};
    testsupport::TempDir outside;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scoped{ui};
};

} // namespace

class OfficeStandardTest : public QObject {
    Q_OBJECT
private slots:
    void sizesTotalsChoiceAndCopy() {
        StandardFixture fixture;
        std::vector<OfficeStandardEntry> list = OfficeStandardCopyList();
        CQuillonStdCopyDlg dialog(std::string(kNet) + "\\STD", std::string(kNet) + "\\HLP", list, kKey);
        dialog.show();
        QVERIFY(!dialog.okButton()->isEnabled());
        QVERIFY(!dialog.box(kStdSymbols)->isEnabled());
        QTRY_VERIFY(dialog.measured());
        QCOMPARE(dialog.sizeText(kStdCommon), QString("2.50 MB")); // own files less the masks, two directories
        QCOMPARE(dialog.sizeText(kStdSymbols), QString("3.00 MB"));
        QCOMPARE(dialog.sizeText(kStdOfficeSymbols), QString("0.50 MB"));
        QCOMPARE(dialog.sizeText(kStdMacros), QString("1.50 MB"));
        QCOMPARE(dialog.sizeText(kStdTextures), QString("0.00 MB")); // no "design" directory
        QCOMPARE(dialog.sizeText(kStdFormwork), QString("0.75 MB"));
        QCOMPARE(dialog.totalText(), QString("8.25 MB"));
        for (StdComponent fixed : {kStdCommon, kStdOfficeSymbols, kStdFormwork})
            QVERIFY(!dialog.box(fixed)->isEnabled());
        for (StdComponent free : {kStdSymbols, kStdMacros, kStdTextures})
            QVERIFY(dialog.box(free)->isEnabled());

        dialog.box(kStdSymbols)->click();
        QCOMPARE(dialog.totalText(), QString("5.25 MB"));
        dialog.box(kStdSymbols)->click();
        QCOMPARE(dialog.totalText(), QString("8.25 MB"));
        for (StdComponent optional : {kStdSymbols, kStdMacros, kStdTextures})
            dialog.box(optional)->click();
        QCOMPARE(dialog.totalText(), QString("3.75 MB"));
        dialog.okButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // The common standard stays in the list with every optional part left out.
        QCOMPARE(list[0].size, 0u);
        QCOMPARE(list[3].size, 0u);
        QCOMPARE(list[4].size, 0u);
        QCOMPARE(uint64_t(list[kOfficeStandardOwnFiles].size), 9 * kMiB / 4);
        QCOMPARE(uint64_t(list[8].size), kMiB);      // Assistent
        QCOMPARE(uint64_t(list[19].size), kMiB / 2); // Prod
        QCOMPARE(list[20].size, 0u);                 // res, a link out of the standard
        QCOMPARE(GetProfileNumber(kKey, "Settings", "CopyStdSym", 7), 0u);
        QCOMPARE(GetProfileNumber(kKey, "Settings", "CopyStdMac", 7), 0u);
        QCOMPARE(GetProfileNumber(kKey, "Settings", "CopyStdText", 7), 0u);
        QCOMPARE(GetProfileNumber(kKey, "Settings", "CopyStdAllg", 7), 1u);
        QCOMPARE(GetProfileNumber(kKey, "Settings", "CopyStdFormWork", 7), 1u);

        QVERIFY(CopyOfficeStandard(nullptr, kNet, "\\\\WS01\\data", list));
        for (const char* copied :
             {"std.cfg", "zsg_wall.dat", "zsy_door.sym", "Assistent/wizard.dat", "Prod/catalogue/steel.dat"})
            QVERIFY2(std::filesystem::exists(fixture.workstation(copied)), copied);
        for (const char* left : {"Sym", "objekt", "design"})
            QVERIFY2(!std::filesystem::exists(fixture.workstation(left)), left);
        // The link travels as a link with the standard's own entries; what it names stays outside.
        QVERIFY(!std::filesystem::is_directory(std::filesystem::symlink_status(fixture.workstation("res"))));

        // The next check-out starts from the last choice.
        CQuillonStdCopyDlg again(std::string(kNet) + "\\STD", std::string(kNet) + "\\HLP", list, kKey);
        QVERIFY(!again.box(kStdSymbols)->isChecked());
        QVERIFY(again.box(kStdCommon)->isChecked());
    }

    void cancelLeavesListAndProfile() {
        StandardFixture fixture;
        QVERIFY(WriteProfileNumber(kKey, "Settings", "CopyStdMac", 0));
        std::vector<OfficeStandardEntry> list = OfficeStandardCopyList();
        list[8].size = 42;
        ModalDriver<CQuillonStdCopyDlg> cancel(
            [](CQuillonStdCopyDlg& dialog) { dialog.findChild<QPushButton*>("cancel")->click(); });
        StdCopyDialogStep step(kKey);
        QVERIFY(!step.choose(nullptr, std::string(kNet) + "\\STD", std::string(kNet) + "\\HLP", list));
        QCOMPARE(list[8].size, 42u);
        QCOMPARE(GetProfileNumber(kKey, "Settings", "CopyStdMac", 7), 0u);
        QCOMPARE(GetProfileNumber(kKey, "Settings", "CopyStdSym", 7), 7u);
    }

    void missingStandardShowsNothingToCopy() {
        StandardFixture fixture;
        std::vector<OfficeStandardEntry> list = OfficeStandardCopyList();
        CQuillonStdCopyDlg dialog("\\\\ADMIN\\data\\NoSTD", "\\\\ADMIN\\data\\HLP", list, kKey);
        dialog.show();
        QTRY_VERIFY(dialog.measured());
        for (int i = 0; i < kStdComponentCount; ++i)
            QCOMPARE(dialog.sizeText(static_cast<StdComponent>(i)), QString("0.00 MB"));
        dialog.accept();
        for (const OfficeStandardEntry& entry : list)
            QCOMPARE(entry.size, 0u);
    }
};

WINDOW_TEST_CLASS(OfficeStandardTest)
#include "OfficeStandard_test.moc"
