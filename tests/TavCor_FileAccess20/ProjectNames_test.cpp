// The name rule and the entry names of listings, for names of every length: a refused byte is found
// wherever it lies, and a name of allowed bytes of any kind is accepted.
#include "ProjectPaths.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectNames, ARefusedByteIsFoundAtEveryPlaceOfAnyLength) {
    // At every length up to kProjectNameLength, the all-'a' name is accepted. Each of the 13
    // refused bytes, put at any position, must make the name refused.
    for (size_t length = 1; length <= kProjectNameLength; ++length) {
        const std::string plain = std::string(length, 'a');
        EXPECT_TRUE(store::IsValidProjectName(plain)) << length;
        for (size_t at = 0; at < length; ++at)
            for (char refused : {'\x01', '\x1F', '\t', '\\', '/', ':', '*', '?', '"', '<', '>', '|', '\x7F'}) {
                std::string name = plain;
                name[at] = refused;
                EXPECT_FALSE(store::IsValidProjectName(name)) << length << " " << at << " " << int(refused);
            }
    }
}

TEST(ProjectNames, AllowedBytesOfEveryKindAreAccepted) {
    // Punctuation, digits, mixed case, bytes of 0x80 and above, and a single trailing dot are
    // accepted.
    for (const char* name : {"Project 0000001", "Br\xFC\x63ke \xC4rger", "a.b.c.d.e.f.g", "x+y=z (2) & [w]!",
                             "it's 100%, ~ok~ {1} @ #2", "Lower-and_Upper_MIXED 9", "\x80\x9F\xFF\xA0 high bytes",
                             "trailing dot.", "$ dollar ; semi , comma ^ caret ` grave"})
        EXPECT_TRUE(store::IsValidProjectName(name)) << name;
    // A double dot anywhere, a leading blank or '#', and a name of 51 characters are refused.
    for (const char* name :
         {"long name with .. inside", "..leading dots here", "trailing dots here..", " leading blank long",
          "#comment like long", "this name has 51 characters and so it is one too long"})
        EXPECT_FALSE(store::IsValidProjectName(name)) << name;
}

TEST(ProjectNames, EntriesOfListingsFollowTheNameRule) {
    store::EntryBuffer buffer;
    // Without kFlagByName the entry is "n", the seven-digit number and ".prj"; with it, the
    // trimmed name and ".prj". An empty result means no valid entry: a refused byte, a double dot,
    // a by-name entry shaped like a numbered one, or number 0.
    EXPECT_EQ(store::EntryNameOf(PadProjectName("Long Project Name"), 42, 0, buffer), "n0000042.prj");
    EXPECT_EQ(store::EntryNameOf(PadProjectName("Long Project Name"), 42, kFlagByName, buffer),
              "Long Project Name.prj");
    EXPECT_EQ(store::EntryNameOf(PadProjectName("Long Project: Name"), 42, 0, buffer), "");
    EXPECT_EQ(store::EntryNameOf(PadProjectName("Long Project..Name"), 42, kFlagByName, buffer), "");
    EXPECT_EQ(store::EntryNameOf(PadProjectName("n0000042"), 42, kFlagByName, buffer), "");
    EXPECT_EQ(store::EntryNameOf(PadProjectName("Long Project Name"), 0, 0, buffer), "");
}

} // namespace
