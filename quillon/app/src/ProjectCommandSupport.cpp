// Shared pieces of the project commands.
#include "quillon/app/ProjectCommandSupport.h"

#include "TavCor_UtilityUserInfo10/UtilityUserInfo.h"
#include "quillon/extern/ProjectRecord.h"

std::string ShownName(std::string_view paddedName) {
    return TrimProjectName(paddedName);
}

InteractiveStoreMessages::InteractiveStoreMessages() : m_previous(Msg2usr_Switch(1)) {}

InteractiveStoreMessages::~InteractiveStoreMessages() {
    Msg2usr_Switch(m_previous);
}

std::optional<platform::File> OpenOutputFile(std::string_view path) {
    if (path.empty())
        return std::nullopt;
    return platform::File::open(path, platform::Access::Write, platform::ShareMode::ShareRead,
                                platform::Disposition::CreateAlways);
}

bool WriteOutput(platform::File& file, std::string_view text) {
    return file.write(text.data(), text.size()) == static_cast<int64_t>(text.size());
}
