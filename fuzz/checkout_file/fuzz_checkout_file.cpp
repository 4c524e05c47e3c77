// Writes the input as a check-out information file and reads every item of it, the unknown indexes
// included; a value must never hold a line feed unless it is the comment, and reading all items in one
// pass must give what reading them one by one gives.
#include "platform/ScriptedUserInterface.h"
#include "quillon/checkout/CheckoutFiles.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::ScriptedUserInterface ui;
    static platform::ScopedUserInterface scope(ui);
    static const std::string path = [] {
        std::string name = "/tmp/fuzz-checkout-" + std::to_string(getpid()) + ".out";
        return name;
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CheckoutItems all;
    if (!ReadCheckoutItems(path, nullptr, all))
        std::abort();
    for (int item = -1; item <= 8; ++item) {
        std::string value;
        int found = ReadCheckoutItem(path, nullptr, value, item);
        if (!found && !value.empty())
            std::abort();
        if (item != kItemComment && value.find('\n') != std::string::npos)
            std::abort();
        // The one pass over every item reads what the items read one by one.
        if (item >= 0 && item < 8 &&
            (all.found[static_cast<size_t>(item)] != (found == 1) || all.values[static_cast<size_t>(item)] != value))
            std::abort();
    }
    ui.boxes.clear();
    return 0;
}
