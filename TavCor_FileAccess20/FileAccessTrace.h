// The store library's access-trace switch: while it is on, the program mirrors its messages to the
// trace stream.
#pragma once

/// True while the access trace is on (off at process start).
bool getFileAccessTrace();
/// Switches the access trace on or off for the whole process.
void setFileAccessTrace(bool on);
