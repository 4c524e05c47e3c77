// Small pieces that the project commands share: names for messages, the store's interactive
// messages for the length of a step, and the output files of the query commands.
#pragma once

#include "platform/FileSystem.h"
#include "TavCor_FileAccess20/ProjectRecord.h"

#include <optional>
#include <string>
#include <string_view>

/// A project name as messages show it: without the padding blanks.
std::string ShownName(std::string_view paddedName);

/// Switches the store's interactive messages on for its lifetime and puts the previous state back
/// when it ends, also when the scope is left by an exception.
class InteractiveStoreMessages {
public:
    InteractiveStoreMessages();
    ~InteractiveStoreMessages();
    InteractiveStoreMessages(const InteractiveStoreMessages&) = delete;
    InteractiveStoreMessages& operator=(const InteractiveStoreMessages&) = delete;

private:
    int m_previous;
};

/// The record of a project that this user may change: refuses a private project with "Can't <verb> a
/// private project." and `privateResult`, reports an unknown one with its code, and gives the
/// owner-permission result otherwise (0 when the record may be changed).
int LookUpOwnedProject(std::string_view name, const char* verb, int privateResult, PRJ& record);

/// The host must be registered and its project root reachable: 0, or the store's code (-6 for a root
/// that cannot be built or reached) after a warning that names the host.
int CheckHostReachable(const std::string& host);

/// Creates (or empties) an output file named on the command line; nothing when it cannot be opened.
std::optional<platform::File> OpenOutputFile(std::string_view path);
/// Writes a whole text; false when the file took less.
bool WriteOutput(platform::File& file, std::string_view text);
