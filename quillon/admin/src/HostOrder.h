// The order in which the whole-administration procedures visit records: by host, without regard to
// case, records of one host in list order.
#pragma once

#include "quillon/extern/ProjectRecord.h"

#include <vector>

void SortByHost(std::vector<PRJ>& list);
