// Host check-out and check-in end to end on one UNC root: the notebook WS01 takes its projects
// away, works offline and brings them back; refusals and failures leave it checked in.
#include "HostCheckoutFixture.h"

#include "TavCor_FileAccess20/ProjectRecord.h"
#include "platform/Settings.h"
#include "quillon/app/MessageKeyTable.h"
#include "quillon/checkout/CheckoutFiles.h"

#include <sys/mount.h>

namespace {

using platform::Answer;

// AnyBoxHolds is true when any recorded box contains the text as a substring. An empty text
// matches whenever at least one box was shown.
bool AnyBoxHolds(const platform::ScriptedUserInterface& ui, const std::string& text) {
    return std::any_of(ui.boxes.begin(), ui.boxes.end(), [&](const platform::MessageBoxRequest& box) {
        return box.text.find(text) != std::string::npos;
    });
}

// Lines splits on newlines without producing a trailing empty line. Both "a\nb\n" and "a\nb" give
// two lines, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST_F(HostCheckoutTest, CheckOutTakesTheHostAwayAndCheckInBringsItBack) {
    CheckinState before = state();
    // On failure, the first box's text is printed to show why the check-out refused.
    ASSERT_EQ(checkOut(), 1) << (m_ui.boxes.empty() ? "" : m_ui.boxes.front().text);
    EXPECT_EQ(m_dialog.subject, "WS01");

    // The private administration: the header and WS01's lines only, the user, the host file.
    std::string privateNet = share("WS01") + "/Net";
    // The private project.dat must hold a header and one line for each of WS01's two projects,
    // each with the padded host field. HOSTA's project must not appear.
    auto lines = Lines(ReadFile(privateNet + "/project.dat").value_or(""));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 3), "04n");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find("@WS01            @"), std::string::npos) << lines[i];
    EXPECT_EQ(ReadFile(privateNet + "/data.cfg"), "WS01 \\data") << "Data.cfg replaces the copy of data.cfg";
    EXPECT_EQ(ReadFile(privateNet + "/user.cfg"), "anna:WS01:1:sysadm\n");
    // The earlier Net content is moved aside to Net.ChkOut, and the user directory and the chosen
    // office standard parts are copied from the other shares to WS01.
    EXPECT_TRUE(std::filesystem::exists(privateNet + "/WS01.out"));
    EXPECT_TRUE(std::filesystem::exists(privateNet + "/project.dat.chkout"));
    EXPECT_TRUE(std::filesystem::exists(share("WS01") + "/Net.ChkOut/old.txt"));
    EXPECT_EQ(ReadFile(share("WS01") + "/usr/anna/settings.ini"), "[anna]");
    EXPECT_EQ(ReadFile(share("WS01") + "/STD/Sym/maker.sym"), "maker symbols");
    EXPECT_EQ(ReadFile(share("WS01") + "/STD/zsy001.sym"), "office symbols");
    EXPECT_FALSE(std::filesystem::exists(share("WS01") + "/STD/design")) << "textures were not chosen";

    // The other workstations see WS01 checked out and its projects moved out.
    CheckinState out = state();
    EXPECT_TRUE(out.checkedOutPath);
    EXPECT_EQ(out.statuses["Bridge"], kFlagMovedOut);
    EXPECT_EQ(out.statuses["Tunnel"], kFlagMovedOut);
    EXPECT_EQ(out.statuses["Harbour"], 0);
    EXPECT_TRUE(out.adminFiles.count("WS01.out"));
    EXPECT_TRUE(out.adminFiles.count(ProjectCheckoutFileName(m_p1)));
    EXPECT_TRUE(out.adminFiles.count(ProjectCheckoutFileName(m_p2)));

    // Offline, the store works on the private copy: a new project and renamed ones, one of them to a
    // name that only another host's project has.
    ASSERT_EQ(lfinigC(kSlotAdministration), "\\\\WS01\\data\\Net\\");
    create("Offline", "WS01");
    ASSERT_EQ(ltbpreC(kSlotAdministration, "Tunnel", "Tunnel East"), 0);
    ASSERT_EQ(ltbpreC(kSlotAdministration, "Bridge", "Harbour"), 0);

    ASSERT_EQ(checkIn(), 1) << (m_ui.boxes.empty() ? "" : m_ui.boxes.front().text);
    CheckinState after = state();
    EXPECT_FALSE(after.checkedOutPath);
    // Check-in restores Net to its earlier names and removes Net.ChkOut and every check-out file
    // it added.
    EXPECT_EQ(after.privateNet, before.privateNet);
    EXPECT_FALSE(after.keptDirectory);
    EXPECT_EQ(after.adminFiles, before.adminFiles);
    EXPECT_EQ(after.statuses["Harbour"], 0);
    EXPECT_TRUE(after.statuses.count("Offline")) << "the host scan registers what was made offline";
    EXPECT_TRUE(after.statuses.count("Tunnel East")) << "a number-named project keeps its offline name";
    EXPECT_FALSE(after.statuses.count("Tunnel"));
    // Harbour already exists centrally, so the renamed Bridge comes back under the marked name
    // Harbour_ with no status bits.
    ASSERT_TRUE(after.statuses.count("Harbour_")) << "a name taken meanwhile is marked as reorganisation marks it";
    EXPECT_EQ(after.statuses["Harbour_"], 0);
    EXPECT_FALSE(after.statuses.count("Bridge"));
}

