// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MpvCore.h"

#include "player/CoreTeardown.h"

#include <QMetaObject>
#include <mpv/client.h>
#include <mpv/render.h>

namespace {

struct Option {
    const char *name;
    const char *value;
};

// Settings that hold for every player: nothing of the user's own mpv setup, no scripts,
// nothing fetched from the network for a local file and no other file opened for it, no mpv
// on-screen display or key bindings (the player has its own), no terminal output, and a file that
// stays loaded at its end so its position and duration can still be read.
constexpr Option kCommonOptions[] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"osc", "no"},
    {"ytdl", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"load-unsafe-playlists", "no"},
    // A file that names other files or addresses (a playlist, an edit list, a reference
    // movie, a stream manifest) is not followed: the player plays the file it was handed or
    // nothing, and never reaches the network on a file's behalf.
    {"access-references", "no"},
    {"demuxer-lavf-o", "protocol_whitelist=[file]"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-cursor", "no"},
    {"input-media-keys", "no"},
    {"input-terminal", "no"},
    {"terminal", "no"},
    {"osd-level", "0"},
    {"osd-bar", "no"},
    {"audio-display", "no"},
    {"idle", "yes"},
    {"keep-open", "always"},
    {"pause", "yes"},
    {"hr-seek", "yes"},
    // Some containers (MPEG program streams) land the demuxer after the asked time;
    // starting it a little earlier lets the exact seek find its place.
    {"hr-seek-demuxer-offset", "1.0"},
    {"hwdec", "no"},
    // Speed changes are the player's own tiny corrections, made inaudible by plain
    // resampling where the time-stretcher would add artifacts, and a translation's speed
    // taken from the sound, whose pitch resampling puts back where the film has it.
    {"audio-pitch-correction", "no"},
    {"audio-client-name", "voxtandem"},
#ifdef Q_OS_LINUX
    // PulseAudio (or PipeWire's Pulse server), else ALSA, and nothing else: left to itself
    // the core would try every output it was built with once these fail, some of which
    // bring down the whole process when no sound system is there.
    {"ao", "pulse,alsa"},
    // With no output at all the file plays on, silently, on a clock of its own, so that the
    // picture, the position and the placements go on; the player says there is no sound
    // and asks for an output again until one comes back.
    {"audio-fallback-to-null", "yes"},
    // PulseAudio's interpolated timing is off by up to a few ms for several seconds after
    // every seek, and the audio clock with it: a placement checked in that time lands as far
    // off. Asked of the server each time, the delay is true from the restart on.
    {"pulse-latency-hacks", "yes"},
#endif
};

// The film is drawn by the player's own picture window through the core's renderer (see
// MpvRenderer); pointer and keys go to the player.
constexpr Option kPictureOptions[] = {
    {"vo", "libmpv"},
    // Decoding is on the processor: no graphics card's decoder to hand frames over from.
    {"gpu-hwdec-interop", "no"},
    {"cursor-autohide", "no"},
    {"force-window", "no"},
    // After an exact seek to where picture and sound begin together (a Stop, or a
    // Synchronization back to the start), the core finds its sound a rounding error behind
    // the picture and holds the sound back until the picture moves on: the film was heard
    // some 50 ms after Play while the translation started at once. Sound a microsecond
    // ahead of the picture settles the tie for the sound, and nobody sees a microsecond.
    {"audio-delay", "-0.000001"},
    // The subtitle files beside the film are found by the player's own rule and added.
    {"sub-auto", "no"},
};

// The translation player is sound only, even when it is handed a film.
constexpr Option kSoundOnlyOptions[] = {
    {"vid", "no"},
    {"vo", "null"},
    {"sid", "no"},
    {"sub-auto", "no"},
    // Keep what was read of the sound file, behind and ahead of the position: a placement
    // inside it is served from memory, with the time stamps found while reading the file in
    // order, which a VBR MP3's table of contents cannot match, and with less silence.
    {"cache", "yes"},
    {"demuxer-seekable-cache", "yes"},
    {"demuxer-max-bytes", "32MiB"},
    {"demuxer-max-back-bytes", "32MiB"},
};

struct Observation {
    const char *name;
    mpv_format format;
    ObservedProperty id;
};

// The clock (audio-pts, time-pos) is not observed: the core would wake the GUI thread with
// every piece of sound it writes. The player asks for it at its own pace instead.
constexpr Observation kObserved[] = {
    {MpvName::Duration, MPV_FORMAT_DOUBLE, ObservedProperty::Duration},
    {MpvName::Pause, MPV_FORMAT_FLAG, ObservedProperty::Pause},
    {MpvName::EofReached, MPV_FORMAT_FLAG, ObservedProperty::EofReached},
    {MpvName::Speed, MPV_FORMAT_DOUBLE, ObservedProperty::Speed},
    {MpvName::Volume, MPV_FORMAT_DOUBLE, ObservedProperty::Volume},
    {MpvName::Mute, MPV_FORMAT_FLAG, ObservedProperty::Mute},
    {MpvName::CurrentAudioOutput, MPV_FORMAT_STRING, ObservedProperty::AudioOutput},
    // Changes as the file's tracks are found and as one is chosen.
    {MpvName::TrackList, MPV_FORMAT_NODE, ObservedProperty::TrackList},
};

