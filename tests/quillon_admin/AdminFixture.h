// An installation with the store opened on it and a scripted user interface: administration server
// ADMIN, data hosts HOSTA, HOSTB and HOSTC, this login as the administrator anna (user 1).
#pragma once

#include "platform/ScriptedUserInterface.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/NetIdentity.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "tests/support/InstallationBuilder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class AdminTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_installation = std::make_unique<testsupport::InstallationBuilder>("ADMIN", "WS01");
        m_installation->addHost("HOSTA").addHost("HOSTB").addHost("HOSTC");
        m_installation->addUser("anna", "HOSTA", 1, true).addUser("ben", "HOSTA", 2);
        m_installation->loginAs("anna");
        ASSERT_EQ(lzinit(), 0);
    }
    void TearDown() override { lzende(); }

    /// The native path of an entry below a host's "prj".
    std::string entry(const std::string& host, const std::string& name) const {
        return m_installation->nativeProjectRoot(host) + "/" + name;
    }
    /// The product path of the same entry.
    std::string productEntry(const std::string& host, const std::string& name) const {
        return m_installation->projectRoot(host) + "\\" + name;
    }
    void makeDirectory(const std::string& host, const std::string& name) const {
        std::filesystem::create_directories(entry(host, name));
    }
    /// Writes the project information of a directory as another installation (or this one) left it.
    void writeInfo(const std::string& host, const std::string& name, const PRJ& record, uint32_t identity) const {
        makeDirectory(host, name);
        ASSERT_EQ(lfinipC(kSlotProjectDir2, productEntry(host, name)), 0);
        ASSERT_EQ(NetID_WritePrjInfo(kSlotProjectDir2, record, identity), 0);
    }
    std::string adminFile(const std::string& name) const { return m_installation->nativeAdminDirectory() + "/" + name; }
    /// Every record of the administration, ordered by name.
    std::vector<PRJ> records() const {
        UnCachPrjList();
        int count = 0;
        std::vector<PRJ> list;
        EXPECT_EQ(ltbpliC_new(kSlotAdministration, count, list, kPrjListAll, nullptr), 0);
        std::sort(list.begin(), list.end(), [](const PRJ& a, const PRJ& b) { return a.name < b.name; });
        return list;
    }
    /// The record of a name; a record with an empty name when there is none.
    PRJ record(const std::string& name) const {
        for (const PRJ& r : records())
            if (TrimProjectName(r.name) == name)
                return r;
        return PRJ{};
    }
    static PRJ Project(const std::string& name, const std::string& host, uint32_t number, uint8_t status = 0) {
        PRJ r;
        r.name = PadProjectName(name);
        r.host = host;
        r.number = number;
        r.setStatus(status);
        r.members.assign(4, 0);
        return r;
    }
    /// A version 4 administration of our own with these records and counter.
    void administration(const std::vector<PRJ>& list, uint32_t counter) const {
        char header[16];
        std::snprintf(header, sizeof header, "04n%07u\n", counter);
        std::string text = header;
        for (const PRJ& r : list)
            text += FormatRecordLine(r, 1) + "\n";
        m_installation->writeAdminFile("project.dat", text);
    }
    bool boxSaid(const std::string& text) const {
        return std::any_of(m_ui.boxes.begin(), m_ui.boxes.end(), [&](const platform::MessageBoxRequest& box) {
            return box.text.find(text) != std::string::npos;
        });
    }

    std::unique_ptr<testsupport::InstallationBuilder> m_installation;
    platform::ScriptedUserInterface m_ui;
    platform::ScopedUserInterface m_scope{m_ui};
};
