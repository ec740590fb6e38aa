// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecentMenu.h"

#include "app/PositionText.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {
// A file name may hold an "&", which the menu would take for an access key.
QString menuText(QString text)
{
    // A doubled "&" shows as one literal ampersand instead of marking an access key.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Indexes 0–8 give "&1"–"&9", and index 9 gives "1&0" so that 0 is its key. Indexes from 10 up get
// no access key: index 10 is plain "11".
QString accessKeyNumber(int index)
{
    const QString number = QString::number(index + 1);
    if (index < 9)
        return QLatin1Char('&') + number;
    if (index == 9)
        return QStringLiteral("1&0");
    return number;
}
} // namespace

QString recentItemCaption(int index, const RecentPair &pair)
{
    // The offset shown is the map's offset at film time 0, which is the first stretch's offset
    // when the map has cuts.
    QString caption = accessKeyNumber(index) + QLatin1Char(' ') +
                      menuText(QFileInfo(pair.movieFileName).fileName()) + QStringLiteral(" + ") +
                      menuText(QFileInfo(pair.translationFileName).fileName()) +
                      QStringLiteral(", ") +
                      //: An offset in seconds: the film's first stretch's where it has cuts.
                      RecentMenu::tr("%1 s").arg(positionText(pair.map.offsetAt(0.0)));
    // The speed is added only when it is not exactly 1.
    if (pair.map.speed() != 1.0)
        caption += QStringLiteral(" × ") + positionText(pair.map.speed());
    // Each boundary between stretches counts as a cut, and so does a first stretch starting after
    // 0 s. Three segments with the first at 12 s make 2 + 1 = 3 cuts. %n picks the plural form.
    if (pair.map.hasCuts())
        caption += RecentMenu::tr(", cuts: %n", nullptr,
                                  static_cast<int>(pair.map.segments().size()) - 1 +
                                      (pair.map.segments().front().filmStart > 0.0));
    return caption;
}

RecentMenu::RecentMenu(QMenu &menu) : QObject(&menu), m_menu(menu) {}

void RecentMenu::show(const QList<RecentPair> &pairs)
{
    // Old items are removed before each fill. Each new item captures its pair by value, so the
    // signal carries the entry as it was when the menu was filled.
    m_menu.clear();
    for (int i = 0; i < pairs.size(); ++i) {
        const RecentPair &pair = pairs.at(i);
        QAction *item = m_menu.addAction(recentItemCaption(i, pair));
        // Object names count from 1: mnuRecent1, mnuRecent2, and so on.
        item->setObjectName(QStringLiteral("mnuRecent%1").arg(i + 1));
        // The full paths tell apart two pairs whose files have the same names.
        const QString paths = QDir::toNativeSeparators(pair.movieFileName) + QLatin1Char('\n') +
                              QDir::toNativeSeparators(pair.translationFileName);
        item->setToolTip(paths);
        item->setStatusTip(paths);
        connect(item, &QAction::triggered, this, [this, pair] { emit chosen(pair); });
    }
    // An empty list gets only a disabled placeholder and no Clear item.
    if (pairs.isEmpty()) {
        QAction *none = m_menu.addAction(tr("No recent pairs"));
        none->setObjectName(QStringLiteral("mnuRecentNone"));
        none->setEnabled(false);
        return;
    }
    m_menu.addSeparator();
    QAction *clear = m_menu.addAction(tr("&Clear the list"));
    clear->setObjectName(QStringLiteral("mnuRecentClear"));
    // Clear only forwards the request. Emptying the list and refilling the menu are left to
    // whoever handles clearRequested.
    connect(clear, &QAction::triggered, this, &RecentMenu::clearRequested);
}
