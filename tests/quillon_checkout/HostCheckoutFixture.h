// A notebook WS01 that is also a data host, beside the data host HOSTA: projects on both, a private
// "Net" of an earlier use on WS01, an office standard and the user's directory, and scripted answers
// for the check-out dialog and the office standard choice.
#pragma once

#include "CheckoutFixture.h"

#include "TavCor_FileAccess20/ProjectRecord.h"
#include "platform/Settings.h"
#include "quillon/checkout/HostCheckout.h"
#include "quillon/checkout/OfficeStandardStep.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>

using testsupport::ReadFile;

// The scripted dialog counts its calls and records the subject it was shown, which is the host or
// project name. When answer is true, it fills in the comment and accepts; when false, it acts as a
// cancel.
class ScriptedCheckoutDialog : public CheckoutDialogStep {
public:
    bool answer = true;
    int calls = 0;
    std::string subject;
    bool run(void*, CheckoutMode, std::string_view shown, std::string& comment) override {
        ++calls;
        subject = shown;
        if (answer)
            comment = "on the road";
        return answer;
    }
};

// Entries whose relative path is in chosen get size 1 and the others are left as they are. With
// the default set, STD and STD\Sym are picked and STD\design is not, which the end-to-end test
// checks by looking at what reaches WS01.
class ScriptedOfficeStandard : public OfficeStandardStep {
public:
    bool answer = true;
    std::set<std::string> chosen = {"\\STD", "\\STD\\Sym"};
    bool choose(void*, std::string_view, std::string_view, std::vector<OfficeStandardEntry>& list) override {
        if (!answer)
            return false;
        for (OfficeStandardEntry& entry : list)
            if (chosen.count(entry.relativePath))
                entry.size = 1;
        return true;
    }
};

/// What a checked-in installation looks like from outside.
struct CheckinState {
    // Keys are trimmed project names, so a snapshot compares by name and not by the padded record
    // form.
    std::map<std::string, int> statuses; ///< central project name -> status bits
    std::set<std::string> adminFiles;    ///< names in the central administration directory
    std::set<std::string> privateNet;    ///< names in WS01's "Net"
    bool keptDirectory = false;          ///< "Net.ChkOut" on WS01
    bool checkedOutPath = false;
    // Defaulted equality lets a test compare a whole snapshot before and after a run.
    bool operator==(const CheckinState&) const = default;
};

// gtest uses this overload to print both states when an EXPECT_EQ on two CheckinState values
// fails, instead of printing raw bytes.
inline void PrintTo(const CheckinState& state, std::ostream* out) {
    *out << "{";
    for (const auto& [name, status] : state.statuses)
        *out << name << "=" << status << " ";
    *out << "| admin:";
    for (const std::string& name : state.adminFiles)
        *out << " " << name;
    *out << " | Net:";
    for (const std::string& name : state.privateNet)
        *out << " " << name;
    *out << " | kept " << state.keptDirectory << " checkedOut " << state.checkedOutPath << "}";
}

class HostCheckoutTest : public CheckoutTest {
protected:
    // SetUp points the data path at WS01's share and restarts the store, requiring lzinit to
    // return 0. It then makes two projects on WS01 and one on HOSTA. It seeds an earlier Net file,
    // the user's settings in HOSTA's user directory and three office standard files, of which the
    // default choice picks two.
    void SetUp() override {
        CheckoutTest::SetUp();
        m_installation->machineSetting("InstallRoot", "DataPath", "\\\\WS01\\data");
        lzende();
        ASSERT_EQ(lzinit(), 0);
        m_p1 = create("Bridge", "WS01");
        m_p2 = create("Tunnel", "WS01");
        m_harbour = create("Harbour", "HOSTA");
        testsupport::WriteFile(share("WS01") + "/Net/old.txt", "earlier use");
        testsupport::WriteFile(share("HOSTA") + "/usr/anna/settings.ini", "[anna]");
        testsupport::WriteFile(share("ADMIN") + "/STD/zsy001.sym", "office symbols");
        testsupport::WriteFile(share("ADMIN") + "/STD/Sym/maker.sym", "maker symbols");
        testsupport::WriteFile(share("ADMIN") + "/STD/design/wood.tex", "texture");
        m_selection = {{"WS01", "Bridge", m_p1}, {"WS01", "Tunnel", m_p2}};
    }
    void TearDown() override {
        // The observer is cleared before the base teardown, so no test leaves one installed for
        // the next.
        SetCheckoutStepObserver(nullptr);
        CheckoutTest::TearDown();
    }

    /// A fresh installation for the next case of a table.
    void restart() {
        // restart runs TearDown and SetUp on the same fixture, so every table row gets a new
        // installation with no leftover boxes or answers. The scripted steps are reassigned to
        // their defaults in place.
        TearDown();
        m_installation.reset();
        m_ui.boxes.clear();
        m_ui.answers.clear();
        m_dialog = {};
        m_standard = {};
        SetUp();
    }

    // With a UNC root R, share("WS01") gives R/WS01/data.
    std::string share(const std::string& host) const { return m_installation->uncRoot() + "/" + host + "/data"; }
    int checkOut() { return CheckOut(nullptr, m_steps, kCheckoutHost, m_selection); }
    int checkIn() { return CheckIn(nullptr, kCheckoutHost, m_selection); }

    static std::set<std::string> Names(const std::string& directory) {
        std::set<std::string> names;
        if (std::filesystem::is_directory(directory))
            for (const auto& entry : std::filesystem::directory_iterator(directory))
                names.insert(entry.path().filename().string());
        return names;
    }

    /// The state seen from the central administration, read afresh.
    CheckinState state() {
        // The store is restarted on both sides of the read, and the administration slot is pointed
        // at the central directory. This reads the central view even while the store is working on
        // WS01's private copy after a check-out.
        lzende();
        lzinit();
        lfinipC(kSlotAdministration, m_installation->adminDirectory());
        CheckinState seen;
        int count = 0;
        std::vector<PRJ> list;
        // If the listing fails, statuses stays empty and the comparison reports the difference
        // instead of the test stopping here.
        if (ltbpliC_new(kSlotAdministration, count, list, kPrjListAll, nullptr) == 0)
            for (const PRJ& record : list)
                seen.statuses[TrimProjectName(record.name)] = record.status();
        seen.adminFiles = Names(m_installation->nativeAdminDirectory());
        seen.adminFiles.erase("CorvaneProjectDB"); // the attribute database appears on first use
        seen.privateNet = Names(share("WS01") + "/Net");
        seen.keptDirectory = std::filesystem::exists(share("WS01") + "/Net.ChkOut");
        // Only whether the machine setting exists counts, not its value.
        seen.checkedOutPath =
            platform::SettingsStore::instance()
                .getString(platform::Hive::Machine, "SOFTWARE\\Tarvelmoor\\Shared\\InstallRoot", "CheckedOutPath")
                .has_value();
        lzende();
        lzinit();
        return seen;
    }

    std::string m_p1, m_p2, m_harbour;
    std::vector<CheckoutEntry> m_selection;
    ScriptedCheckoutDialog m_dialog;
    ScriptedOfficeStandard m_standard;
    CheckoutSteps m_steps{m_dialog, m_standard};
};
