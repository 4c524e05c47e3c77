// The tree of keys and values of one hive, with look-ups by folded name at every level.
#include "platform/HiveFormat.h"
#include "platform/src/HiveNode.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// Counts code points rather than bytes by skipping UTF-8 continuation bytes (10xxxxxx). For
// example, "é" is two bytes but counts as 1, so the length limits below are in characters.
size_t CharCount(std::string_view utf8) {
    return static_cast<size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// The non-empty components of a backslash path ("\A\\B\" has A and B).
std::vector<std::string_view> SplitKeyPath(std::string_view key) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The loop runs while start equals the size too, so the piece after the last backslash is
    // taken. Empty pieces from leading, trailing or doubled backslashes fail the end > start test
    // and are dropped, so "" and "\\" give no parts.
    while (start <= key.size()) {
        size_t end = key.find('\\', start);
        if (end == std::string_view::npos)
            end = key.size();
        if (end > start)
            parts.push_back(key.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Deep copy of a subtree. The valueIndex copy stays valid because values are copied in the same
// order, so every stored index still points at the same name.
std::unique_ptr<HiveData::Node> CloneNode(const HiveData::Node& node) {
    auto copy = std::make_unique<HiveData::Node>();
    copy->name = node.name;
    copy->values = node.values;
    copy->valueIndex = node.valueIndex;
    for (const auto& [folded, child] : node.children)
        copy->children.emplace(folded, CloneNode(*child));
    return copy;
}

} // namespace

HiveData::HiveData() : m_root(std::make_unique<Node>()) {}
HiveData::HiveData(const HiveData& other) : m_root(CloneNode(*other.m_root)) {}
HiveData& HiveData::operator=(const HiveData& other) {
    if (this != &other)
        m_root = CloneNode(*other.m_root);
    return *this;
}
// The source gets a fresh empty root rather than null, so every HiveData, moved-from ones
// included, keeps a non-null m_root that the look-ups can dereference.
HiveData::HiveData(HiveData&& other) noexcept : m_root(std::make_unique<Node>()) {
    m_root.swap(other.m_root);
}
HiveData& HiveData::operator=(HiveData&& other) noexcept {
    // Swapping hands this object's old tree to `other`, which frees it when it is destroyed; both
    // roots stay non-null.
    m_root.swap(other.m_root);
    return *this;
}
HiveData::~HiveData() = default;

// An empty string means the path is acceptable. The checks run in this order and the first one
// that fails is reported. parts.front() is never empty here, because SplitKeyPath drops empty
// pieces.
std::string HiveData::keyPathProblem(std::string_view key) {
    const auto parts = SplitKeyPath(key);
    if (parts.empty())
        return "key name missing";
    if (parts.front().front() == '-')
        return "key name starts with '-'";
    // Folding makes the check case-blind, so "hkey_local_machine\X" is refused as well.
    if (FoldHiveName(parts.front()).starts_with("HKEY_"))
        return "key path starts with a hive name (keys are relative to their hive)";
    if (parts.size() > kMaxKeyDepth)
        return "key path deeper than " + std::to_string(kMaxKeyDepth) + " levels";
    for (std::string_view part : parts) {
        if (CharCount(part) > kMaxKeyNameChars)
            return "key name longer than " + std::to_string(kMaxKeyNameChars) + " characters";
        if (part.find_first_of("\r\n") != std::string_view::npos)
            return "line break in a key name";
    }
    return {};
}

std::string HiveData::valueNameProblem(std::string_view name) {
    if (CharCount(name) > kMaxValueNameChars)
        return "value name longer than " + std::to_string(kMaxValueNameChars) + " characters";
    return {};
}

// An empty or all-backslash path finds the root itself, so callers that must not touch the root
// compare against m_root.
const HiveData::Node* HiveData::findNode(std::string_view key) const {
    const Node* node = m_root.get();
    for (std::string_view part : SplitKeyPath(key)) {
        const auto it = node->children.find(FoldHiveName(part));
        if (it == node->children.end())
            return nullptr;
        node = it->second.get();
    }
    return node;
}

HiveData::Node* HiveData::findNode(std::string_view key) {
    return const_cast<Node*>(std::as_const(*this).findNode(key));
}

bool HiveData::hasKey(std::string_view key) const {
    return !SplitKeyPath(key).empty() && findNode(key) != nullptr;
}

const HiveData::Value* HiveData::findValue(std::string_view key, std::string_view name) const {
    const Node* node = findNode(key);
    // The root never holds values: setValue goes through createKey, which refuses a path with no
    // components.
    if (node == nullptr || node == m_root.get())
        return nullptr;
    const auto it = node->valueIndex.find(FoldHiveName(name));
    return it == node->valueIndex.end() ? nullptr : &node->values[it->second];
}

std::vector<std::string> HiveData::valueNames(std::string_view key) const {
    std::vector<std::string> names;
    if (const Node* node = findNode(key)) {
        for (const Value& value : node->values)
            names.push_back(value.name);
    }
    return names;
}

std::vector<std::string> HiveData::subKeys(std::string_view key) const {
    // Pairs sort by folded name first, and folded names are unique map keys, so the order is
    // case-blind and the second member never decides it; the names are returned as first written.
    std::vector<std::pair<std::string, std::string>> sorted; // folded, as written
    if (const Node* node = findNode(key)) {
        for (const auto& [folded, child] : node->children)
            sorted.emplace_back(folded, child->name);
    }
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> names;
    for (auto& entry : sorted)
        names.push_back(std::move(entry.second));
    return names;
}

bool HiveData::empty() const {
    return m_root->children.empty();
}

// The whole path is checked before anything is inserted, so a refused path creates no partial
// keys. It also returns true when every level already exists.
bool HiveData::createKey(std::string_view key) {
    if (!keyPathProblem(key).empty())
        return false;
    Node* node = m_root.get();
    for (std::string_view part : SplitKeyPath(key)) {
        // operator[] inserts a null pointer for a new component, which is filled just below; an
        // existing key keeps the spelling it was first created with.
        auto& child = node->children[FoldHiveName(part)];
        if (!child) {
            child = std::make_unique<Node>();
            child->name = part;
        }
        node = child.get();
    }
    return true;
}

// True only when something changed. Writing the same data again gives false, and so does a bad
// name or key path.
bool HiveData::setValue(std::string_view key, std::string_view name, const HiveValue& value) {
    if (!valueNameProblem(name).empty() || !createKey(key))
        return false;
    Node* node = findNode(key);
    // The index recorded is the size before push_back, which is exactly where the new value lands.
    const auto [it, added] = node->valueIndex.emplace(FoldHiveName(name), node->values.size());
    if (added) {
        node->values.push_back(Value{std::string(name), value});
        return true;
    }
    // Only the data is replaced; the value keeps its first spelling of the name.
    Value& existing = node->values[it->second];
    if (existing.data == value)
        return false;
    existing.data = value;
    return true;
}

bool HiveData::deleteValue(std::string_view key, std::string_view name) {
    Node* node = findNode(key);
    if (node == nullptr || node == m_root.get())
        return false;
    const auto it = node->valueIndex.find(FoldHiveName(name));
    if (it == node->valueIndex.end())
        return false;
    const size_t removed = it->second;
    node->valueIndex.erase(it);
    // Erasing from the vector shifts every later value down by one, so their recorded indices must
    // drop too. For example, with values A,B,C, deleting B (index 1) turns C's index 2 into 1.
    node->values.erase(node->values.begin() + static_cast<ptrdiff_t>(removed));
    for (auto& entry : node->valueIndex) {
        if (entry.second > removed)
            --entry.second;
    }
    return true;
}

bool HiveData::deleteKey(std::string_view key) {
    const auto parts = SplitKeyPath(key);
    if (parts.empty())
        return false;
    // The parent path is the key text up to where the last component begins; this works because
    // the parts are views into `key` itself. For "A\B" the parent is "A\", and for "B" it is "",
    // which finds the root. Erasing the child frees its whole subtree.
    Node* parent = findNode(key.substr(0, static_cast<size_t>(parts.back().data() - key.data())));
    return parent != nullptr && parent->children.erase(FoldHiveName(parts.back())) > 0;
}

} // namespace platform
