#pragma once

#include "anglesearch.h"

#if defined(ORBELLE_COUNT_CLEARANCES)
#include <cstdint>
#endif

// The search the window uses. It gives what the plain scan of
// ReferenceSearch gives, to the last bit, while skipping every clearance
// that cannot change the outcome.
class DivergenceSearch : public AngleSearch {
public:
    void chooseAngle(const ElementTable& table, int i, const RunParameters& parameters,
                     double degToRad) override;

#if defined(ORBELLE_COUNT_CLEARANCES)
    // Clearances worked out on this thread, padding lanes left out. Only
    // in the benchmarks' counting copy: the real search has no counter at
    // all, so counting can never slow it.
    static inline thread_local std::uint64_t clearancesComputed = 0;
#endif

private:
    // How far beyond a group of candidates neighbours are gathered as the
    // ones that can be nearest (pixels). Only a guess, learnt from the
    // previous element: a guess too small costs time, never a result.
    double reach_ = 16;
};
