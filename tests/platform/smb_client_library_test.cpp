// Loading the SMB client at run time: a missing library or one without the client's functions gives
// the bad network path error instead of a provider; the system's client loads whole.
#include "platform/src/resources/SmbClientLibrary.h"

#include "platform/LastError.h"

#include <gtest/gtest.h>

namespace {

TEST(SmbClientLibraryTest, UnusableLibrariesGiveBadNetworkPath) {
    for (const char* library : {"libtarvelmoor-no-such-client.so.0", "libc.so.6"}) {
        platform::SetLastError(0);
        EXPECT_FALSE(platform::LoadSmbClient(library)) << library;
        EXPECT_EQ(platform::GetLastError(), platform::kErrorBadNetPath) << library;
    }
}

TEST(SmbClientLibraryTest, SystemClientLoadsEveryFunction) {
    const platform::SmbClientFunctions* smb = platform::SmbClient();
    ASSERT_NE(smb, nullptr);
    EXPECT_NE(smb->smbc_new_context, nullptr);
    EXPECT_NE(smb->smbc_getFunctionUnlink, nullptr);
    EXPECT_EQ(platform::SmbClient(), smb);
}

} // namespace