TEST_F(HostCheckoutTest, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string message;
    };
    // Each row sets up one obstacle on a new installation. The check-out must return 0 and show
    // the row's message, where an empty message means a cancel and no box is checked. The central
    // state must equal the snapshot, no project.dat.chkout may exist, and the earlier Net file
    // must be untouched.
    const Case cases[] = {
        {"another host", [this] { m_selection.front().host = "HOSTA"; }, GetMessageText(3, 11)},
        {"no line in data.cfg",
         [this] { m_installation->writeAdminFile("data.cfg", "ADMIN \\data\nHOSTA \\data\nWS01x \\data\n"); },
         GetMessageText(3, 11)},
        {"already checked out",
         [this] { m_installation->machineSetting("InstallRoot", "CheckedOutPath", "\\\\WS01\\data"); },
         "[InstallRoot\\CheckedOutPath]"},
        {"dialog cancelled", [this] { m_dialog.answer = false; }, ""},
        {"office standard cancelled", [this] { m_standard.answer = false; }, ""},
        {"user without a user.cfg line", [this] { m_installation->loginAs("carl"); }, "<carl> has no valid line"},
        {"user line without a home host", [this] { m_installation->writeAdminFile("user.cfg", "anna\nben:HOSTA:2\n"); },
         "<anna> has no valid line"},
        {"user directory missing", [this] { std::filesystem::remove_all(share("HOSTA") + "/usr/anna"); }, "usr\\anna"},
        {"user directory a link out of the share",
         [this] {
             testsupport::WriteFile(m_installation->root() + "/elsewhere/secret.txt", "not the user's");
             std::filesystem::remove_all(share("HOSTA") + "/usr/anna");
             // The user directory becomes a link to a directory outside HOSTA's share. The
             // check-out must stop at listing that directory, as the expected message shows,
             // instead of copying what the link leads to.
             std::filesystem::create_directory_symlink(m_installation->root() + "/elsewhere",
                                                       share("HOSTA") + "/usr/anna");
         },
         "FindFirstFile(\\\\HOSTA\\data\\usr\\anna\\*.*)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        CheckinState before = state();
        c.arrange();
        std::string dataCfg = ReadFile(m_installation->nativeAdminDirectory() + "/data.cfg").value_or("");
        EXPECT_EQ(checkOut(), 0);
        if (!c.message.empty()) {
            EXPECT_TRUE(AnyBoxHolds(m_ui, c.message)) << c.message;
        }
        CheckinState after = state();
        after.checkedOutPath = before.checkedOutPath; // the arranged value stays as it was
        EXPECT_EQ(after, before);
        EXPECT_FALSE(std::filesystem::exists(share("WS01") + "/Net/project.dat.chkout"));
        EXPECT_EQ(ReadFile(share("WS01") + "/Net/old.txt"), "earlier use");
    }
}

TEST_F(HostCheckoutTest, TheAdministrationServerCannotTakeItsOwnAdministrationAway) {
    std::filesystem::remove_all(share("WS01") + "/Net");
    // WS01's Net is made a link to the central administration directory, so the private
    // administration would be the central one itself. The check-out refuses before it ever shows
    // the dialog.
    std::filesystem::create_directory_symlink(m_installation->nativeAdminDirectory(), share("WS01") + "/Net");
    CheckinState before = state();
    EXPECT_EQ(checkOut(), 0);
    EXPECT_TRUE(AnyBoxHolds(m_ui, GetMessageText(3, 11)));
    EXPECT_EQ(m_dialog.calls, 0);
    EXPECT_EQ(state(), before);
}

TEST_F(HostCheckoutTest, AbortOnAProjectThatIsNotFreeReleasesTheOthers) {
    CheckinState before = state();
    // Tunnel is already moved out, so it is not free. The snapshot takes on this arranged bit
    // because it must survive the abort.
    ASSERT_EQ(put_project_status("Tunnel", kFlagMovedOut), 0);
    before.statuses["Tunnel"] = kFlagMovedOut;
    // Retry shows the not-free box again and Abort then ends the check-out. Every project already
    // taken has to be released, so only Tunnel's arranged bit remains.
    m_ui.answers = {Answer::Retry, Answer::Abort};
    EXPECT_EQ(checkOut(), 0);
    EXPECT_TRUE(AnyBoxHolds(m_ui, "[ Tunnel ]\n" + GetMessageText(3, 12)));
    EXPECT_EQ(state(), before);
}

