// A copy onto a full disk: split into parts on "new media" (a small tmpfs whose parts are carried
// away at every medium request), or ended without a target.
#include "CopyFixture.h"

#include "platform/LastError.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using platform::Answer;

// Answers like the scripted interface and, when asked for a new medium, carries the finished parts
// off the small disk, as a user changing media would.
class MediumChangingInterface : public platform::ScriptedUserInterface {
public:
    // m_medium is the small tmpfs directory and m_shelf is where finished parts are carried.
    MediumChangingInterface(std::string medium, std::string shelf)
        : m_medium(std::move(medium)), m_shelf(std::move(shelf)) {}
    Answer messageBox(const platform::MessageBoxRequest& request) override {
        // The scripted answer is taken first, so the queue order holds whatever the box.
        Answer answer = ScriptedUserInterface::messageBox(request);
        // rfind at position 0 is a prefix test, true only for the new-medium request.
        if (request.text.rfind("Bitte legen Sie einen neuen Datentr", 0) == 0)
            for (const auto& entry : fs::directory_iterator(m_medium))
                if (entry.path().filename().string().find('_') != std::string::npos) {
                    fs::copy_file(entry.path(), m_shelf + "/" + entry.path().filename().string());
                    fs::remove(entry.path());
                }
        return answer;
    }

private:
    std::string m_medium;
    std::string m_shelf;
};

class DiskFullTest : public CopyTest {
protected:
    // Mounts a 1 MiB tmpfs over the medium directory, or skips the test when mounting is not
    // allowed.
    void SetUp() override {
        CopyTest::SetUp();
        m_medium = m_dir / "medium";
        m_shelf = m_dir / "shelf";
        fs::create_directories(m_medium);
        fs::create_directories(m_shelf);
        if (mount("tmpfs", m_medium.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "cannot mount a 1 MiB tmpfs for the full disk (" << std::strerror(errno)
                         << "); this test needs root or CAP_SYS_ADMIN";
        // Set only after a successful mount, so TearDown unmounts only what was mounted.
        m_mounted = true;
    }
    void TearDown() override {
        if (m_mounted)
            umount2(m_medium.c_str(), MNT_DETACH);
        CopyTest::TearDown();
    }

    std::string m_medium;
    std::string m_shelf;
    bool m_mounted = false;
};

TEST_F(DiskFullTest, SplitPartsTogetherEqualTheSource) {
    // 2500 KiB is about 2.4 times the 1 MiB medium, so the copy needs at least three parts.
    const std::string content = Content(2500 * 1024, 7);
    std::string source = file("big.bin", content);
    MediumChangingInterface ui(m_medium, m_shelf);
    platform::ScopedUserInterface scope(ui);
    // Eight Yes/Ok pairs are queued, Yes for the split question and Ok for each medium request,
    // more than the rounds this copy needs.
    for (int i = 0; i < 8; ++i)
        ui.answers.insert(ui.answers.end(), {Answer::Yes, Answer::Ok});

    const std::string target = m_medium + "/big.bin";
    // The return value is the total of bytes copied; the target name itself never appears, only
    // numbered parts.
    EXPECT_EQ(CopyFileWithProgress(nullptr, source, target), static_cast<int64_t>(content.size()));
    EXPECT_FALSE(fs::exists(target));
    std::string joined;
    int parts = 0;
    // Parts are numbered from 1 and looked up on the shelf first, then on the medium; the first
    // missing number ends the loop.
    for (int part = 1;; ++part) {
        std::string name = "big.bin_" + std::to_string(part);
        std::string path = fs::exists(m_shelf + "/" + name) ? m_shelf + "/" + name : m_medium + "/" + name;
        if (!fs::exists(path))
            break;
        joined += read(path);
        parts = part;
    }
    EXPECT_GE(parts, 3);
    EXPECT_TRUE(fs::exists(m_medium + "/big.bin_" + std::to_string(parts))); // the last part stays on the medium
    EXPECT_EQ(joined.size(), content.size());
    // EXPECT_TRUE on == keeps a mismatch from printing both 2.5 MB strings.
    EXPECT_TRUE(joined == content);
    ASSERT_GE(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text.rfind("write (" + target + ") failed !\n\n", 0), 0u);
    EXPECT_NE(ui.boxes[0].text.find("\nDatei splitten?"), std::string::npos);
    EXPECT_EQ(ui.boxes[1].text, "Bitte legen Sie einen neuen Datentr\xE4ger ein!");
}

// Answering No to the split returns -1 with the disk-full last error and leaves the medium empty,
// so no target and no partial file remain.
TEST_F(DiskFullTest, DeclinedSplitEndsAsDiskFullWithoutATarget) {
    std::string source = file("big.bin", Content(2 * 1024 * 1024, 8));
    m_ui.answers = {Answer::No};
    const std::string target = m_medium + "/big.bin";
    EXPECT_EQ(CopyFileWithProgress(nullptr, source, target), -1);
    EXPECT_EQ(platform::GetLastError(), platform::kErrorDiskFull);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_empty(m_medium));
}

} // namespace
