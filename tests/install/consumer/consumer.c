/* Prints the internal name and registry base that the installed library reads from this program. */
#include <TavCor_Reg10.h>
#include <stdio.h>

int main(void) {
    const char* internalName = NSYST_GetResInternalName();
    const char* base = NSYST_GetResRegBaseStr();
    printf("%s %s\n", internalName ? internalName : "(none)", base ? base : "(none)");
    return internalName ? 0 : 1;
}
