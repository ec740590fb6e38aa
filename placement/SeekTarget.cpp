// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/SeekTarget.h"

#include <algorithm>
#include <cmath>

// NaN goes to 0, since clamp and max would pass it through: every comparison with NaN is false.
double seekTarget(double seconds, double duration)
{
    if (std::isnan(seconds))
        return 0.0;
    if (duration > 0.0)
        return std::clamp(seconds, 0.0, duration);
    return std::max(seconds, 0.0);
}
