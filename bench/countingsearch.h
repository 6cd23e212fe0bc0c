#pragma once

// The fast search built a second time for counting, under another name so
// that it links beside the real one: the counter exists only in this copy
// (see bench/CMakeLists.txt), and the timed search never carries it.
#define ORBELLE_COUNT_CLEARANCES
#define DivergenceSearch CountingDivergenceSearch
#include "divergencesearch.h"
#undef DivergenceSearch
#undef ORBELLE_COUNT_CLEARANCES
