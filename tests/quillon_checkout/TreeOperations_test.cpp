// Copying, deleting and measuring directory trees.
#include "CopyFixture.h"

#include "platform/FileSystem.h"
#include "quillon/checkout/TreeOperations.h"

#include <chrono>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using platform::Answer;

// Fixture for CopyTree, DeleteTree and TreeSize on a small tree whose byte counts add up to known
// totals.
class TreeTest : public CopyTest {
protected:
    // src: a.txt (10), .hidden (3), sub/b.dat (2000), sub/deeper/c.dat (70000), link -> outside (not followed)
    void buildTree() {
        // The sizes follow the comment above. The tree holds 10 + 3 + 2000 + 70000 = 72013 bytes,
        // of which 13 are at its top level.
        file("src/a.txt", Content(10, 1));
        file("src/.hidden", "dot");
        file("src/sub/b.dat", Content(2000, 2));
        file("src/sub/deeper/c.dat", Content(70000, 3));
        file("outside/big.dat", Content(5000, 4));
        // The link leads to outside, which holds 5000 bytes not included in 72013, so any walk
        // that followed the link would show in the totals.
        fs::create_directory_symlink(m_dir / "outside", m_dir / "src/link");
    }
    // recursive_directory_iterator does not follow directory links by default, and is_directory()
    // follows the link, so src/link is left out of the set, as are all real directories.
    std::set<std::string> relativeFiles(const std::string& root) const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (!entry.is_directory())
                names.insert(fs::relative(entry.path(), root).string());
        return names;
    }
};

TEST_F(TreeTest, CopyTreeCopiesEveryFileAndAnnouncesEachTarget) {
    buildTree();
    // The progress window comes from the fixture UI, so each call on it is recorded in
    // m_ui.progress.
    auto progress = m_ui.openProgress(nullptr, "tree");
    // With subdirectories, CopyTree returns the bytes it copied: 10 + 3 + 2000 + 70000 = 72013.
    // The link is neither copied nor counted.
    EXPECT_EQ(CopyTree(nullptr, m_dir / "src", m_dir / "new/copy", progress.get(), true), 72013u);
    EXPECT_EQ(relativeFiles(m_dir / "new/copy"),
              (std::set<std::string>{"a.txt", ".hidden", "sub/b.dat", "sub/deeper/c.dat"}));
    EXPECT_EQ(read(m_dir / "new/copy/sub/deeper/c.dat"), read(m_dir / "src/sub/deeper/c.dat"));
    // Each target file is announced as a title, with backslashes joining the parts below the
    // target root.
    EXPECT_NE(std::find(m_ui.progress.begin(), m_ui.progress.end(), "title " + m_dir / "new/copy\\sub\\b.dat"),
              m_ui.progress.end());
    EXPECT_TRUE(m_ui.boxes.empty());

    // With false only the top level is copied: a.txt and .hidden, 10 + 3 = 13 bytes. No progress
    // window is passed.
    EXPECT_EQ(CopyTree(nullptr, m_dir / "src", m_dir / "flat", nullptr, false), 13u);
    EXPECT_EQ(relativeFiles(m_dir / "flat"), (std::set<std::string>{"a.txt", ".hidden"}));
}

// Swaps a source file for a link out of the tree when the copy announces it: the copy must take the
// file it walked, never what the link names.
class SwappingProgress : public platform::ProgressWindow {
public:
    SwappingProgress(std::string file, std::string outside) : m_file(std::move(file)), m_outside(std::move(outside)) {}
    // The copy calls this when it announces the file. The call swaps the walked file for a symlink
    // to a file outside the tree, between choosing the file and copying it.
    void setTitle(std::string_view) override {
        fs::remove(m_file);
        fs::create_symlink(m_outside, m_file);
    }
    void startEndless() override {}
    void setHeading(std::string_view) override {}
    void setTotal(uint64_t) override {}
    void add(uint64_t) override {}
    bool cancelled() const override { return false; }

private:
    std::string m_file, m_outside;
};

TEST_F(TreeTest, CopyTreeNeverFollowsAFileSwappedForALinkWhileItCopies) {
    // The target is made an hour older than the source and overwrite-all is set, so the copy
    // overwrites without asking. The test then checks that the content taken is the walked file's,
    // not the content of secret.txt.
    file("src/a.txt", "the user's");
    file("outside/secret.txt", "not yours!");
    file("copy/a.txt", "older copy");
    fs::last_write_time(m_dir / "copy/a.txt", fs::last_write_time(m_dir / "src/a.txt") - std::chrono::hours(1));
    SetOverwriteAllFlag(true);
    SwappingProgress progress(m_dir / "src/a.txt", m_dir / "outside/secret.txt");
    CopyTree(nullptr, m_dir / "src", m_dir / "copy", &progress, true);
    EXPECT_EQ(read(m_dir / "copy/a.txt"), "the user's");
}