QVariant valueOf(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return node.u.flag != 0;
    case MPV_FORMAT_INT64:
        return static_cast<qint64>(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node.u.list->num; ++i)
            list.append(valueOf(node.u.list->values[i]));
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), valueOf(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

QVariant valueOf(const mpv_event_property &property)
{
    if (!property.data)
        return {};
    switch (property.format) {
    case MPV_FORMAT_DOUBLE:
        return *static_cast<const double *>(property.data);
    case MPV_FORMAT_FLAG:
        return *static_cast<const int *>(property.data) != 0;
    case MPV_FORMAT_INT64:
        return static_cast<qint64>(*static_cast<const int64_t *>(property.data));
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(*static_cast<const char *const *>(property.data));
    case MPV_FORMAT_NODE:
        return valueOf(*static_cast<const mpv_node *>(property.data));
    default:
        return {};
    }
}

} // namespace

MpvCore::MpvCore(Picture picture, QObject *parent) : QObject(parent)
{
    m_handle = mpv_create();
    if (!m_handle)
        return;
    setOptions(picture);
    if (mpv_initialize(m_handle) < 0) {
        mpv_terminate_destroy(m_handle);
        m_handle = nullptr;
        return;
    }
    observeProperties();
    mpv_set_wakeup_callback(m_handle, &MpvCore::wakeUp, this);
}

MpvCore::~MpvCore()
{
    shutDown();
}

void MpvCore::shutDown(std::function<void()> first, std::function<void()> afterwards)
{
    if (!m_handle)
        return;
    // Once this returns no callback is running or will run, so nothing can queue a drain
    // onto an object that is going away.
    mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    // The core ends on a thread of its own: its end may wait on the sound server.
    CoreTeardown::destroy(m_handle, std::move(first), std::move(afterwards));
    m_handle = nullptr;
}

void MpvCore::setOptions(Picture picture)
{
    for (const auto &option : kCommonOptions)
        mpv_set_option_string(m_handle, option.name, option.value);
    if (picture == Picture::Shown) {
        for (const auto &option : kPictureOptions)
            mpv_set_option_string(m_handle, option.name, option.value);
    } else {
        for (const auto &option : kSoundOnlyOptions)
            mpv_set_option_string(m_handle, option.name, option.value);
    }
}

mpv_render_context *MpvCore::createRenderContext(mpv_render_param *params)
{
    mpv_render_context *context = nullptr;
    if (!m_handle || mpv_render_context_create(&context, m_handle, params) < 0)
        return nullptr;
    return context;
}

void MpvCore::observeProperties()
{
    for (const auto &observed : kObserved)
        mpv_observe_property(m_handle, static_cast<quint64>(observed.id), observed.name,
                             observed.format);
}

void MpvCore::wakeUp(void *self)
{
    // Called on a libmpv thread: hand over to the GUI thread and return at once.
    QMetaObject::invokeMethod(static_cast<MpvCore *>(self), &MpvCore::drainEvents,
                              Qt::QueuedConnection);
}

void MpvCore::drainEvents()
{
    while (m_handle) {
        const mpv_event *event = mpv_wait_event(m_handle, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MpvCore::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        emit propertyChanged(static_cast<ObservedProperty>(event.reply_userdata),
                             valueOf(*static_cast<const mpv_event_property *>(event.data)));
        break;
    case MPV_EVENT_START_FILE:
        emit fileStarted();
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY:
        emit propertyChanged(static_cast<ObservedProperty>(event.reply_userdata),
                             event.error < 0
                                 ? QVariant()
                                 : valueOf(*static_cast<const mpv_event_property *>(event.data)));
        break;
    case MPV_EVENT_FILE_LOADED:
        emit fileLoaded();
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (end->reason == MPV_END_FILE_REASON_ERROR)
            emit fileFailed();
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        emit playbackRestarted();
        break;
    case MPV_EVENT_COMMAND_REPLY:
        if (event.reply_userdata != 0)
            emit commandFinished(event.reply_userdata, event.error >= 0);
        break;
    default:
        break;
    }
}

void MpvCore::command(const QList<QByteArray> &arguments, quint64 replyId)
{
    if (!m_handle)
        return;
    QList<const char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const QByteArray &argument : arguments)
        argv.append(argument.constData());
    argv.append(nullptr);
    mpv_command_async(m_handle, replyId, argv.data());
}

void MpvCore::requestDouble(const char *name, ObservedProperty replyAs)
{
    if (!m_handle)
        return;
    mpv_get_property_async(m_handle, static_cast<quint64>(replyAs), name, MPV_FORMAT_DOUBLE);
}

void MpvCore::setFlag(const char *name, bool value)
{
    if (!m_handle)
        return;
    int flag = value ? 1 : 0;
    mpv_set_property_async(m_handle, 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvCore::setDouble(const char *name, double value)
{
    if (!m_handle)
        return;
    mpv_set_property_async(m_handle, 0, name, MPV_FORMAT_DOUBLE, &value);
}

void MpvCore::setString(const char *name, const QByteArray &value)
{
    if (!m_handle)
        return;
    const char *text = value.constData();
    mpv_set_property_async(m_handle, 0, name, MPV_FORMAT_STRING, &text);
}

void MpvCore::reloadAudioOutput()
{
    command({MpvName::ReloadAudioOutput});
}
