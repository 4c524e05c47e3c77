/* A component for the restore tests: its registration entry appends the working directory it was
   called in to the file named by VESKADEL_TEST_MARKER. */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((visibility("default"))) long DllRegisterServer(void) {
    const char* marker = getenv("VESKADEL_TEST_MARKER");
    char directory[4096];
    FILE* file = marker ? fopen(marker, "a") : NULL;
    if (!file)
        return 1;
    fprintf(file, "%s\n", getcwd(directory, sizeof directory) ? directory : "?");
    fclose(file);
    return 0;
}
