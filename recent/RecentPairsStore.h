// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recent/RecentPair.h"

#include <QList>
#include <QSettings>
#include <memory>

// The Recent list kept in the user's settings. QSettings writes a change to its file from
// the event loop soon after, and at the latest when the store goes.
class RecentPairsStore {
public:
    // The program's own settings in the usual per-user place (the organisation and
    // application names set at start).
    RecentPairsStore();
    // Settings kept elsewhere, as a test needs.
    explicit RecentPairsStore(std::unique_ptr<QSettings> settings);

    // Newest first; entries without both file names are passed over.
    QList<RecentPair> pairs() const;

    // Puts the pair in front with what was remembered for it now (see RecentPairs).
    void remember(const RecentPair &pair);
    // Drops the entry for the same two files.
    void forget(const RecentPair &pair);
    void clear();

    // Where the list is kept.
    QString location() const { return m_settings->fileName(); }

private:
    void write(const QList<RecentPair> &pairs);

    std::unique_ptr<QSettings> m_settings;
};
