// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <system_error>

namespace save {

// The file being written stays beside the chosen one under a hidden name until it is whole,
// then takes the chosen name in one step: a cancelled, failed or interrupted save never
// leaves a partial file under that name (nor replaces a file that was there).
std::string temporaryPathFor(const std::string &target);

// Gives the written file the chosen name. False, with the system's error, when it cannot.
bool moveIntoPlace(const std::string &temporary, const std::string &target, std::error_code &error);
// Removes what was written, if anything.
void discard(const std::string &temporary);

} // namespace save