TEST_F(HostCheckoutTest, FullDiskDuringTheOfficeStandardLeavesTheHostCheckedIn) {
    std::string target = share("WS01") + "/STD";
    std::filesystem::create_directories(target);
    // A 64 KiB tmpfs over WS01's STD cannot hold the 256 KiB symbol file in the chosen Sym
    // component, and the No answers the split question that follows.
    if (mount("tmpfs", target.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs for the full disk; this test needs root";
    testsupport::WriteFile(share("ADMIN") + "/STD/Sym/large.sym", std::string(256 * 1024, 'x'));
    CheckinState before = state();
    m_ui.answers = {Answer::No};
    EXPECT_EQ(checkOut(), 0);
    EXPECT_TRUE(AnyBoxHolds(m_ui, "Datei splitten?"));
    EXPECT_EQ(state(), before);
    // All the checks before this are EXPECT, so this line always runs and the mount is always
    // undone.
    umount(target.c_str());
}

TEST_F(HostCheckoutTest, DamagedLeftoversAndAMissingStandardDoNotStopTheCheckOut) {
    CheckinState before = state();
    // A host check-out file of a cut-off run that holds no project list, and a project file of
    // another workstation: the undo removes the one and leaves the other.
    m_installation->writeAdminFile("WS01.out", std::string("\x00garbage\n[Projects]\n\"Tunnel\n", 20));
    m_installation->writeAdminFile(ProjectCheckoutFileName(m_p2), "[Host]\nWS09\n");
    // The undo removes the leftover WS01.out but keeps Tunnel's file, which names another
    // workstation. The expected snapshot therefore gains that one file.
    ASSERT_TRUE(FindInterruptedCheckout());
    EXPECT_EQ(UndoHostCheckout(), 1);
    before.adminFiles.insert(ProjectCheckoutFileName(m_p2));
    EXPECT_EQ(state(), before);

    std::filesystem::remove_all(share("ADMIN") + "/STD");
    // With the standard's source removed and nothing chosen, no component is copied.
    m_standard.chosen.clear(); // the dialog shows "0.00 MB" for every component and copies none
    EXPECT_EQ(checkOut(), 0) << "Tunnel's file belongs to another workstation";
    // Yes answers the question about Tunnel's foreign file, as the last check's message says, and
    // Ignore answers the box that follows.
    m_ui.answers = {platform::Answer::Yes, platform::Answer::Ignore};
    EXPECT_EQ(checkOut(), 1);
    // Nothing was chosen and the source is gone, so no STD directory may appear on WS01.
    EXPECT_FALSE(std::filesystem::exists(share("WS01") + "/STD"));
    EXPECT_EQ(state().statuses["Tunnel"], kFlagMovedOut) << "replaced after Yes";
}

TEST_F(HostCheckoutTest, SingleProjectCheckOutAndCheckIn) {
    std::vector<CheckoutEntry> project = {{"HOSTA", "Harbour", m_harbour}};
    std::string name = ProjectCheckoutFileName(m_harbour);
    // A single-project check-out locks the project rather than marking it moved out. It writes one
    // check-out file in the central administration, and the dialog shows the project's name.
    ASSERT_EQ(CheckOut(nullptr, m_steps, kCheckoutSingleProject, project), 1);
    EXPECT_EQ(m_dialog.subject, "Harbour");
    EXPECT_EQ(get_project_status("Harbour"), kFlagLocked);
    std::string file = adminFile(name);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(CheckOut(nullptr, m_steps, kCheckoutSingleProject, project), 0) << "locked already";
    EXPECT_TRUE(AnyBoxHolds(m_ui, GetMessageText(3, 12)));

    EXPECT_EQ(CheckIn(nullptr, kCheckoutSingleProject, project), 1);
    EXPECT_EQ(get_project_status("Harbour"), 0);
    EXPECT_FALSE(std::filesystem::exists(file));

    // Checked out again, its file lost: the check-in still unlocks and says the file is missing.
    ASSERT_EQ(CheckOut(nullptr, m_steps, kCheckoutSingleProject, project), 1);
    // Without its file, check-in still unlocks the project but returns 0. The message names the
    // admin directory joined by a backslash to the file name.
    std::filesystem::remove(file);
    m_ui.boxes.clear();
    EXPECT_EQ(CheckIn(nullptr, kCheckoutSingleProject, project), 0);
    EXPECT_EQ(get_project_status("Harbour"), 0);
    EXPECT_TRUE(AnyBoxHolds(m_ui, GetMessageText(3, 5, m_installation->adminDirectory() + "\\" + name)));
    EXPECT_EQ(CheckIn(nullptr, kCheckoutSingleProject, project), 0) << "not locked any more";
    EXPECT_TRUE(AnyBoxHolds(m_ui, "Unable to unlock project \"Harbour\"!"));
}

} // namespace
