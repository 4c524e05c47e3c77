// Result codes and what they show.
#include "quillon/app/ErrorCodeTable.h"

#include "TavCor_UtilityLanguage10/UtilityLanguage.h"
#include "platform/ScriptedUserInterface.h"
#include "quillon/app/MessageOutput.h"

#include <gtest/gtest.h>

namespace {

// Pairs a result code with the exact text it must produce.
struct CodeText {
    int code;
    const char* text;
};

// Codes from -2 to -21 have their own texts. Any other code, including 0 and the positive 7, falls
// back to "ERROR=" followed by the code and a space.
const CodeText kOwnTexts[] = {
    {-2, "Project file does not exist"},
    {-3, "Project does not exist"},
    {-4, "Project already exists"},
    {-5, "Selected function not permitted with private project"},
    {-8, "Invalid project name"},
    {-10, "Unable to create configuration file"},
    {-11, "Interrupted by user"},
    {-12, "No computers registered in network"},
    {-13, "No access rights for project"},
    {-14, "You do not have owner's rights to the project"},
    {-16, "Project is compressed"},
    {-17, "Project is already linked to database"},
    {-19, "Unknown computer in Project Manager"},
    {-20, "Computer cannot be accessed!"},
    {-21, "Project from another version!"},
    // Codes without a text of their own.
    {-1, "ERROR=-1 "},
    {-9, "ERROR=-9 "},
    {-15, "ERROR=-15 "},
    {-23, "ERROR=-23 "},
    {0, "ERROR=0 "},
    {7, "ERROR=7 "},
};

// A fresh interface per row means each code must show exactly one box. That box holds the text
// plus a newline, the Quillon caption and a warning icon, and notice number 0 marks the code as
// text-based.
TEST(ErrorCodeTable, EveryCodeWithATextShowsItAsAWarning) {
    for (const CodeText& row : kOwnTexts) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(ErrorCodeText(row.code).text, row.text);
        EXPECT_EQ(ErrorCodeText(row.code).noticeNumber, 0);

        platform::ScriptedUserInterface ui;
        platform::ScopedUserInterface installed(ui);
        ReportErrorCode(row.code);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, std::string(row.text) + "\n");
        EXPECT_EQ(ui.boxes[0].caption, kQuillonCaption);
        EXPECT_EQ(ui.boxes[0].icon, platform::Icon::Warning);
    }
}

TEST(ErrorCodeTable, NoticeCodesShowTheUserMessageLibrarysNotice) {
    const std::pair<int, int> notices[] = {{-6, 2200206}, {-7, 2500453}, {-18, 2500455}, {-22, 2500454}};
    for (auto [code, number] : notices) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ErrorCodeText(code).noticeNumber, number);
        EXPECT_TRUE(ErrorCodeText(code).text.empty());

        platform::ScriptedUserInterface ui;
        platform::ScopedUserInterface installed(ui);
        ReportErrorCode(code);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_NE(ui.boxes[0].caption, kQuillonCaption);
        EXPECT_EQ(ui.boxes[0].text, ll_getTextZeile(number, 1, 256, ""));
    }
}

} // namespace
