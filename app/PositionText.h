// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How a position or differential in seconds is written into a label: up to 15 significant
// digits, no trailing zeros, no separator after a whole number, a plain leading "-", no
// digit grouping, the exponent form for very large or very small magnitudes, and the
// decimal separator of the user's locale (QLocale's default).
QString positionText(double seconds);
