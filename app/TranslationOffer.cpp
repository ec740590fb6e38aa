// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TranslationOffer.h"

#include "app/SeasonFileKinds.h"
#include "season/SeasonFolders.h"
#include "season/TranslationBesideFilm.h"

#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Runs on a worker thread. It lists the sounds in the film's folder and below it, then picks one
// using the locale's name, such as "fr_FR".
QString translationBeside(const QString &film)
{
    const QStringList sounds =
        season::soundsUnder(QFileInfo(film).absolutePath(), seasonFileKinds());
    return season::translationBesideFilm(film, sounds, QLocale().name());
}
} // namespace

// The offer is a child of the position line and is deleted with it. Its own line is a sibling
// placed over the same geometry with the same font and frame, and it stays hidden until there is
// something to offer.
TranslationOffer::TranslationOffer(QLabel &positionLine)
    : QObject(&positionLine), m_positionLine(positionLine),
      m_line(new QLabel(positionLine.parentWidget()))
{
    m_line->setObjectName(QStringLiteral("translationOffer"));
    m_line->setGeometry(positionLine.geometry());
    m_line->setFont(positionLine.font());
    m_line->setFrameStyle(positionLine.frameStyle());
    m_line->setTextFormat(Qt::RichText);
    m_line->hide();
    connect(m_line, &QLabel::linkActivated, this, [this] {
        const QString translation = m_offered;
        if (!translation.isEmpty())
            emit openRequested(translation);
    });
}

// A listing that outlives the window finishes on its own; its answer goes nowhere.
TranslationOffer::~TranslationOffer() = default;

// Each look-up has its own watcher. The finished handler compares itself with m_search and the
// film with m_film, so only the latest look-up for the same film can show an offer, and a
// withdrawn one finds m_search null.
void TranslationOffer::lookBeside(const QString &film)
{
    withdraw();
    m_film = film;
    auto *search = new QFutureWatcher<QString>(this);
    m_search = search;
    connect(search, &QFutureWatcher<QString>::finished, this, [this, search, film] {
        // Deleted first, so a stale watcher is freed as well.
        search->deleteLater();
        if (search != m_search || film != m_film)
            return;
        const QString found = search->result();
        if (!found.isEmpty())
            show(found);
        emit lookedUp();
    });
    search->setFuture(QtConcurrent::run(translationBeside, film));
}

void TranslationOffer::withdraw()
{
    // A look-up still running is forgotten: its answer would come too late.
    m_search.clear();
    m_film.clear();
    m_offered.clear();
    m_line->hide();
    m_positionLine.show();
}

void TranslationOffer::show(const QString &translation)
{
    m_offered = translation;
    const QString link = tr("Open it");
    const QString prefix = tr("Translation beside the film: %1");
    // The name gets what the line leaves it beside the words and the link.
    const QFontMetrics metrics(m_line->font());
    // The room for the name is the line's width, minus the words, the two spaces, the link and 8
    // px, but never less than 40 px. For example, a 400 px line whose other text takes 250 px
    // leaves 142 px.
    const int room =
        m_line->contentsRect().width() -
        metrics.horizontalAdvance(prefix.arg(QString()) + QStringLiteral("  ") + link) - 8;
    const QString name =
        metrics.elidedText(QFileInfo(translation).fileName(), Qt::ElideMiddle, std::max(room, 40));
    // The name and the link text are escaped because the line shows rich text.
    m_line->setText(prefix.arg(name.toHtmlEscaped()) +
                    QStringLiteral("  <a href=\"open\">%1</a>").arg(link.toHtmlEscaped()));
    m_line->setToolTip(translation);
    m_positionLine.hide();
    m_line->show();
}
