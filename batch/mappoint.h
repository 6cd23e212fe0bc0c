#pragma once

#include "meanabsence.h"
#include "parastichypair.h"
#include "runoutcome.h"

#include <optional>

// One run of a map, reduced to what the map shows: its mean divergence
// and the dominant parastichy pair of its outermost band, with how much of
// the band's contacts that pair explains. A run that did not complete has
// none of them.
struct MapPoint {
    RunOutcome outcome;
    std::optional<double> mean; // the run's average line, when it completed
    int m = 0;                  // the outermost band's pair m/n, 0/0 without contacts
    int n = 0;
    PairClass pairClass = PairClass::none;
    int rows = 0; // straight rows across the outermost band and no spirals: how many
    int arms = 0; // spiral arms winding one way and nothing across them: how many
    // The part of the outermost band's contacts that its pair (or its rows)
    // explains, from 0 to 1: low where the pattern is disordered. Nothing
    // without contacts.
    std::optional<double> share;
    // The share of the band inside it, where that band's pair continues
    // the outermost one's: what the class asked of it.
    std::optional<double> neighbourShare;
    // Why the run has no mean to show, when it has none (its `mean` may
    // still hold what the model computed).
    std::optional<MeanAbsence::Reason> noMean;

    // The mean the outputs show: none where the run has no mean, whatever
    // the model computed.
    std::optional<double> shownMean() const { return noMean ? std::nullopt : mean; }
};
