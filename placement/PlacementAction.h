// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <variant>
#include <vector>

// What the placement logic asks of the player around it, in the order it is to be done.

// An exact seek to aim; the core reports it done under id.
struct SeekTo {
    double aim = 0.0;
    std::uint64_t id = 0;
};

// Play at speed for lasting, then go back to the placement's pace and tell the placement so.
struct ChangeSpeed {
    double speed = 1.0;
    std::chrono::milliseconds lasting{};
};

// Back to the placement's pace at once; a speed change still running is over.
struct RestoreSpeed {};

// The position read jumped: those placed by this player must hear of it.
struct AnnounceJump {
    double from = 0.0;
    double to = 0.0;
};

// Ask the core where the sound is, once, now.
struct AskClock {};

// Ask the core where the sound is at the short interval from now on, not the steady one.
struct AskClockSooner {};

using PlacementAction =
    std::variant<SeekTo, ChangeSpeed, RestoreSpeed, AnnounceJump, AskClock, AskClockSooner>;
using PlacementActions = std::vector<PlacementAction>;
