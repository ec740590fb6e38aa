// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "save/SaveRequest.h"
#include "save/SaveResult.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QTimer>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Save film with translation": asks where to save, the translation's language (the chosen
// track's own, else the one kept from last time) and the sound's encoder, then writes on a worker
// thread with a progress bar, the time left and Cancel, while the window and both players go on.
// Says plainly how it ended. Closing it while it writes cancels the save and never waits for it:
// the worker ends by itself at its next progress report, and takes its unfinished file with it.
class SaveTogetherDialog : public QDialog {
    Q_OBJECT
public:
    // `pair` holds the two files with their tracks, the placement and the volumes; its
    // output is offered, and its language unless empty. `tracks` names the sound tracks.
    explicit SaveTogetherDialog(const save::SaveRequest &pair, const QString &tracks = {},
                                QWidget *parent = nullptr);
    ~SaveTogetherDialog() override;

    bool saving() const { return m_watcher.isRunning(); }
    // How the save ended; Status::Cancelled before it has.
    const save::SaveResult &result() const { return m_result; }

signals:
    // The save has ended (saved, failed; not when cancelled).
    void ended();

private:
    struct Shared;

    void browse();
    void startSave();
    void showProgress();
    void saveEnded();
    void say(const QString &text, bool problem);

    save::SaveRequest m_request;
    std::shared_ptr<Shared> m_shared;
    QFutureWatcher<save::SaveResult> m_watcher;
    QTimer m_progressTimer;
    QElapsedTimer m_clock;
    save::SaveResult m_result;
    bool m_replaceConfirmed = false;

    QLineEdit *m_output = nullptr;
    QPushButton *m_browse = nullptr;
    QComboBox *m_language = nullptr;
    QComboBox *m_codec = nullptr;
    QLabel *m_message = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_timeLeft = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};
