// The boxes a failed or blocked open shows: error box, access box and the in-use prompt.
#include "RecordTestSupport.h"

#include "tav_inf/OpenMessages.h"

#include "tests/support/TestEnvironment.h"

#include "TavCor_Reg10/TavCor_Reg10.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

using namespace tavinftest;

namespace {

// Fixture giving each test a fresh temporary directory and a scripted interface that records every
// message box instead of showing it. Members are built in declaration order, so ui exists before
// scopedUi is built from it. While the fixture lives, the boxes raised by Open land in ui.boxes.
class OpenMessages : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    platform::ScriptedUserInterface ui;
    platform::ScopedUserInterface scopedUi{ui};
};

// Plain text fails to open with -1 and leaves errno at -17. It raises exactly one box: code 1010
// in the caption, code 983 in the text, OK only, a warning icon and system modality.
TEST_F(OpenMessages, ANonRecordFileShowsTheErrorBoxWithCode983AndTheFileName) {
    const std::string path = dir / "plain.txt";
    testsupport::WriteFile(path, "not a record file");
    int error = 0;
    EXPECT_EQ(Open(path, {}, error), -1);
    EXPECT_EQ(errno, -17);
    ASSERT_EQ(ui.boxes.size(), 1u);
    const platform::MessageBoxRequest& box = ui.boxes[0];
    EXPECT_EQ(box.caption, "Intern Error 1010 in Modul 0.");
    // The text begins and ends with a newline, and the path sits alone on its line between < and
    // >.
    EXPECT_EQ(box.text, "\nIntern Error 983 in Modul 0.\n<" + path + ">\n");
    EXPECT_EQ(box.buttons, platform::Buttons::Ok);
    EXPECT_EQ(box.icon, platform::Icon::Warning);
    EXPECT_EQ(box.modality, platform::Modality::System);
}

// A missing file and a one-byte file both fail without a box, reporting 12 and 200 in the
// out-parameter. The same error variable is reused, so the second check also proves it was
// overwritten.
TEST_F(OpenMessages, SilentFailuresShowNoBox) {
    int error = 0;
    EXPECT_EQ(Open(dir / "missing.rec", {}, error), -1);
    EXPECT_EQ(error, 12);
    testsupport::WriteFile(dir / "short.rec", "R");
    EXPECT_EQ(Open(dir / "short.rec", {}, error), -1);
    EXPECT_EQ(error, 200) << "a short header read without a system error";
    EXPECT_TRUE(ui.boxes.empty());
}

// A mode 1 open under a directory that was never created fails with error 1 and errno 54, and
// shows an "Information" box. Only the end of its text is checked, and like the error box it is
// system-modal.
TEST_F(OpenMessages, AnUnreachableDirectoryShowsTheAccessBox) {
    // The trailing slash lets directory + name form the full path without adding a separator.
    const std::string directory = dir / "gone/";
    const std::string name = "file.rec";
    const std::string path = directory + name;
    int error = 0;
    EXPECT_EQ(Open(path, {.mode = 1}, error), -1);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(errno, 54);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Information");
    EXPECT_TRUE(ui.boxes[0].text.ends_with(directory + name + "\n")) << ui.boxes[0].text;
    EXPECT_EQ(ui.boxes[0].modality, platform::Modality::System);
}

