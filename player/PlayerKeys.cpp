// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/PlayerKeys.h"

#include <Qt>
#include <array>

namespace {

// The seek steps are in seconds, and the volume step is in volume points.
constexpr double kSmallStep = 5.0;
constexpr double kLargeStep = 60.0;
constexpr double kVolumeStep = 5.0;

// Where limits a key to full screen only, and Whose limits it to the film player
// (MediaKind::Video).
enum class Where { Anywhere, FullScreenOnly };
enum class Whose { AnyPlayer, FilmOnly };

struct Binding {
    int key;
    Where where;
    Whose whose;
    KeyCommand command;
};

// Each key appears once in the table, since commandForKey() stops at the first entry with that
// key.
constexpr std::array kBindings{
    Binding{Qt::Key_Space, Where::Anywhere, Whose::AnyPlayer, {KeyCommand::TogglePlay}},
    Binding{Qt::Key_Left, Where::Anywhere, Whose::AnyPlayer, {KeyCommand::SeekBy, -kSmallStep}},
    Binding{Qt::Key_Right, Where::Anywhere, Whose::AnyPlayer, {KeyCommand::SeekBy, kSmallStep}},
    Binding{Qt::Key_Up, Where::Anywhere, Whose::AnyPlayer, {KeyCommand::SeekBy, kLargeStep}},
    Binding{Qt::Key_Down, Where::Anywhere, Whose::AnyPlayer, {KeyCommand::SeekBy, -kLargeStep}},
    Binding{Qt::Key_9, Where::Anywhere, Whose::AnyPlayer, {KeyCommand::ChangeVolume, -kVolumeStep}},
    Binding{Qt::Key_0, Where::Anywhere, Whose::AnyPlayer, {KeyCommand::ChangeVolume, kVolumeStep}},
    Binding{Qt::Key_M, Where::Anywhere, Whose::AnyPlayer, {KeyCommand::ToggleMute}},
    Binding{Qt::Key_Escape, Where::FullScreenOnly, Whose::AnyPlayer, {KeyCommand::LeaveFullScreen}},
    Binding{Qt::Key_F, Where::Anywhere, Whose::FilmOnly, {KeyCommand::ToggleFullScreen}},
    // As in mpv: "#" the next sound track, "j" the next subtitles, "v" subtitles on or off.
    Binding{Qt::Key_NumberSign, Where::Anywhere, Whose::AnyPlayer, {KeyCommand::NextSoundTrack}},
    Binding{Qt::Key_J, Where::Anywhere, Whose::FilmOnly, {KeyCommand::NextSubtitles}},
    Binding{Qt::Key_V, Where::Anywhere, Whose::FilmOnly, {KeyCommand::ToggleSubtitles}},
};

} // namespace

// A key found in the table but not allowed here returns nothing, without searching further. For
// example, Escape outside full screen, or F in a player whose kind is not Video, goes unhandled
// and is left to the parent. Keys not in the table are left to the parent too.
std::optional<KeyCommand> commandForKey(int key, bool fullScreen, MediaKind kind)
{
    for (const Binding &binding : kBindings) {
        if (binding.key != key)
            continue;
        if (binding.where == Where::FullScreenOnly && !fullScreen)
            return std::nullopt;
        if (binding.whose == Whose::FilmOnly && kind != MediaKind::Video)
            return std::nullopt;
        return binding.command;
    }
    return std::nullopt;
}
