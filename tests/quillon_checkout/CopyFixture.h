// A temporary directory with files of known content and a scripted user interface, for the copy and
// removal operations.
#pragma once

#include "platform/ScriptedUserInterface.h"
#include "quillon/checkout/FileCopy.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

class CopyTest : public ::testing::Test {
protected:
    void SetUp() override { SetOverwriteAllFlag(false); }
    void TearDown() override { SetOverwriteAllFlag(false); }

    /// `size` bytes that differ from file to file.
    static std::string Content(size_t size, unsigned seed) {
        std::mt19937 random(seed);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    }
    /// Writes a file below the temporary directory and returns its path.
    std::string file(const std::string& relative, const std::string& bytes) {
        testsupport::WriteFile(m_dir / relative, bytes);
        return m_dir / relative;
    }
    std::string read(const std::string& path) const { return testsupport::ReadFile(path).value_or("<missing>"); }

    testsupport::TempDir m_dir;
    platform::ScriptedUserInterface m_ui;
    platform::ScopedUserInterface m_scope{m_ui};
};
