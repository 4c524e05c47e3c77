// The version check and conversion of the administration file, and the change of the number of user
// containers (which converts the file to the new record length).
#pragma once

/// Checks the version of project.dat: 0 when it is current (version 4 with the store's container
/// count), -2 when it cannot be opened or its header is not valid, else the result of Convert.
int CheckVersion();

/// Converts project.dat to the current layout. The new file is built beside the old one and renamed
/// into place; the old file is kept as "project.dat.old". 0, or -2 / the rename's failure.
int Convert();

/// `-usercfg num_users`: sets the number of user containers to count / 32 and converts the file.
/// -1 on refusal, else the result of the store or of Convert.
int ChangeUserCount(int count);
