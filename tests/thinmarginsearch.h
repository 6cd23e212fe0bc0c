#pragma once

#include "anglesearch.h"

#include <memory>

// The fast search built a second time with every safety margin of its
// bounds set to zero (see tests/CMakeLists.txt), under another name so that
// it links beside the real one: a copy that trusts its estimates and
// roundings to the last bit, which the near-tie tables must catch out.
std::unique_ptr<AngleSearch> makeThinMarginSearch();
