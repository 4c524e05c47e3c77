// The world of a veskadel test: a temporary directory with a private settings store, the error
// channel in a file, and a scripted user interface.
#pragma once

#include "tests/support/TestEnvironment.h"

#include "platform/ScriptedUserInterface.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <string>

namespace veskadeltest {

class VeskadelTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::ScopedEnv env;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scopedUi{ui};

    void SetUp() override {
        env.set("TARVELMOOR_REGISTRY", dir / "registry");
        env.set("VESKADELLOG", errorLogPath());
        env.set("TMPDIR", dir.path());
    }

    std::string errorLogPath() const { return dir / "veskadel.log"; }
    /// Everything written to the error channel so far.
    std::string errorLog() const { return testsupport::ReadFile(errorLogPath()).value_or(""); }

    static platform::SettingsStore& store() { return platform::SettingsStore::instance(); }
    /// Sets a machine setting below the shared key.
    static void setShared(const std::string& name, const std::string& value) {
        ASSERT_TRUE(store().setString(platform::Hive::Machine, "SOFTWARE\\Tarvelmoor\\Shared", name, value));
    }
};

} // namespace veskadeltest
