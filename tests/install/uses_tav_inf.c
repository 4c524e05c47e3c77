/* Built against the installed tav_inf through pkg-config: a file that does not exist has no version. */
#include <stdio.h>
#include <tav_inf.h>

int main(void) {
    int version = COR_GetObjectVersion("/nonexistent/drawing.ndw");
    printf("%d\n", version);
    return version < 0 ? 0 : 1;
}
