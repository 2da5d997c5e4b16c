#pragma once

#include <algorithm>
#include <vector>

// The "min" statistic of repeated benchmark runs: the run least disturbed by the machine.
inline double Minimum(const std::vector<double> &values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}
