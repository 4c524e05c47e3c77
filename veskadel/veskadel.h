// The service library for the product's setup, uninstall and maintenance tools: plain C functions with
// narrow (Windows-1252) strings and integer results. The caller owns every buffer it passes; no
// exception leaves the library. The exports keep process-wide state and take no locks: call them from
// one thread at a time.
//
// Diagnostics: the environment variable VESKADELLOG names the error channel ("CON" for the standard
// output, a file path to append to, empty or unset to drop the lines).
#pragma once

#if defined(VESKADEL_BUILD)
#define VESKADEL_EXPORT __attribute__((visibility("default")))
#else
#define VESKADEL_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Access rights, shares and user aliases ---------------------------------------------------- */

/// Gives the machine's regular users (the "Authenticated Users" group) full access to one file or
/// directory. 1 = granted; 2 = failed.
VESKADEL_EXPORT int AddAccessRightsFile(const char* path);

/// Grants the same to a directory and everything below it. 1 = the whole tree was walked; 0 = a
/// directory could not be listed or its listing broke off (entries already treated keep their rights).
VESKADEL_EXPORT int AddAccessRights(const char* directory);

/// 1 = the group holds full access (on a directory also for new entries); 2 = not present or unreadable.
VESKADEL_EXPORT int HasAccessRights(const char* path);

/// Writes the name of the regular users' group into `groupName` (at least 260 characters).
/// 1 = written; 0 = null buffer or no such group (the buffer then holds an empty string).
VESKADEL_EXPORT int UserOfAccessRights(char* groupName);

/// Publishes a directory as a network share with full access for everyone, replacing a share of the
/// same name. 0 = created; 1 = an existing share could not be removed; 2 = any other failure.
VESKADEL_EXPORT int CreateShare(const char* shareName, const char* directory);

/// Adds "<user>:sysadm" for the current user to the user alias file unless the user is present.
/// 0 = present or added; -1 = user name not available; -3 write failed, -4 temporary file not
/// openable, -5 copy over the alias file failed, -6 temporary file not deleted.
VESKADEL_EXPORT int AddCurrentUserToUsralias(const char* aliasFile);

/// Qualifies the alias file's local account names with the current user's domain where the domain
/// knows them. 0 = done; -1 = not a domain account; -2 = file missing or empty; -3 to -6 as above.
VESKADEL_EXPORT int AddDomainsToUsralias(const char* aliasFile);

/* ---- Installation backups ---------------------------------------------------------------------- */

/// Copies the files of an application directory into the next "backup-n" below the backup root and
/// records it. 1 = backup made; 0 = failed (nothing recorded).
VESKADEL_EXPORT int Backup_Prepare(const char* appDir, const char* appName, const char* backupRoot);

/// As Backup_Prepare, with a progress window owned by `ownerWindow` titled `progressTitle` (null for
/// the default title); earlier backups that were never compared are forgotten when this one succeeds.
VESKADEL_EXPORT int Backup_PrepareGui(const char* appDir, const char* appName, const char* backupRoot,
                                      void* ownerWindow, const char* progressTitle);

/// Drops from every uncompared backup the files the update left unchanged. 0; 1 = backup list unreadable.
VESKADEL_EXPORT int Backup_Compare(void);

/// As Backup_Compare, without console output. The first argument is ignored.
VESKADEL_EXPORT int Backup_CompareGui(int ignored, void* ownerWindow);

/// Puts the saved files of an application's compared backups back (the oldest saved version wins),
/// removes those backups and registers the application's components again. 0; 1 = list unreadable.
VESKADEL_EXPORT int Backup_Recover(const char* appName);

/// Removes an application's backups that were prepared but never compared. 0; 1 = list unreadable.
VESKADEL_EXPORT int Backup_Rollback(const char* appName);

/// 1 = the newest compared backup of the directory belongs to the application; 0 = otherwise;
/// -1 = list unreadable.
VESKADEL_EXPORT int Backup_IsLast(const char* appName, const char* appDir);

/* ---- Uninstall support ------------------------------------------------------------------------- */

/// Checks for administrator rights and warns without them. 0 = go on; -1 = the user cancelled.
VESKADEL_EXPORT int UninstInitialize(void);

/// Checks the rights as UninstInitialize, then restores the backups of the application named after
/// "-?" on the process's command line, with the dialog's OK control disabled meanwhile.
/// 0 = done (or nothing to restore); -1 = the user cancelled.
VESKADEL_EXPORT int UninstUnInitialize(void* dialogWindow);

#ifdef __cplusplus
}
#endif
