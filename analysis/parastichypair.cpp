#include "parastichypair.h"

#include <numeric>

namespace {

// Whether m/n are two consecutive terms of the sequence that starts
// first, second and goes on by sums.
bool consecutiveTerms(int m, int n, int first, int second)
{
    long long a = first;
    long long b = second;
    while (a <= m) {
        if (a == m && b == n)
            return true;
        const long long next = a + b;
        a = b;
        b = next;
    }
    return false;
}

bool isFibonacci(int m, int n) { return consecutiveTerms(m, n, 1, 2); }

} // namespace

PairClass classifyPair(int m, int n)
{
    if (m < 1 || n < m)
        return PairClass::none;
    if (m == 1 && n == 1)
        return PairClass::distichous;
    if (isFibonacci(m, n))
        return PairClass::fibonacci;
    // The Lucas numbers run 2, 1, 3, 4, 7, …; their pair 1/2 is a
    // Fibonacci pair and counted as one.
    if (consecutiveTerms(m, n, 1, 3))
        return PairClass::lucas;
    const int k = std::gcd(m, n);
    if (k >= 2 && isFibonacci(m / k, n / k))
        return PairClass::multijugate;
    return PairClass::other;
}

std::string_view pairClassName(PairClass pairClass)
{
    switch (pairClass) {
    case PairClass::none:
        return "none";
    case PairClass::fibonacci:
        return "Fibonacci";
    case PairClass::lucas:
        return "Lucas";
    case PairClass::multijugate:
        return "multijugate";
    case PairClass::distichous:
        return "distichous";
    case PairClass::other:
        return "other";
    }
    return "other";
}
