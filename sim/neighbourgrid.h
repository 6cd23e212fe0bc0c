#pragma once

#include <vector>

// Nearest neighbours among a set of points, by centre distance, found
// through a square grid of buckets so that a query looks at the points
// around it and not at all of them.
class NeighbourGrid {
public:
    // Points first..last of the arrays x and y (indexed by element, as the
    // element table's are), all finite. The arrays must outlive the grid.
    NeighbourGrid(const double* x, const double* y, int first, int last);

    // The k points nearest to point i (itself left out), nearest first;
    // equally distant points in increasing index. Fewer when the set holds
    // fewer other points.
    std::vector<int> nearest(int i, int k) const;

private:
    int columnOf(double x) const;
    int rowOf(double y) const;

    const double* x_;
    const double* y_;
    int first_;
    int last_;
    double originX_ = 0;
    double originY_ = 0;
    double cellSize_ = 1;
    int columns_ = 1;
    int rows_ = 1;
    // Points bucketed by cell, row after row: the points of cell c are
    // points_[cellStart_[c]] to points_[cellStart_[c + 1] - 1].
    std::vector<int> cellStart_;
    std::vector<int> points_;
};
