// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace save {

// Keeps the mix of the two sounds from clipping: where their sum would go past full scale,
// the mix is turned down just enough, eased in over the block before (the limiter looks one
// block ahead) and eased out slowly after; elsewhere it is the plain sum.
//
// Blocks of interleaved samples go in and come out one block later; finish() gives the last.
class PeakLimiter {
public:
    explicit PeakLimiter(int channels, double ceiling = 0.98);

    // Takes a block and returns the one before it, limited (empty for the first call).
    std::vector<float> push(std::vector<float> block);
    // The block still held, limited.
    std::vector<float> finish();

private:
    std::vector<float> release(double nextGain);

    int m_channels;
    double m_ceiling;
    double m_gain = 1.0;
    std::vector<float> m_held;
    bool m_holding = false;
};

} // namespace save
