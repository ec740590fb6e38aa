// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// The window layouts are measured in twips, 15 to a pixel at 96 dots per inch; Qt's
// logical pixels are the same 1/96 inch, so high-DPI scaling keeps the proportions.
constexpr int twipsToPixels(int twips)
{
    return (twips + 7) / 15;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}
