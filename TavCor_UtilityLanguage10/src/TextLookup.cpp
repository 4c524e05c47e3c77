// Numbered texts: the catalogues are read once per file (lazily, under a lock) and kept.
#include "TavCor_UtilityLanguage10/UtilityLanguage.h"

#include "TavCor_UtilityGeneral10/UtilityGeneral.h"
#include "TavCor_UtilityLanguage10/TextCatalogue.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

/// The catalogue of a file, read on first use; a missing file is reported once and remembered as an
/// empty catalogue, so every text of it is empty.
std::shared_ptr<const TextCatalogue> CatalogueOf(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const TextCatalogue>> catalogues;
    std::lock_guard lock(mutex);
    auto& entry = catalogues[path];
    if (!entry) {
        std::optional<TextCatalogue> loaded = TextCatalogue::load(path);
        if (!loaded)
            std::fprintf(stderr,
                         "%s: the text catalogue %s cannot be read (%s); TARVELMOOR_TEXTS names the directory "
                         "that holds en.txt and de.txt\n",
                         ProgramName().c_str(), path.c_str(), std::strerror(errno));
        entry = std::make_shared<const TextCatalogue>(std::move(loaded).value_or(TextCatalogue()));
    }
    return entry;
}

/// The text in the user's language; a text the German catalogue lacks is taken from the English one.
std::string RawText(int textNumber, int line) {
    const std::string directory = ll_catalogue_directory();
    if (ll_get_language() == 0)
        if (const std::string* text = CatalogueOf(directory + "/de.txt")->find(textNumber, line))
            return *text;
    const std::string* text = CatalogueOf(directory + "/en.txt")->find(textNumber, line);
    return text != nullptr ? *text : std::string();
}

/// One line broken at blanks into lines of at most `width` characters; a longer word is cut.
std::string WrapLine(std::string_view line, size_t width) {
    if (line.size() <= width)
        return std::string(line);
    std::string result;
    size_t column = 0;
    size_t pos = 0;
    while (pos < line.size()) {
        if (line[pos] == ' ') {
            ++pos;
            continue;
        }
        const size_t end = std::min(line.find(' ', pos), line.size());
        std::string_view word = line.substr(pos, end - pos);
        pos = end;
        if (column > 0 && column + 1 + word.size() > width) {
            result += '\n';
            column = 0;
        } else if (column > 0) {
            result += ' ';
            ++column;
        }
        for (; word.size() > width; word.remove_prefix(width)) {
            result.append(word.substr(0, width));
            result += '\n';
        }
        result.append(word);
        column += word.size();
    }
    return result;
}

/// Every line of the text wrapped to `width`.
std::string Wrap(std::string_view text, size_t width) {
    std::string result;
    while (true) {
        const size_t end = text.find('\n');
        result += WrapLine(text.substr(0, end), width);
        if (end == std::string_view::npos)
            return result;
        result += '\n';
        text.remove_prefix(end + 1);
    }
}

} // namespace

std::string ll_getTextZeile(int textNumber, int line, size_t size, std::string_view arguments) {
    if (size == 0)
        return {};
    std::string text = FillTextPlaceholders(RawText(textNumber, line), SplitTextArguments(arguments));
    if (text.size() > size - 1)
        text.resize(size - 1);
    return text;
}

bool CCorString::GetCorplotText(int number, int line, int width) {
    const std::string text = FillTextPlaceholders(RawText(number, line), {});
    m_text = width > 0 ? Wrap(text, static_cast<size_t>(width)) : text;
    return !m_text.empty();
}
