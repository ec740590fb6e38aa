// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Form1.h"
#include "player/MediaPlayerControl.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>

class ScriptedFileDialog;

// The program's main window with both real players, opened through its own Browse buttons
// (only the file dialog is scripted), and a watch on its 100 ms display timer: a window that
// stops answering shows as a long gap between two of its ticks.
class ProgramWindow {
public:
    ProgramWindow();
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow &) = delete;
    ProgramWindow &operator=(const ProgramWindow &) = delete;

    Form1 &form() { return *m_form; }
    MediaPlayerControl *film() const { return m_film; }
    MediaPlayerControl *voice() const { return m_voice; }
    // The film player (true) or the translation player.
    MediaPlayerControl *player(bool film) const { return film ? m_film : m_voice; }

    // Browse in the film's or the translation's box, answered with path.
    void browse(bool film, const QString &path);
    void click(const char *button);
    double rememberedDifferential() const;

    // Both files opened, the translation moved `offset` ahead of the film, Remember clicked
    // and Play: true once both are heard going on.
    bool startPair(const QString &film, const QString &voice, double offset);

    // The longest gap between two display ticks since the last call (ms).
    qint64 takeLongestTickGap();

private:
    std::unique_ptr<Form1> m_form;
    ScriptedFileDialog *m_dialog = nullptr;
    MediaPlayerControl *m_film = nullptr;
    MediaPlayerControl *m_voice = nullptr;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGap = 0;
};
