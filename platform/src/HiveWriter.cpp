// Writing a hive tree as the registry editor's export text: each key a section in tree order, its
// values in the order they were set.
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

void AppendValue(std::string& out, const HiveData::Value& value) {
    if (value.name.empty())
        out += '@';
    else
        AppendQuoted(out, value.name);
    out += '=';
    if (value.data.type == SettingValue::Type::Dword) {
        char number[16];
        std::snprintf(number, sizeof number, "dword:%08x", value.data.number);
        out += number;
    } else {
        AppendQuoted(out, value.data.text);
    }
    out += '\n';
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
void AppendTree(std::string& out, const HiveData::Node& top, const std::string& topPath) {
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
            out += current.path;
            out += "]\n";
            for (const HiveData::Value& value : current.node->values)
                AppendValue(out, value);
            out += '\n';
        }
        const auto children = SortedChildren(*current.node);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, current.path.empty() ? (*it)->name : current.path + '\\' + (*it)->name});
    }
}

} // namespace

std::optional<std::string> WriteHive(const HiveData& data, std::string_view key) {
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
    out += "\n\n";
    AppendTree(out, *node, path);
    return out;
}

} // namespace platform
