// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "season/SeasonPairing.h"

#include <QWidget>

class QTreeWidget;

// The season's list in a window of its own beside the main one, which keeps its fixed
// layout: a row per pair (film, translation, state), then the files without a partner.
// Double-clicking a pair (or Enter) plays it; closing the window closes the season.
class SeasonWindow : public QWidget {
    Q_OBJECT
public:
    explicit SeasonWindow(QWidget *owner);

    void setSeason(const season::SeasonPairing &pairing);
    // The state column of a pair: its progress, its result.
    void setPairState(int index, const QString &state);
    // The pair playing now, marked in the list.
    void setCurrent(int index);
    QTreeWidget *list() const { return m_list; }

signals:
    void pairChosen(int index);
    // "Choose its translation ...": the row of a pair or of a film without a translation.
    void translationByHandRequested(int row);
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QTreeWidget *m_list = nullptr;
    int m_pairs = 0;
};
