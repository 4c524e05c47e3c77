// Writing a hive tree as the registry editor's export text: each key a section in tree order, its
// values in the order they were set, hex data wrapped as the editor wraps it.
#include "platform/HiveFormat.h"
#include "platform/src/HiveNode.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
}

/// The editor breaks a hex line once it reaches this many characters.
constexpr size_t kHexLineChars = 77;

size_t CharCount(std::string_view utf8) {
    return static_cast<size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// "hex:" or "hex(n):" and the bytes "xx,xx,...", broken into lines of the editor's width with "\\"
/// and two blanks; `lineStart` is where the value's line begins in `out`.
void AppendHex(std::string& out, size_t lineStart, const HiveValue& value, std::string_view lineEnd) {
    char type[24];
    if (value.number == 3)
        std::snprintf(type, sizeof type, "hex:");
    else
        std::snprintf(type, sizeof type, "hex(%x):", value.number);
    out += type;
    size_t lineChars = CharCount(std::string_view(out).substr(lineStart));
    static constexpr char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < value.bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value.bytes[i]);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
        if (i + 1 == value.bytes.size())
            break;
        out += ',';
        lineChars += 3;
        if (lineChars >= kHexLineChars) {
            out += '\\';
            out += lineEnd;
            out += "  ";
            lineChars = 2;
        }
    }
}

void AppendValue(std::string& out, const HiveData::Value& value, std::string_view lineEnd) {
    const size_t lineStart = out.size();
    if (value.name.empty())
        out += '@';
    else
        AppendQuoted(out, value.name);
    out += '=';
    switch (value.data.form) {
    case HiveValue::Form::Dword: {
        char number[16];
        std::snprintf(number, sizeof number, "dword:%08x", value.data.number);
        out += number;
        break;
    }
    case HiveValue::Form::Hex:
        AppendHex(out, lineStart, value.data, lineEnd);
        break;
    case HiveValue::Form::Text:
        AppendQuoted(out, value.data.text);
        break;
    }
    out += lineEnd;
}

std::vector<const HiveData::Node*> SortedChildren(const HiveData::Node& node) {
    std::vector<std::pair<const std::string*, const HiveData::Node*>> children;
    for (const auto& [folded, child] : node.children)
        children.emplace_back(&folded, child.get());
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    std::vector<const HiveData::Node*> nodes;
    for (const auto& entry : children)
        nodes.push_back(entry.second);
    return nodes;
}

/// Depth first with an explicit stack: a deep tree never exhausts the call stack.
void AppendTree(std::string& out, const HiveData::Node& top, const std::string& topPath, const HiveTextForm& form) {
    struct Pending {
        const HiveData::Node* node;
        std::string path;
    };
    std::vector<Pending> stack{{&top, topPath}};
    while (!stack.empty()) {
        Pending current = std::move(stack.back());
        stack.pop_back();
        if (!current.path.empty()) {
            out += '[';
            if (!form.root.empty()) {
                out += form.root;
                out += '\\';
            }
            out += current.path;
            out += ']';
            out += form.lineEnd;
            for (const HiveData::Value& value : current.node->values)
                AppendValue(out, value, form.lineEnd);
            out += form.lineEnd;
        }
        const auto children = SortedChildren(*current.node);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, current.path.empty() ? (*it)->name : current.path + '\\' + (*it)->name});
    }
}

} // namespace

std::optional<std::string> WriteHive(const HiveData& data, std::string_view key, const HiveTextForm& form) {
    const HiveData::Node* node = data.findNode(key);
    if (node == nullptr)
        return std::nullopt;
    // The path as stored, so that an exported key keeps the spelling of the hive.
    std::string path;
    if (node != data.m_root.get()) {
        const HiveData::Node* walk = data.m_root.get();
        size_t start = 0;
        while (start <= key.size()) {
            size_t end = std::min(key.find('\\', start), key.size());
            if (end > start) {
                walk = walk->children.find(FoldHiveName(key.substr(start, end - start)))->second.get();
                path += path.empty() ? "" : "\\";
                path += walk->name;
            }
            start = end + 1;
        }
    }
    std::string out(kHiveHeader);
    out += form.lineEnd;
    out += form.lineEnd;
    AppendTree(out, *node, path, form);
    return out;
}

} // namespace platform
