// SPDX-License-Identifier: GPL-3.0-or-later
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
// The sound output in use: "null" while the file plays on without one.
inline constexpr const char *CurrentAudioOutput = "current-ao";
// Frames the picture's output let go because they came too late; read by the benchmark.
inline constexpr const char *DroppedFrames = "vo-drop-frame-count";
// Every track of the file, with the one chosen of each kind.
inline constexpr const char *TrackList = "track-list";

// The tracks chosen: a track's number among its kind, or "no".
inline constexpr const char *AudioTrack = "aid";
inline constexpr const char *SubtitleTrack = "sid";
inline constexpr const char *SubtitlesShown = "sub-visibility";
// The sound languages a file's own choice prefers, in order.
inline constexpr const char *AudioLanguages = "alang";

// Commands.
inline constexpr const char *LoadFile = "loadfile";
inline constexpr const char *Seek = "seek";
inline constexpr const char *SeekAbsoluteExact = "absolute+exact";
inline constexpr const char *ReloadAudioOutput = "ao-reload";
// sub-add FILE auto|select: a subtitle file joins the tracks, chosen or not.
inline constexpr const char *AddSubtitles = "sub-add";
// The core's sound output that stands in when no real one opens.
inline constexpr const char *SilentAudioOutput = "null";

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
    AudioOutput,
    DroppedFrames,
    TrackList,
};
