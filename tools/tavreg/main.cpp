// tavreg: the settings store on the command line.
#include "tools/tavreg/Tavreg.h"

#include <iostream>

int main(int argc, char** argv) {
    tavreg::Console console{std::cin, std::cout, std::cerr};
    return tavreg::RunTavreg(std::vector<std::string>(argv + 1, argv + argc), console);
}
