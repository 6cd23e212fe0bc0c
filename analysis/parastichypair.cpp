#include "parastichypair.h"

#include <algorithm>
#include <numeric>
#include <utility>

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
// The Lucas numbers run 2, 1, 3, 4, 7, …; their pair 1/2 is a Fibonacci
// pair and counted as one.
bool isLucas(int m, int n) { return consecutiveTerms(m, n, 1, 3); }

} // namespace

PairClass classifyPair(int m, int n)
{
    if (m < 1 || n < m)
        return PairClass::none;
    if (m == 1 && n == 1)
        return PairClass::distichous;
    if (isFibonacci(m, n))
        return PairClass::fibonacci;
    if (isLucas(m, n))
        return PairClass::lucas;
    const int k = std::gcd(m, n);
    if (k >= 2 && k <= n / k && (isFibonacci(m / k, n / k) || isLucas(m / k, n / k)))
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
    case PairClass::disordered:
        return "disordered";
    case PairClass::rows:
        return "rows";
    case PairClass::arms:
        return "arms";
    }
    return "other";
}

bool continuesPair(int m, int n, int p, int q)
{
    if (m < 1 || n <= m || p < 1 || q <= p)
        return false;
    if (q > n) {
        std::swap(m, p);
        std::swap(n, q);
    }
    // Back down from the larger pair: each step's parent is the one it
    // grew from, m/n from m/(n − m) or (n − m)/m. Subtraction stays
    // cheap: the pairs a band shows hold numbers in the thousands at most.
    while (n > q && m < n) {
        const int rest = n - m;
        n = std::max(m, rest);
        m = std::min(m, rest);
    }
    return m == p && n == q;
}
