#pragma once

#include "anglesearch.h"

// The search done the plain way: every candidate against every scanned
// neighbour, one clearance after the other, in the model's own order and
// with nothing skipped or kept between candidates. Too slow for the window;
// it is the yardstick the fast search is tested and measured against.
class ReferenceSearch : public AngleSearch {
public:
    void chooseAngle(const ElementTable& table, int i, const RunParameters& parameters,
                     double degToRad) override;
};