// Tests ShowErrorBox alone. It returns the errno it found and leaves errno and the platform last
// error unchanged, with or without a box. Errno -16 gives code 984 and adds the system text for a
// non-zero last error. An unknown last error shows as a bare number, and a null file name drops
// the <...> line. The name "100%s.rec" must appear literally in the text.
TEST_F(OpenMessages, ErrorBoxTextsFollowErrnoAndTheLastError) {
    struct Case {
        int errnoValue;
        uint32_t lastError;
        const char* fileName;
        std::string text; // empty: no box
    };
    // The expected text for last error 5 comes from platform::ErrorText, so the case does not
    // depend on the system's wording.
    const std::string system5 = platform::ErrorText(5);
    const Case cases[] = {
        {0, 0, "f", ""},
        {-12, 0, "f", ""},
        {-200, 0, "f", ""},
        {22, 0, "f", "\nIntern Error 22 in Modul 0.\n<f>\n"},
        {-16, 5, "f", "\nIntern Error 984 in Modul 0.\n" + system5 + "\n<f>\n"},
        {-16, 0, nullptr, "\nIntern Error 984 in Modul 0.\n"},
        {-16, 99999, nullptr, "\nIntern Error 984 in Modul 0.\nWindows Error Message: 99999\n"},
        {ENOLCK, 0, "100%s.rec", "\n" + std::string(strerrordesc_np(ENOLCK)) + "\n<100%s.rec>\n"},
        {5000, 0, nullptr, "\n<unknown error>\n"},
    };
    for (const Case& c : cases) {
        // Boxes from the previous case are dropped, so each case counts only its own.
        ui.boxes.clear();
        errno = c.errnoValue;
        platform::SetLastError(c.lastError);
        EXPECT_EQ(tavinf::ShowErrorBox(c.fileName), c.errnoValue);
        EXPECT_EQ(errno, c.errnoValue);
        EXPECT_EQ(platform::GetLastError(), c.lastError);
        if (c.text.empty()) {
            EXPECT_TRUE(ui.boxes.empty()) << c.errnoValue;
        } else {
            ASSERT_EQ(ui.boxes.size(), 1u) << c.errnoValue;
            EXPECT_EQ(ui.boxes[0].text, c.text);
        }
    }
}

/// Answers the in-use prompt and lets the holder go when it answers Retry for the `releaseAt`th time.
class ReleasingUserInterface : public platform::ScriptedUserInterface {
public:
    // Points at the optional File that keeps the file locked; when it is null, nothing is
    // released.
    std::optional<platform::File>* holder = nullptr;
    // Compared with boxes.size() after the base class has recorded the current request, so 1
    // releases during the first box.
    int releaseAt = 0;
    // The base class records the request and picks the scripted answer first. Only then is the
    // holder reset, so the file is already free when Open acts on that answer.
    platform::Answer messageBox(const platform::MessageBoxRequest& request) override {
        const platform::Answer answer = ScriptedUserInterface::messageBox(request);
        if (int(boxes.size()) == releaseAt && holder)
            holder->reset();
        return answer;
    }
};

TEST_F(OpenMessages, AFileHeldByAnotherOpenerLeadsToTheInUsePrompt) {
    const std::string path = dir / "held.rec";
    testsupport::WriteFile(path, "R");
    // Keeping a handle opened with ShareNone makes Open find the file in use.
    std::optional<platform::File> holder = platform::File::open(
        path, platform::Access::ReadWrite, platform::ShareMode::ShareNone, platform::Disposition::OpenExisting);
    ASSERT_TRUE(holder);

    // Retry, still held: one more try after 500 ms, then the prompt again; Cancel ends the open.
    ui.answers = {platform::Answer::Retry, platform::Answer::Cancel};
    int error = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Open(path, {}, error), -1);
    // Answers Retry then Cancel: first prompt, Retry, a wait of at least 500 ms, the file is still
    // locked, second prompt, Cancel. The open ends with -1 and error 1.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(error, 1);
    ASSERT_EQ(ui.boxes.size(), 2u) << "Cancel shows nothing more";
    const platform::MessageBoxRequest& prompt = ui.boxes[0];
    EXPECT_EQ(prompt.text, "Intern Error 800 in Modul 0.\n" + path);
    const char* internalName = NSYST_GetResInternalName();
    const char* programName = NSYST_GetResPrgName();
    // The caption should be the resource internal name if there is one, otherwise the program
    // name, otherwise empty.
    EXPECT_EQ(prompt.caption, internalName ? internalName : programName ? programName : "");
    EXPECT_EQ(prompt.buttons, platform::Buttons::RetryCancel);
    EXPECT_EQ(prompt.icon, platform::Icon::Question);
    // Unlike the error boxes, the prompt is task-modal and asks to come to the foreground.
    EXPECT_EQ(prompt.modality, platform::Modality::Task);
    EXPECT_TRUE(prompt.foreground);

    // Retry after the other opener let go: the open goes on (and finds a short file).
    ReleasingUserInterface releasing;
    releasing.answers = {platform::Answer::Retry};
    releasing.holder = &holder;
    releasing.releaseAt = 1;
    // Replaces the fixture's ui for the rest of the test, which is why boxes are counted on
    // releasing.
    platform::ScopedUserInterface scoped(releasing);
    EXPECT_EQ(Open(path, {}, error), -1);
    EXPECT_EQ(error, 200);
    EXPECT_EQ(releasing.boxes.size(), 1u);
}

} // namespace
