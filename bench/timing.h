// Timing helpers shared by the benchmarks.
#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace kelvra::bench {

// Median of several runs of fn, in microseconds.
template <typename Fn> double MedianMicros(int runs, Fn fn)
{
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        v.push_back(double(t.nsecsElapsed()) / 1e3);
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace kelvra::bench
