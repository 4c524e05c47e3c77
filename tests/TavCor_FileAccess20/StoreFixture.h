// A store opened on a fresh installation: administration server ADMIN, data hosts HOSTA and HOSTB,
// users anna (administrator), ben and cleo, this login as anna, an empty project.dat.
#pragma once

#include "TavCor_FileAccess20/FileAccess.h"
#include "TavCor_FileAccess20/ProjectStore.h"
#include "tests/support/InstallationBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_installation = std::make_unique<testsupport::InstallationBuilder>();
        m_installation->addHost("HOSTA").addHost("HOSTB", "\\daten");
        m_installation->addUser("anna", "HOSTA", 1, true).addUser("ben", "HOSTA", 2).addUser("cleo", "HOSTB", 3);
        m_installation->loginAs("anna").emptyAdministration();
        ASSERT_EQ(lzinit(), 0);
    }
    void TearDown() override { lzende(); }

    /// Creates a project and returns its number (fails the test otherwise).
    uint32_t create(const std::string& name, const std::string& host = "HOSTA", bool byName = false) {
        uint32_t number = 0;
        std::string directory;
        EXPECT_EQ(ltbpcrC(kSlotAdministration, name, host, {}, byName, number, directory), 0) << name;
        return number;
    }
    std::string projectDat() const { return m_installation->nativeAdminDirectory() + "/project.dat"; }

    std::unique_ptr<testsupport::InstallationBuilder> m_installation;
};
