// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>

// The About box's 126 x 114 picture: a cinema screen with two speakers in front, one for
// the film and one for its translation.
QPixmap drawAboutPicture();
