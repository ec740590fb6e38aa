// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "finder/FindResult.h"

#include <QString>

// What the find dialog says about a search's result, in the user's locale: the offset as
// the labels write it, the speed only when it is not 1 (and how much faster or slower the
// translation runs), and how sure the finder is.
QString findResultText(const finder::FindResult &result);
