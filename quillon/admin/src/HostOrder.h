// The order in which the whole-administration procedures visit records: by host, without regard to
// case, records of one host in list order.
#pragma once

#include "TavCor_FileAccess20/ProjectRecord.h"

#include <vector>

void SortByHost(std::vector<PRJ>& list);
