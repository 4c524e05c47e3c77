// libsmbclient's functions, looked up when the SMB provider is first wanted: linking the client would
// load its seventy-odd Samba libraries into every command run, which never browses the network.
#pragma once

#include <libsmbclient.h>

#include <optional>

namespace platform {

#define TARVELMOOR_SMB_CLIENT_FUNCTIONS(F)                                                                             \
    F(smbc_new_context)                                                                                                \
    F(smbc_free_context)                                                                                               \
    F(smbc_init_context)                                                                                               \
    F(smbc_setDebug)                                                                                                   \
    F(smbc_setOptionDebugToStderr)                                                                                     \
    F(smbc_setConfiguration)                                                                                           \
    F(smbc_setPort)                                                                                                    \
    F(smbc_setTimeout)                                                                                                 \
    F(smbc_setFunctionAuthDataWithContext)                                                                             \
    F(smbc_setOptionUserData)                                                                                          \
    F(smbc_getOptionUserData)                                                                                          \
    F(smbc_setOptionNoAutoAnonymousLogin)                                                                              \
    F(smbc_getWorkgroup)                                                                                               \
    F(smbc_getFunctionOpendir)                                                                                         \
    F(smbc_getFunctionReaddir)                                                                                         \
    F(smbc_getFunctionClosedir)                                                                                        \
    F(smbc_getFunctionStat)                                                                                            \
    F(smbc_getFunctionMkdir)                                                                                           \
    F(smbc_getFunctionRmdir)                                                                                           \
    F(smbc_getFunctionOpen)                                                                                            \
    F(smbc_getFunctionClose)                                                                                           \
    F(smbc_getFunctionRead)                                                                                            \
    F(smbc_getFunctionUnlink)

/// The client's functions by their own names.
struct SmbClientFunctions {
#define TARVELMOOR_SMB_CLIENT_MEMBER(name) decltype(&::name) name = nullptr;
    TARVELMOOR_SMB_CLIENT_FUNCTIONS(TARVELMOOR_SMB_CLIENT_MEMBER)
#undef TARVELMOOR_SMB_CLIENT_MEMBER
};

/// The shared object the client is loaded from.
inline constexpr char kSmbClientLibrary[] = "libsmbclient.so.0";

/// Loads `library` (kept loaded for the process' life) and looks every function up; nothing, with the
/// last error 53 (bad network path), when it cannot be loaded or lacks a function.
std::optional<SmbClientFunctions> LoadSmbClient(const char* library);

/// libsmbclient's functions, loaded on the first call only; nothing, with the last error 53, without
/// a usable client.
const SmbClientFunctions* SmbClient();

} // namespace platform
