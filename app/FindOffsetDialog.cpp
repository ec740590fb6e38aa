// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FindOffsetDialog.h"

#include "app/FindResultText.h"
#include "app/OffsetMapStrip.h"
#include "app/OffsetMapText.h"
#include "finder/OffsetFinder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

namespace {

// The finder reports progress as a fraction from 0 to 1; it is scaled to whole steps for the bar,
// whose range is set to the same count: 0.25 done becomes 250 of 1000.
constexpr int kProgressSteps = 1000;
// The worker only stores its progress in the shared atomic, and the dialog reads it on this timer,
// so no signal crosses threads for each report.
constexpr int kProgressEveryMs = 100;

} // namespace

// What the worker and the dialog share; the worker keeps it alive after the dialog is gone.
struct FindOffsetDialog::Shared {
    // Written by the worker thread in each progress report and read by the dialog's timer, hence
    // atomic.
    std::atomic<int> done{0};
    // Set on the dialog's thread when it is rejected or destroyed, and read by the worker at each
    // progress report.
    std::atomic<bool> cancel{false};
};

FindOffsetDialog::FindOffsetDialog(const media::MediaSource &movie,
                                   const media::MediaSource &translation, const QString &tracks,
                                   QWidget *parent)
    : QDialog(parent), m_shared(std::make_shared<Shared>())
{
    setObjectName(QStringLiteral("findOffsetDialog"));
    setWindowTitle(tr("Find from the sound"));
    // A dialog closed before the search ends keeps this status, since searchEnded then leaves the
    // result untouched.
    m_result.status = finder::FindResult::Status::Cancelled;

    m_message = new QLabel(tr("Listening to both tracks for where they line up ..."), this);
    m_message->setObjectName(QStringLiteral("findMessage"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("findProgress"));
    m_progress->setRange(0, kProgressSteps);
    m_useIt = new QPushButton(tr("&Use it"), this);
    m_useIt->setObjectName(QStringLiteral("btnUseIt"));
    // Shown only by searchEnded, after a match, so the dialog cannot be accepted without a result.
    m_useIt->setVisible(false);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnFindCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_useIt);
    buttons->addWidget(m_cancel);
    auto *tracksLabel = new QLabel(tracks, this);
    tracksLabel->setObjectName(QStringLiteral("findTracks"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tracksLabel);
    layout->addWidget(m_message);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(m_useIt, &QPushButton::clicked, this, &QDialog::accept);
    // Closed before the end (Cancel, Esc, the title bar): the search stops soon after.
    connect(this, &QDialog::rejected, this, [shared = m_shared] { shared->cancel = true; });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The watcher reports the end on the dialog's thread, where searchEnded may touch the widgets.
    connect(&m_watcher, &QFutureWatcher<finder::FindResult>::finished, this,
            &FindOffsetDialog::searchEnded);
    connect(&m_progressTimer, &QTimer::timeout, this, &FindOffsetDialog::showProgress);

    // The lambda holds copies of the two sources and its own share of Shared, so the worker needs
    // nothing the dialog owns once the dialog is gone.
    m_watcher.setFuture(QtConcurrent::run([shared = m_shared, movie, translation] {
        return finder::findOffset(movie, translation, {}, [shared](double done) {
            // Truncated toward zero: 0.9996 done shows 999, and the bar reaches 1000 only at
            // exactly 1.
            shared->done = static_cast<int>(done * kProgressSteps);
            // The callback gives true for as long as no cancel has been asked.
            return !shared->cancel.load();
        });
    }));
    m_progressTimer.start(kProgressEveryMs);
}

FindOffsetDialog::~FindOffsetDialog()
{
    // Does not wait for the worker: it keeps Shared alive through its own copy and sees the flag
    // at its next report.
    m_shared->cancel = true;
}

void FindOffsetDialog::showProgress()
{
    m_progress->setValue(m_shared->done.load());
}

void FindOffsetDialog::showMap(const finder::FindResult &result)
{
    // The map must hold at least one segment, since back() below needs one.
    const OffsetMap &map = result.map;
    // The film's length is where the finder's last stretch ends.
    const double filmLength = map.segments().back().filmEnd;
    auto *strip = new OffsetMapStrip(map, filmLength, this);
    if (!result.coversWholeFilm())
        strip->setCoverage(result.coversFrom, result.coversTo);
    auto *list = new QLabel(offsetMapLines(map, filmLength).join(QLatin1Char('\n')), this);
    list->setObjectName(QStringLiteral("findMapList"));
    list->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The cast holds because the constructor gave the dialog a QVBoxLayout.
    auto *box = static_cast<QVBoxLayout *>(layout());
    // The picture and the list go straight below the message, above the hidden progress bar and
    // the buttons.
    const int below = box->indexOf(m_message) + 1;
    box->insertWidget(below, strip);
    box->insertWidget(below + 1, list);
}

void FindOffsetDialog::searchEnded()
{
    m_progressTimer.stop();
    // After a cancel the worker's result is dropped, and m_result stays Cancelled.
    if (m_shared->cancel)
        return;
    m_result = m_watcher.result();
    m_progress->setVisible(false);
    m_message->setText(findResultText(m_result));
    // A single offset over the whole film needs no picture; only cuts or partial coverage show the
    // map.
    if (m_result.found() && (m_result.map.hasCuts() || !m_result.coversWholeFilm()))
        showMap(m_result);
    if (m_result.found()) {
        m_useIt->setVisible(true);
        m_useIt->setDefault(true);
        m_useIt->setFocus();
    } else {
        // Without a match "Use it" stays hidden, so closing is all that is left.
        m_cancel->setText(tr("Close"));
    }
    // Widgets were hidden and perhaps added, so the dialog is resized to fit them.
    adjustSize();
}
