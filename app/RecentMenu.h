// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recent/RecentPair.h"

#include <QList>
#include <QObject>
#include <QString>

class QMenu;

// The caption of the Recent menu's entry at `index` (from 0): an access key for the first
// ten (&1 … &9, 1&0), both file names and the offset remembered for them (the first
// stretch's, and how many cuts follow, for a translation made for another cut).
QString recentItemCaption(int index, const RecentPair &pair);

// Fills the Recent menu with the list and tells which entry the viewer picked.
class RecentMenu : public QObject {
    Q_OBJECT
public:
    explicit RecentMenu(QMenu &menu);

    void show(const QList<RecentPair> &pairs);

signals:
    void chosen(const RecentPair &pair);
    void clearRequested();

private:
    QMenu &m_menu;
};
