// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

// The translation lying beside a film, offered in one line: its name and "Open it". The
// line takes the place of the translation's position line, which has nothing to tell while
// no translation is open, so the window's fixed layout stays as it is; the position line
// comes back as soon as the offer goes. Nothing is opened until the viewer says so.
class TranslationOffer : public QObject {
    Q_OBJECT
public:
    // `positionLine` is the line the offer stands in for, inside its frame.
    explicit TranslationOffer(QLabel &positionLine);
    ~TranslationOffer() override;

    // Looks for the film's translation beside it, away from the window's thread, and offers
    // it when found, unless a translation was opened or another film chosen meanwhile.
    void lookBeside(const QString &film);
    // No offer: a translation was opened (or the film failed).
    void withdraw();

    // The file offered now; empty when nothing is.
    QString offered() const { return m_offered; }
    // The offer's line, for tests and screenshots.
    QLabel *line() const { return m_line; }

signals:
    void openRequested(const QString &translation);
    // The look-up has ended, with or without an offer.
    void lookedUp();

private:
    void show(const QString &translation);

    QLabel &m_positionLine;
    QLabel *m_line = nullptr;
    QString m_film;
    QString m_offered;
    QPointer<QFutureWatcher<QString>> m_search;
};
