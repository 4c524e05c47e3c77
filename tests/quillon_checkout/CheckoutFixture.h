// An installation with a store opened on it and a scripted user interface: administration server
// ADMIN, workstation WS01 (also a data host), data host HOSTA, this login as the administrator anna.
#pragma once

#include "platform/ScriptedUserInterface.h"
#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "tests/support/InstallationBuilder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CheckoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_installation = std::make_unique<testsupport::InstallationBuilder>("ADMIN", "WS01");
        m_installation->addHost("WS01").addHost("HOSTA");
        m_installation->addUser("anna", "HOSTA", 1, true).addUser("ben", "HOSTA", 2);
        m_installation->loginAs("anna").emptyAdministration();
        ASSERT_EQ(lzinit(), 0);
    }
    void TearDown() override { lzende(); }

    /// Creates a project on a host and returns its directory.
    std::string create(const std::string& name, const std::string& host = "HOSTA") {
        uint32_t number = 0;
        std::string directory;
        EXPECT_EQ(ltbpcrC(kSlotAdministration, name, host, {}, false, number, directory), 0) << name;
        return directory;
    }
    std::string projectDat() const { return adminFile("project.dat"); }
    /// The native path of a file in the administration directory.
    std::string adminFile(const std::string& name) const { return m_installation->nativeAdminDirectory() + "/" + name; }

    std::unique_ptr<testsupport::InstallationBuilder> m_installation;
    platform::ScriptedUserInterface m_ui;
    platform::ScopedUserInterface m_scope{m_ui};
};