TEST_F(TreeTest, CopyTreeReportsTargetsItCannotCreateAndMissingSources) {
    buildTree();
    file("blocker", "");
    // blocker is a plain file, so no directory can be made below it. CopyTree returns
    // kCopyTreeFailed and shows exactly one error box naming the path it could not create.
    EXPECT_EQ(CopyTree(nullptr, m_dir / "src", m_dir / "blocker/copy", nullptr, true), kCopyTreeFailed);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text.rfind("Can't create directory [" + m_dir / "blocker" + "].\n\n", 0), 0u);
    EXPECT_EQ(m_ui.boxes[0].icon, platform::Icon::Error);

    // A missing source copies 0 bytes, reports the failed listing in a second box, and creates no
    // target.
    EXPECT_EQ(CopyTree(nullptr, m_dir / "nothing", m_dir / "never", nullptr, true), 0u);
    ASSERT_EQ(m_ui.boxes.size(), 2u);
    EXPECT_EQ(m_ui.boxes[1].text.rfind("FindFirstFile(" + m_dir / "nothing\\*.*) failed !", 0), 0u);
    EXPECT_FALSE(fs::exists(m_dir / "never"));
}

TEST_F(TreeTest, DeleteTreeOffersRetryForAHeldFileAndRemovesTheRest) {
    buildTree();
    // b.dat is made read-only, yet it must still be deleted, because it is missing from the
    // remaining set below.
    fs::permissions(m_dir / "src/sub/b.dat", fs::perms::owner_read);
    // c.dat is held open with no sharing, which is expected to block its deletion until the handle
    // is closed.
    auto held = platform::File::open(m_dir / "src/sub/deeper/c.dat", platform::Access::Read,
                                     platform::ShareMode::ShareNone, platform::Disposition::OpenExisting);
    ASSERT_TRUE(held);
    // The five answers are consumed in order, one per box. Retry on c.dat asks about the same file
    // again, and each later box is answered with Cancel, including those for the directories that
    // cannot go.
    m_ui.answers = {Answer::Retry, Answer::Cancel, Answer::Cancel, Answer::Cancel, Answer::Cancel};

    // DeleteTree returns false while anything remains. Only c.dat is left, with the directories
    // above it, while the link itself is removed without touching outside.
    EXPECT_FALSE(DeleteTree(m_dir / "src"));
    EXPECT_EQ(relativeFiles(m_dir / "src"), (std::set<std::string>{"sub/deeper/c.dat"}));
    EXPECT_EQ(read(m_dir / "outside/big.dat").size(), 5000u); // a link is removed, never followed
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir / "src/link")));
    ASSERT_EQ(m_ui.boxes.size(), 5u); // Retry asks again while the file is still held
    EXPECT_EQ(m_ui.boxes[0].text.rfind(m_dir / "src\\sub\\deeper\\c.dat cannot be deleted.\n\n", 0), 0u);
    EXPECT_EQ(m_ui.boxes[0].buttons, platform::Buttons::RetryCancel);
    EXPECT_EQ(m_ui.boxes[1].text, m_ui.boxes[0].text);
    EXPECT_EQ(m_ui.boxes[2].text.rfind("Can't delete (" + m_dir / "src\\sub\\deeper)!\n\n", 0), 0u);
    EXPECT_EQ(m_ui.boxes[2].buttons, platform::Buttons::RetryCancel);

    // Once the handle is closed, the second call removes everything without a box. A third call on
    // the now missing path still returns true.
    held->close();
    m_ui.boxes.clear();
    EXPECT_TRUE(DeleteTree(m_dir / "src"));
    EXPECT_FALSE(fs::exists(m_dir / "src"));
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_TRUE(DeleteTree(m_dir / "src")); // already gone
}

TEST_F(TreeTest, TreeSizeSumsMatchingFilesWithOrWithoutSubdirectories) {
    buildTree();
    // Each case is a pattern, whether to recurse, and the expected bytes. "*" at the top counts
    // a.txt and .hidden, 13 bytes. "*.DAT" recursive counts 2000 + 70000 = 72000, so matching
    // ignores case. "*.dat" without recursion counts 0, because both .dat files are in
    // subdirectories. "?.txt" counts only a.txt's 10.
    const std::tuple<const char*, bool, uint64_t> cases[] = {
        {"*.*", true, 72013}, {"*", false, 13}, {"*.DAT", true, 72000}, {"*.dat", false, 0}, {"?.txt", true, 10},
    };
    for (const auto& [pattern, recursive, size] : cases)
        EXPECT_EQ(TreeSize(m_dir / "src", pattern, recursive), size) << pattern << recursive;
    // A missing root sums to 0 rather than failing.
    EXPECT_EQ(TreeSize(m_dir / "nothing", "*.*", true), 0u);
}

} // namespace
