// The inside of a hive tree, shared by the tree's operations and the writer.
#pragma once

#include "platform/HiveFormat.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct HiveData::Node {
    std::string name; ///< last component of the key path, as first written
    std::vector<Value> values;
    std::unordered_map<std::string, size_t> valueIndex;              ///< folded name -> index in values
    std::unordered_map<std::string, std::unique_ptr<Node>> children; ///< folded name -> sub-key
};

} // namespace platform
