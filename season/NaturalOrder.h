// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace season {

// Names as a person sorts them: digits compared as numbers (2 before 10, 02 beside 2),
// letters without regard to case; the same words in another case come in a fixed order.
bool naturalLess(const QString &a, const QString &b);
void sortNaturally(QStringList &names);

} // namespace season
