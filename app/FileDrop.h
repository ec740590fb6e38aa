// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/DropPlan.h"

#include <QObject>

class QWidget;

// Takes files dropped onto a window: accepts a drag that carries local files, reads what
// each dropped file holds on a worker thread (a file on a slow disk or a network folder
// takes time to read) and then announces where each goes.
class FileDrop : public QObject {
    Q_OBJECT
public:
    explicit FileDrop(QWidget &window);

    // Names the files that were not opened, and why, in a note over the window.
    void tellRefused(const QList<DropPlan::Refused> &refused);

signals:
    void planned(const DropPlan &plan);
    // Folders dropped without files: a season, its films and translations in one folder or
    // two.
    void foldersDropped(const QStringList &folders);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sortFiles(const QStringList &paths);

    QWidget &m_window;
};
