// SPDX-License-Identifier: GPL-3.0-or-later
#include "recent/RecentPairs.h"

namespace RecentPairs {

QList<RecentPair> withPair(const QList<RecentPair> &list, const RecentPair &pair)
{
    QList<RecentPair> result{pair};
    for (const RecentPair &entry : list) {
        if (result.size() >= maxCount)
            break;
        if (!entry.isSamePair(pair))
            result.append(entry);
    }
    return result;
}

QList<RecentPair> withoutPair(const QList<RecentPair> &list, const RecentPair &pair)
{
    QList<RecentPair> result;
    for (const RecentPair &entry : list)
        if (!entry.isSamePair(pair))
            result.append(entry);
    return result;
}

} // namespace RecentPairs
