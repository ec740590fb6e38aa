// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/MprisPlayerAdaptor.h"

#include "mpris/MprisRules.h"
#include "mpris/MprisService.h"
#include "mpris/MprisTarget.h"

// The adaptor is made a child of the service, so Qt deletes it along with the service. `service`
// must not be null, since it is dereferenced here.
MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service), m_service(*service)
{
}

// Read fresh rather than from what was last published: a client that asks right after a
// command sees its effect.
QString MprisPlayerAdaptor::playbackStatus() const
{
    // The status is read from the target's state each time it is asked for.
    return MprisRules::playbackStatus(m_service.target().state().status);
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return MprisRules::metadata(m_service.target().state());
}

qlonglong MprisPlayerAdaptor::position() const
{
    // The target's position is turned into microseconds, the unit MPRIS uses.
    return MprisRules::toMicroseconds(m_service.target().position());
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_service.target().state().canGoNext;
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_service.target().state().canGoPrevious;
}

void MprisPlayerAdaptor::Next()
{
    // Each playback command goes to the target first and is followed by a refresh of the service,
    // so the refresh sees the state after the command.
    m_service.target().next();
    m_service.refresh();
}

void MprisPlayerAdaptor::Previous()
{
    m_service.target().previous();
    m_service.refresh();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_service.target().state().canPlay;
}

bool MprisPlayerAdaptor::canPause() const
{
    return m_service.target().state().canPause;
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_service.target().state().canSeek;
}

void MprisPlayerAdaptor::Pause()
{
    m_service.target().pause();
    m_service.refresh();
}

void MprisPlayerAdaptor::PlayPause()
{
    // Only the Playing status pauses; any other status, paused or stopped, starts playing.
    if (m_service.target().state().status == MprisState::Status::Playing)
        m_service.target().pause();
    else
        m_service.target().play();
    m_service.refresh();
}

void MprisPlayerAdaptor::Stop()
{
    m_service.target().stop();
    m_service.refresh();
}

void MprisPlayerAdaptor::Play()
{
    m_service.target().play();
    m_service.refresh();
}

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    MprisTarget &target = m_service.target();
    // Offset is relative to the current position, in microseconds. When seekTarget yields nothing,
    // the position is left as it is.
    if (const auto to = MprisRules::seekTarget(target.state(), target.position(), Offset))
        target.moveTo(*to);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    MprisTarget &target = m_service.target();
    // The track id's path and the state go to setPositionTarget. When it yields nothing, for
    // example because the id does not match, nothing moves.
    if (const auto to = MprisRules::setPositionTarget(target.state(), TrackId.path(), Position))
        target.moveTo(*to);
}
