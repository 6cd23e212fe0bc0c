#pragma once

#include <string_view>

// The classes a band's parastichies fall in. A pair m/n (m < n) is two
// families of spirals winding opposite ways, written smaller number first.
enum class PairClass {
    none,        // no contacts to count
    fibonacci,   // consecutive Fibonacci numbers: 1/2, 2/3, 3/5, …, 21/34, 34/55, …
    lucas,       // consecutive Lucas numbers: 1/3, 3/4, 4/7, 7/11, 11/18, 18/29, …
    // k times a consecutive Fibonacci or Lucas pair, 2 ≤ k ≤ √n: 2/4,
    // 26/42, 39/63, 22/36, … A band needs more than its numbers for it
    // (see PatternAnalysis).
    multijugate,
    distichous,  // two opposed rows, the pair 1/1
    other,       // an ordered pair of none of these families
    disordered,  // a pair that explains too little of the band's contacts, or none found
    rows,        // straight rows (other than two opposed ones) and no spirals across them
    arms,        // spiral arms winding one way and nothing across them: no pair
};

// The class of the numbers m/n, 1 ≤ m ≤ n, as numbers alone: Fibonacci,
// Lucas, multijugate, distichous (1/1 only) or other; none for numbers
// outside that range. Multijugate asks the common factor k to be at most
// √n (k ≤ n/k, the reduced pair's larger number): two numbers in the ratio
// 2:3 or 1:2 always share a large factor, and 50/75 is 25 × 2/3 by its
// ratio alone.
PairClass classifyPair(int m, int n);

// "Fibonacci", "Lucas", "multijugate", "distichous", "other",
// "disordered", "rows", "arms" or "none".
std::string_view pairClassName(PairClass pairClass);

// Whether the pairs m/n and p/q (each 1 ≤ m < n) are one lattice's at two
// radii: the same, or one grown from the other by steps m/n → n/(m + n)
// or m/(m + n), as a lattice's pair rises outward. Such pairs share their
// common factor, the lattice's jugacy.
bool continuesPair(int m, int n, int p, int q);
