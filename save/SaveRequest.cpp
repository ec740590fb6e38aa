// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/SaveRequest.h"

#include <algorithm>

namespace save {

// Negative volumes give 0; nothing caps the top, so 200 gives 8.
double mixGain(double volume)
{
    const double share = std::max(volume, 0.0) / 100.0;
    return share * share * share;
}

} // namespace save
