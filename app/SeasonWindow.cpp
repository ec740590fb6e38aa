// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeasonWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The column numbers follow the order of the header labels set in the constructor.
enum Column { Film, Translation, State };

// The list shows only file names; the full path goes in the tooltip. The by-hand action tests that
// tooltip to find rows that have a film.
QString nameOf(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}
} // namespace

// Qt::Window makes this a separate top-level window while it stays a child of the owner, so it is
// deleted along with the owner.
SeasonWindow::SeasonWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("seasonWindow"));
    setWindowTitle(tr("Season"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("seasonList"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({tr("Film"), tr("Translation"), tr("State")});
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->header()->setStretchLastSection(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
    resize(720, 360);
    // Right-clicking the list shows the list's own actions as a menu, which here means the by-hand
    // choice.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *byHand = new QAction(tr("Choose its &translation ..."), m_list);
    byHand->setObjectName(QStringLiteral("seasonTranslationByHand"));
    m_list->addAction(byHand);
    connect(byHand, &QAction::triggered, this, [this] {
        // Rows of lone translations have an empty film tooltip and are skipped. Rows of second
        // translations still emit, and pairByHand's range check turns those away.
        const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
        // Pairs and films without a translation have a film to pair.
        if (row >= 0 && !m_list->currentItem()->toolTip(Film).isEmpty())
            emit translationByHandRequested(row);
    });
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const int index = m_list->indexOfTopLevelItem(item);
        if (index >= 0 && index < m_pairs)
            emit pairChosen(index);
    });
}

// Rows are added in this order: pairs, films alone, translations alone, second translations. Row
// numbers sent out by the signals depend on this order.
void SeasonWindow::setSeason(const season::SeasonPairing &pairing)
{
    m_list->clear();
    m_pairs = static_cast<int>(pairing.pairs.size());
    auto add = [this](const QString &film, const QString &translation, const QString &state) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(Film, nameOf(film));
        item->setToolTip(Film, film);
        item->setText(Translation, nameOf(translation));
        item->setToolTip(Translation, translation);
        item->setText(State, state);
    };
    for (const RecentPair &pair : pairing.pairs)
        add(pair.movieFileName, pair.translationFileName, tr("waiting"));
    for (const QString &film : pairing.filmsAlone)
        add(film, {}, tr("no translation"));
    for (const QString &translation : pairing.translationsAlone)
        add({}, translation, tr("no film"));
    for (const auto &second : pairing.secondTranslations)
        add(second.film, second.translation, tr("a second translation, left out"));
    for (int column : {Film, Translation})
        m_list->resizeColumnToContents(column);
}

void SeasonWindow::setPairState(int index, const QString &state)
{
    // Only pair rows take a state. topLevelItem() gives null for an index out of range, negative
    // ones included.
    if (QTreeWidgetItem *item = m_list->topLevelItem(index); item && index < m_pairs)
        item->setText(State, state);
}

void SeasonWindow::setCurrent(int index)
{
    // Makes every column of the playing row bold and all other pair rows plain; an index of -1
    // leaves every row plain.
    for (int i = 0; i < m_pairs; ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        QFont font = item->font(Film);
        font.setBold(i == index);
        for (int column : {Film, Translation, State})
            item->setFont(column, font);
    }
    if (QTreeWidgetItem *item = m_list->topLevelItem(index))
        m_list->setCurrentItem(item);
}

// Emits closed before the base handling, so the session is closed and hides this window.
void SeasonWindow::closeEvent(QCloseEvent *event)
{
    emit closed();
    QWidget::closeEvent(event);
}
