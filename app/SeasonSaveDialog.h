// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recent/RecentPair.h"
#include "save/SaveResult.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QList>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

// "Save the season with its translations ...": the season's found pairs saved one after
// another into a folder, each named after its film, on a worker thread, with a bar for the
// pair and one for the season. Cancel (or closing) stops the pair being saved at once, and
// its file goes with it: no partial file is left.
class SeasonSaveDialog : public QDialog {
    Q_OBJECT
public:
    // Pairs whose map is not found yet are left out and named as such.
    SeasonSaveDialog(const QList<RecentPair> &pairs, const QString &outputFolder, QWidget *owner);
    ~SeasonSaveDialog() override;

    // One line per pair once the season ends: saved, left out, or what went wrong.
    QStringList outcome() const { return m_outcome; }
    bool isSaving() const { return m_watcher != nullptr; }
    // Cancel: stops at once.
    void reject() override;

signals:
    // Every pair done, or the saving cancelled.
    void ended();

private:
    struct PairSaved {
        int index = 0;
        QString output;
        save::SaveResult result;
    };
    void start(const QString &outputFolder);
    void cancel();
    void showProgress(int value);
    void pairSaved(const PairSaved &saved);
    void finish(bool cancelled);

    QList<RecentPair> m_pairs;
    QLabel *m_pairName = nullptr;
    QProgressBar *m_pairBar = nullptr;
    QProgressBar *m_seasonBar = nullptr;
    QPushButton *m_button = nullptr;
    QFutureWatcher<PairSaved> *m_watcher = nullptr;
    QStringList m_outcome;
    static constexpr int kSteps = 1000;
};
