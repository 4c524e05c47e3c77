// Feeds arbitrary bytes to the text catalogue parser and fills the parsed texts with arguments.
#include "TavCor_UtilityLanguage10/TextCatalogue.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TextCatalogue catalogue = TextCatalogue::parse(bytes);
    for (const CatalogueProblem& problem : catalogue.problems())
        if (problem.line <= 0)
            std::abort();
    // The input doubles as an argument text, so the splitter and the filling see arbitrary bytes too.
    const std::vector<std::string> arguments = SplitTextArguments(bytes.substr(0, 64));
    for (int line = 1; line <= 3; ++line)
        if (const std::string* text = catalogue.find(2500400, line))
            FillTextPlaceholders(*text, arguments);
    return 0;
}
