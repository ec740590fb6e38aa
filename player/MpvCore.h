// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/MpvProperties.h"

#include <QObject>
#include <QVariant>
#include <functional>

struct mpv_handle;
struct mpv_event;
struct mpv_render_context;
struct mpv_render_param;

// One libmpv instance, driven from the GUI thread without ever waiting on it.
//
// libmpv calls back on its own threads; the callback only queues a drain of the event
// queue onto this object's thread, and the drain turns events into signals. Commands and
// property writes are asynchronous, so a busy or stuck core cannot freeze the window.
class MpvCore : public QObject {
    Q_OBJECT
public:
    enum class Picture { Shown, Never };

    explicit MpvCore(Picture picture, QObject *parent = nullptr);
    ~MpvCore() override;

    bool isUsable() const { return m_handle != nullptr; }
    // Ends playback and the core at once, without waiting for it; nothing works afterwards.
    // `first` runs on the thread the core ends on, before it ends (what must go before the
    // core, such as its renderer); `afterwards` runs on this thread once the core has ended.
    void shutDown(std::function<void()> first = {}, std::function<void()> afterwards = {});
    // The renderer the film's picture is drawn with (see MpvRenderer); null when the core
    // is unusable or refuses. It must be freed before the core ends.
    mpv_render_context *createRenderContext(mpv_render_param *params);

    // Runs a command asynchronously; commandFinished(replyId, ok) follows when replyId != 0.
    void command(const QList<QByteArray> &arguments, quint64 replyId = 0);
    // Reads a property without waiting; the value comes back through propertyChanged.
    void requestDouble(const char *name, ObservedProperty replyAs);
    void setFlag(const char *name, bool value);
    void setDouble(const char *name, double value);
    void setString(const char *name, const QByteArray &value);
    // Opens the sound output again, after it failed and the file went on silently.
    void reloadAudioOutput();

signals:
    // value is invalid (QVariant()) while the property is unavailable.
    void propertyChanged(ObservedProperty property, const QVariant &value);
    // A load began; one for each loadfile, so stale events of an earlier file can be told apart.
    void fileStarted();
    void fileLoaded();
    // The file could not be played (not media, broken, nothing playable in it).
    void fileFailed();
    // Playback goes on after a seek or a load.
    void playbackRestarted();
    void commandFinished(quint64 replyId, bool ok);

private:
    static void wakeUp(void *self);
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void setOptions(Picture picture);
    void observeProperties();

    mpv_handle *m_handle = nullptr;
};
