/* Built against the installed TavCor_Reg10 through pkg-config: the program's own name from it. */
#include <TavCor_Reg10.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    const char* name = NSYST_GetResPrgName();
    printf("%s\n", name ? name : "(none)");
    return name && strcmp(name, "uses_TavCor_Reg10") == 0 ? 0 : 1;
}
