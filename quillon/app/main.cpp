// quillon: one administration command per call.
#include "quillon/app/QuillonApp.h"

#include <cstdlib>

int main(int argc, char** argv) {
    QuillonApp application(argc, argv);
    std::exit(application.run());
}
