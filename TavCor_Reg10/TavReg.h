// The product's registry functions: values below the product's place in the settings store, the
// installation paths, the product folders, and the product user of the logged-on account.
//
// `hive` is "HKLM" (machine) or "HKCU" (user); `path` is "Key\...\ValueName" relative to
// SOFTWARE\Tarvelmoor\Shared below that hive ("InstallRoot\NetPath" is the value NetPath of the key
// SOFTWARE\Tarvelmoor\Shared\InstallRoot). Texts are cp1252. Every function returns non-zero on
// success and 0 on failure; a text that does not fit the caller's buffer fails and leaves the buffer
// empty, never overflowing it.
#pragma once

#ifndef TAVCOR_REG10_API
#define TAVCOR_REG10_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// Copies a text value into `buffer` of `size` bytes (terminator included).
TAVCOR_REG10_API int NSYST_TavRegGetString(const char* hive, const char* path, char* buffer, int size);

/// Reads a number value (also a text value that is a whole decimal number).
TAVCOR_REG10_API int NSYST_TavRegGetNumber(const char* hive, const char* path, int* number);

/// Writes a text value, creating missing keys.
TAVCOR_REG10_API int NSYST_TavRegPutString(const char* hive, const char* path, const char* text);

/// Writes a number value (32 bits), creating missing keys.
TAVCOR_REG10_API int NSYST_TavRegPutNumber(const char* hive, const char* path, int number);

/// Deletes a value; fails when it does not exist.
TAVCOR_REG10_API int NSYST_TavRegDelValue(const char* hive, const char* path);

/// Copies the installation directory of a kind into `buffer` (260 bytes): "Net" (the root of the
/// network administration directory; "InstallRoot\CheckedOutPath" while that is set, else
/// "InstallRoot\NetPath"), "Data" ("InstallRoot\DataPath") or "Program" ("InstallRoot\ProgramPath"),
/// all below HKLM. Kinds compare without regard to case.
TAVCOR_REG10_API int NSYST_TavRegGetSetupPath(const char* kind, char* buffer);

/// The folder of a tag, or null when the tag is unknown or its setting missing. Tags (without regard
/// to case): "HLP" help ("InstallRoot\HelpPath", else the program path + "\help"), "PRG" program
/// path, "DAT" data path, "NET" the "Net" setup path, "ADM" the network administration directory
/// (the "Net" setup path + "\Net"), "STD" the office standard (the "Net" setup path + "\STD").
/// The text belongs to the library and stays valid until the next call with the same tag.
TAVCOR_REG10_API const char* NSYST_GetCorvaneFolderByTag(const char* tag);

/// Makes sure this process has a user whose product user can be looked up: non-zero when the login
/// name of the process's user is known. Called once at start-up.
TAVCOR_REG10_API int NSYST_InitializeCADUser(void);

/// Copies the login name of the logged-on user. `length`: on entry the buffer's size, on return the
/// characters copied with the terminator (on a too small buffer: the size needed).
TAVCOR_REG10_API int NSYST_GetUserName(char* buffer, int* length);

/// Copies the product user of an operating-system account, found through the user alias file
/// "usralias.cfg" of the network administration directory (lines "account:productUser"; the account
/// as written, or as COMPUTER\account or DOMAIN\account, compared without regard to case). Without
/// a matching line the account name itself is the product user. `length` as for NSYST_GetUserName.
TAVCOR_REG10_API int NSYST_MapOSUserToCADUser(const char* osUser, char* buffer, int* length);

#ifdef __cplusplus
}
#endif
