// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the rules accept from a player before they act on it. A player that is loading,
// cannot play or has nothing open reports a position of -1 and a duration of 0; a rule that
// took those into its arithmetic would clear a good offset or send the other player to
// the start, so it does nothing instead.

constexpr bool hasPosition(double seconds)
{
    return seconds >= 0.0;
}

constexpr bool hasDuration(double seconds)
{
    return seconds > 0.0;
}
