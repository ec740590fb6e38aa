#pragma once

#include <QtGlobal>

// Names of the libmpv properties, options and commands the player uses, kept in one place
// so a typo cannot hide in a string literal somewhere in the player.
namespace MpvName {

// Observed while a file plays.
inline constexpr const char *TimePos = "time-pos";
inline constexpr const char *AudioPts = "audio-pts";
inline constexpr const char *Duration = "duration";
inline constexpr const char *Pause = "pause";
inline constexpr const char *EofReached = "eof-reached";
inline constexpr const char *Speed = "speed";
inline constexpr const char *Volume = "volume";
inline constexpr const char *Mute = "mute";

// Set before the first load.
inline constexpr const char *Window = "wid";

// Commands.
inline constexpr const char *LoadFile = "loadfile";
inline constexpr const char *Seek = "seek";
inline constexpr const char *SeekAbsoluteExact = "absolute+exact";

} // namespace MpvName

// The reply ids under which the observed properties come back from the core.
enum class ObservedProperty : quint64 {
    TimePos = 1,
    AudioPts,
    Duration,
    Pause,
    EofReached,
    Speed,
    Volume,
    Mute,
};
