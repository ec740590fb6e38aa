// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The main window's 32 x 32 icon: a strip of film with a sound wave running beside it,
// drawn in a handful of flat colours.
QIcon drawWindowIcon();
