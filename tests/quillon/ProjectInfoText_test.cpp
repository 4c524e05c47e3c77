// The information text of -info: line order, unknown values, the link line and the member lines.
#include "quillon/app/ProjectInfoCommand.h"

#include <gtest/gtest.h>

namespace {

// The record both tests start from: a name padded by PadProjectName, host HOSTB, number 42 and
// database key 7.
PRJ Record() {
    PRJ record;
    record.name = PadProjectName("Bridge");
    record.host = "HOSTB";
    record.number = 42;
    record.dbKey = 7;
    return record;
}

// Default facts are not networked: no host, link, owner or member lines, every unknown value shows
// " < unknown > ", 42 shows as "n0000042" and key 7 as ten digits, "0000000007".
TEST(ProjectInfoText, StandAloneProjectWithUnknownValues) {
    ProjectInfoFacts facts;
    EXPECT_EQ(FormatProjectInfo(Record(), facts), "PrjName\t : Bridge\n"
                                                  "PrjNumber : n0000042\n"
                                                  "PrjBegin\t :  < unknown > \n"
                                                  "PrjDBkey\t : 0000000007\n"
                                                  "PrjPath\t :  < unknown > \n"
                                                  "PrjSize\t :  < unknown > \n");
}

// Networked facts add the host, link, owner and member lines; 1536 KiB shows as 1536 / 1024 =
// "1.500 MByte"; each member takes ten columns, cut to eight characters ("franziska" becomes
// "franzisk"); the sixth member starts a second line indented by two blanks.
TEST(ProjectInfoText, NetworkedProjectListsFiveMembersToALine) {
    ProjectInfoFacts facts;
    facts.networked = true;
    facts.linkDirectory = "\\\\HOSTC\\data\\elsewhere";
    facts.entryDirectory = "\\\\HOSTB\\data\\prj\\n0000042.prj";
    facts.sizeKnown = true;
    facts.sizeKiB = 1536;
    facts.ownerName = "anna";
    facts.memberNames = {"bert", "carla", "dieter", "eva", "franziska", "gustav"};
    PRJ record = Record();
    record.number = 10000000; // beyond the directory numbers: no number text
    EXPECT_EQ(FormatProjectInfo(record, facts), "PrjName\t : Bridge\n"
                                                "PrjNumber : \n"
                                                "PrjBegin\t :  < unknown > \n"
                                                "PrjDBkey\t : 0000000007\n"
                                                "PrjHost\t : HOSTB\n"
                                                "PrjLink\t : \\\\HOSTC\\data\\elsewhere\n"
                                                "PrjPath\t : \\\\HOSTB\\data\\prj\\n0000042.prj\n"
                                                "PrjSize\t :        1.500 MByte\n"
                                                "PrjOwner\t : anna\n"
                                                "PrjMembers:  bert      carla     dieter    eva       franzisk  \n"
                                                "  gustav    \n");
}

} // namespace
