// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a seek asked for at `seconds` goes in a file lasting `duration` seconds (0 while
// the length is not known yet): never before the start, nor past the end once it is known.
double seekTarget(double seconds, double duration);
