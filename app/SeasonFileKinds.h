// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/SeasonFolders.h"

// Films are what the film's open dialog lists, sounds what the translation's lists: a
// season takes no type the players are not offered.
season::FileKinds seasonFileKinds();
