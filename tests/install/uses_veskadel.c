/* Built against the installed veskadel through pkg-config: the file system of the root directory. */
#include <stdio.h>
#include <veskadel.h>

int main(void) {
    char name[260] = "";
    int result = GetFileSystemType("/", name);
    printf("%d %s\n", result, name);
    return name[0] != '\0' ? 0 : 1;
}
