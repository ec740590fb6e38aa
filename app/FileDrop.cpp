// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileDrop.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent>

namespace {

// The dropped local files, folders left out.
QStringList droppedFiles(const QMimeData *data)
{
    // Empty when there is no mime data or no URLs. Non-local URLs and local paths that are not
    // existing regular files (folders among them) are skipped.
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isFile())
            paths.append(path);
    }
    return paths;
}

// The dropped local folders: a season's.
QStringList droppedFolders(const QMimeData *data)
{
    // Only local URLs whose path is an existing directory are kept, in the drag's order.
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

// Parented to the window, so it is deleted with the window; the filter watches the window itself.
FileDrop::FileDrop(QWidget &window) : QObject(&window), m_window(window)
{
    m_window.setAcceptDrops(true);
    m_window.installEventFilter(this);
}

bool FileDrop::eventFilter(QObject *watched, QEvent *event)
{
    // Events of any other object are passed on untouched.
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // A drag is accepted, as a copy, when it carries at least one local file or folder.
        // Returning true in both cases keeps the window's own drag handling from seeing the event.
        if (droppedFiles(drag->mimeData()).isEmpty() &&
            droppedFolders(drag->mimeData()).isEmpty()) {
            drag->ignore();
        } else {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // When files and folders are dropped together, the folders are ignored.
        const QStringList paths = droppedFiles(drop->mimeData());
        // Files win over folders dropped with them: a pair is what the viewer means then.
        if (const QStringList folders = droppedFolders(drop->mimeData());
            paths.isEmpty() && !folders.isEmpty()) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            emit foldersDropped(folders);
            return true;
        }
        // Nothing local was dropped, so the drop is refused and the event still counts as handled.
        if (paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The drop is accepted before the files are read; the plan arrives later through planned.
        sortFiles(paths);
        return true;
    }
    default:
        return false;
    }
}

void FileDrop::sortFiles(const QStringList &paths)
{
    // The watcher is a child of this object and deletes itself once finished. If the FileDrop is
    // destroyed first, the watcher goes with it and planned is never emitted.
    auto *watcher = new QFutureWatcher<QList<DropPlan::Probed>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // Runs on this object's thread, so planDrop and the signal stay off the worker thread; the
        // files keep the order in which they were dropped.
        emit planned(planDrop(watcher->result()));
    });
    // The path list is captured by value for the worker. Each path is converted with
    // QFile::encodeName, the local file-name encoding, before probeFile reads the file.
    watcher->setFuture(QtConcurrent::run([paths] {
        QList<DropPlan::Probed> probed;
        for (const QString &path : paths)
            probed.append({path, probe::probeFile(QFile::encodeName(path).toStdString())});
        return probed;
    }));
}

// One line per refused file, "path: reason", with the path in the platform's native separators.
void FileDrop::tellRefused(const QList<DropPlan::Refused> &refused)
{
    QStringList lines;
    for (const DropPlan::Refused &file : refused) {
        QString why;
        switch (file.reason) {
        case DropPlan::Refused::Reason::NotMedia:
            why = tr("holds no picture or sound that can be played");
            break;
        case DropPlan::Refused::Reason::SecondFilm:
            why = tr("another film was dropped with it");
            break;
        case DropPlan::Refused::Reason::SecondSound:
            why = tr("another translation was dropped with it");
            break;
        }
        lines.append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.path), why));
    }
    auto *box = new QMessageBox(QMessageBox::Information, m_window.windowTitle(),
                                tr("Not opened:\n%1").arg(lines.join(QLatin1Char('\n'))),
                                QMessageBox::Ok, &m_window);
    box->setObjectName(QStringLiteral("refusedDrop"));
    // Deleted when the user closes it, so no owner has to free it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not exec(): the players go on while the note waits.
    box->open();
}
