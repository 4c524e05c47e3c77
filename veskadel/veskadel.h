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
/// removes those backups and registers the application's components again. 0; 1 = list unreadable;
/// 2 = some saved file could not be put back: its backup and record stay for another attempt.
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
/// "-?" on the process's command line.
/// 0 = done (or nothing to restore); -1 = the user cancelled.
VESKADEL_EXPORT int UninstUnInitialize(void* dialogWindow);

/* ---- Transport and removal of user and project data ------------------------------------------- */

/// Copies the entries of `sourceDir` into every user's directory ("\\host\share\usr\<name>\" from
/// root's net\user.cfg and net\data.cfg; `root` ends with a backslash), creating missing directories and
/// overwriting files. Failed users are offered for retry in a box owned by `ownerWindow` with `caption`,
/// `heading` and `trailer`. Always 0.
VESKADEL_EXPORT int transportFiles(const char* sourceDir, const char* root, void* ownerWindow, const char* caption,
                                   const char* heading, const char* trailer);

/// Deletes user directory + `relativePath` (the user directory itself when it is empty) for every user,
/// with the same retry box. A missing target counts as removed. Always 0.
VESKADEL_EXPORT int removeDirsByUserAndDataCfg(const char* relativePath, const char* root, void* ownerWindow,
                                               const char* caption, const char* heading, const char* trailer);

/// Deletes project directory + `relativePath` for every "*.prj" directory below each data host's
/// "prj\" (hosts from root's net\data.cfg when `useDataCfg` is non-zero), or below root + "prj\" when no
/// host is known. Always 0.
VESKADEL_EXPORT int removeDirsByProjectAndDataCfg(const char* root, unsigned char useDataCfg, const char* relativePath,
                                                  void* ownerWindow, const char* caption, const char* heading,
                                                  const char* trailer);

/// Switches the trace of the three operations above on: null or "" keeps it silent, "stdout" sends it to
/// the standard output, any other text is a log file (at most 259 characters) that each line is
/// appended to at once. 0.
VESKADEL_EXPORT int distributeFilesLogFile(const char* destination);

/* ---- File-system and environment queries ------------------------------------------------------- */

/// The sum of the sizes (low 32 bits each, wrapping) of the directory's plain files: no sub-directories,
/// hidden or system files. -1 when the directory cannot be listed.
VESKADEL_EXPORT int Directory_Size(const char* directory);

/// The size of the tree in units of 1024 bytes, every file counted in whole clusters of the volume of
/// `volumeRoot` (1024 bytes when unknown), at most 2147483647. -1 for a path shorter than 4 characters.
VESKADEL_EXPORT int Directory_SizeEx(const char* directory, const char* volumeRoot);

/// Writes the file-system type of the path's volume ("ext4", "tmpfs", "cifs", ...; "UNKNOWN" when it
/// cannot be read) into `name` (at least 50 characters, may be null). Non-zero when the volume was read.
VESKADEL_EXPORT int GetFileSystemType(const char* path, char* name);

/// 1 = the path is a symbolic link or a mount point; 0 = not; -1 = it cannot be examined.
VESKADEL_EXPORT int ReparseCheck(const char* path);

/// 0 = the existing file can be opened for writing; -1 = it cannot (held by another program, missing or
/// not writable).
VESKADEL_EXPORT int LockedFileCheck(const char* path);

/// 1 when the processor reports SSE, else 0.
VESKADEL_EXPORT int SupportSSE(void);

/// Does nothing. 0.
VESKADEL_EXPORT int read_timeFunction(void);

/// Lets the user pick a folder, starting at `initialDir`; only a path a file system can hold is taken.
/// 1 = chosen, its path in `out` (260 characters); 0 = cancelled, `out` untouched.
VESKADEL_EXPORT int TavSelectDir(void* ownerWindow, const char* title, const char* initialDir, char* out,
                                 int noNewFolderButton);

/// Finds "R8\CINEMA_4D.exe" in a command line or path and writes the text up to and including "R8"
/// into `out` (260 characters). 0 = found; 1 = not found or the text is 260 characters or longer.
VESKADEL_EXPORT int ParseCinema4D(const char* text, char* out);

/// The same with any pattern: `out` receives the text up to the pattern's first backslash.
VESKADEL_EXPORT int ParseCinema4DEx(const char* pattern, const char* text, char* out);

/// The inner text (blanks removed, at most 99 characters) of the element of that name in the pages of
/// the browser started with a remote debugging port on the loopback address (setting
/// Settings\BrowserDebugPort). 1 = one page holds it, 2 = several (the last one's text), 0 = no page,
/// negative = how the last page failed; -101 = a name of 100 or more characters. `out`: 200 bytes.
VESKADEL_EXPORT int getTagFromIEs(const char* elementName, char* out);

#ifdef __cplusplus
}
#endif
