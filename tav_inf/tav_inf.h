// The object information exports: the release, header facts and stamp of the CAD program's object
// files (drawing, plan and assistant files). Plain C functions with narrow strings; the caller owns
// every buffer.
#pragma once

#include <time.h>

#if defined(TAV_INF_BUILD)
#define TAV_INF_EXPORT __attribute__((visibility("default")))
#else
#define TAV_INF_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// The whole-number release with which an object file was last saved (20 for 20.3), or -1 on any failure.
TAV_INF_EXPORT int COR_GetObjectVersion(const char* path);

/// Kind, release times ten, dates, numbers, reals, texts and stamp of an object file's header.
/// Returns 0, 12 when the header series is empty, -1 for a path or file that is no object file,
/// or a code of the record file layer. The dates and the two reals are written only on success.
TAV_INF_EXPORT int COR_GetObjectInfo(const char* path, int* kind, int* release, time_t* firstTime, time_t* secondTime,
                                     time_t* thirdTime, int* number1, int* number2, double twoReals[2], char name[71],
                                     char secondText[49], char thirdText[11], char fourthText[33], char stamp[13]);

/// Writes the 12-byte stamp (the text's first 12 characters, zero-padded) into the header of one
/// assistant file, or of every assistant file below a directory. 0 or the first failure's code.
TAV_INF_EXPORT int In99(const char* path, const char* stamp);

#ifdef __cplusplus
}
#endif
