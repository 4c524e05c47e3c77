// Listeners on loopback addresses that the ping benchmarks probe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

/// Listens on `address`:`port`; when `silent`, fills the queue so that no further connection attempt
/// is ever answered. The descriptors go into `keep`, which the caller closes at the end of the run.
bool ListenOnLoopback(const std::string& address, uint16_t port, bool silent, std::vector<int>& keep);

} // namespace bench
