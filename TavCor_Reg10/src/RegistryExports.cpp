// The C exports for the product's values, setup paths and folders. No exception leaves an export.
#include "TavCor_Reg10/TavReg.h"

#include "TavCor_Reg10/src/ProductSettings.h"
#include "TavCor_Reg10/src/Scan.h"
#include "TavCor_Reg10/src/SetupPaths.h"

#include <map>

namespace {

using platform::SettingsStore;
using platform::SettingValue;

/// A whole decimal number in a text value; nothing for anything else.
std::optional<int> NumberInText(std::string_view text) {
    tavcor::ScanCursor cursor{text};
    auto number = tavcor::ScanSigned(cursor);
    // ScanSigned skips leading white space and stops after the digits, so the leading-blank test
    // rejects " 12" and the position test rejects "12x"; "-7" passes, and a number beyond 32
    // signed bits already fails in ScanSigned.
    if (!number || cursor.pos != text.size() || text.empty() || text[0] == ' ' || text[0] == '\t')
        return std::nullopt;
    return *number;
}

/// Keeps the folder texts handed out, one per tag.
std::map<std::string, std::string>& FolderTexts() {
    // The map lives for the whole process; an entry is replaced only when the same tag text is
    // looked up again with success, and tags that differ only in case get separate entries.
    static std::map<std::string, std::string> texts;
    return texts;
}

template <typename Body> int Guarded(Body body) {
    try {
        // Any exception becomes 0 here, so none crosses the C boundary; true and false become 1
        // and 0.
        return body() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace

extern "C" {

int NSYST_TavRegGetString(const char* hive, const char* path, char* buffer, int size) {
    return Guarded([&] {
        auto place = tavcor::ProductValuePlace(hive, path);
        if (!place || buffer == nullptr || size <= 0)
            return false;
        // Emptied only after the place and buffer checks pass, so an unknown hive or path leaves
        // the caller's buffer untouched while a failed read or overflow leaves it empty.
        buffer[0] = '\0';
        auto text = tavcor::ReadProductText(*place);
        return text && tavcor::CopyToBuffer(*text, buffer, size);
    });
}

int NSYST_TavRegGetNumber(const char* hive, const char* path, int* number) {
    return Guarded([&] {
        auto place = tavcor::ProductValuePlace(hive, path);
        if (!place || number == nullptr)
            return false;
        auto value = SettingsStore::instance().get(place->hive, place->key, place->name);
        if (!value)
            return false;
        // A DWORD is handed back as its bits reinterpreted: 0xFFFFFFFF gives -1. Any other type is
        // read as a text and must be a whole decimal number.
        if (value->type == SettingValue::Type::Dword) {
            *number = static_cast<int>(value->number);
            return true;
        }
        auto text = tavcor::ReadProductText(*place);
        auto parsed = text ? NumberInText(*text) : std::nullopt;
        if (!parsed)
            return false;
        *number = *parsed;
        return true;
    });
}

int NSYST_TavRegPutString(const char* hive, const char* path, const char* text) {
    return Guarded([&] {
        auto place = tavcor::ProductValuePlace(hive, path);
        return place && text != nullptr &&
               SettingsStore::instance().setString(place->hive, place->key, place->name, text);
    });
}

int NSYST_TavRegPutNumber(const char* hive, const char* path, int number) {
    return Guarded([&] {
        auto place = tavcor::ProductValuePlace(hive, path);
        return place &&
               SettingsStore::instance().setNumber(place->hive, place->key, place->name, static_cast<uint32_t>(number));
    });
}

int NSYST_TavRegDelValue(const char* hive, const char* path) {
    return Guarded([&] {
        auto place = tavcor::ProductValuePlace(hive, path);
        return place && SettingsStore::instance().deleteValue(place->hive, place->key, place->name);
    });
}

int NSYST_TavRegGetSetupPath(const char* kind, char* buffer) {
    return Guarded([&] {
        if (kind == nullptr || buffer == nullptr)
            return false;
        buffer[0] = '\0';
        auto path = tavcor::SetupPath(kind);
        // The caller's buffer is taken to hold kSetupPathBuffer bytes, so a path of 260 characters
        // or more fails and leaves the buffer empty.
        return path && tavcor::CopyToBuffer(*path, buffer, tavcor::kSetupPathBuffer);
    });
}

const char* NSYST_GetCorvaneFolderByTag(const char* tag) {
    try {
        if (tag == nullptr)
            return nullptr;
        auto folder = tavcor::FolderByTag(tag);
        if (!folder)
            return nullptr;
        // operator[] creates the entry for a tag seen for the first time; the returned pointer
        // refers to the text kept in the map.
        std::string& kept = FolderTexts()[tag];
        kept = std::move(*folder);
        return kept.c_str();
    } catch (...) {
        return nullptr;
    }
}

} // extern "C"
