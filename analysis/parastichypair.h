#pragma once

#include <string_view>

// The families of parastichy pairs that phyllotaxis tells apart. A pair
// m/n (m < n) is written smaller number first.
enum class PairClass {
    none,        // no contacts to count
    fibonacci,   // consecutive Fibonacci numbers: 1/2, 2/3, 3/5, …, 21/34, 34/55, …
    lucas,       // consecutive Lucas numbers: 1/3, 3/4, 4/7, 7/11, 11/18, 18/29, …
    multijugate, // k times a consecutive Fibonacci pair, k ≥ 2: 2/4, 4/6, 6/10, …
    distichous,  // two opposed rows, the pair 1/1
    other,
};

// The class of the pair m/n of whole numbers, 1 ≤ m ≤ n. Only 1/1 is
// distichous.
PairClass classifyPair(int m, int n);

// "Fibonacci", "Lucas", "multijugate", "distichous", "other" or "none".
std::string_view pairClassName(PairClass pairClass);
