// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

// Waits the way the program's own event loop does.
//
// QTest::qWait and the QTRY_ macros sleep in steps of 10 ms between rounds of events, so a
// reply the core sends meanwhile is handled up to 10 ms after it came. Tests that read a
// player's clock against the wall clock wait with these instead: every event is handled as
// soon as it arrives, as in the running program.
namespace RunEventLoop {

void forTime(std::chrono::milliseconds duration);
// True once `done` holds (checked every few ms); false when `timeout` passed first.
bool until(const std::function<bool()> &done, std::chrono::milliseconds timeout);

} // namespace RunEventLoop
