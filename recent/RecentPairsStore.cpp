// SPDX-License-Identifier: GPL-3.0-or-later
#include "recent/RecentPairsStore.h"

#include "recent/RecentPairs.h"

#include <cmath>

namespace {
const QString arrayName = QStringLiteral("RecentPairs");
const QString movieKey = QStringLiteral("movie");
const QString translationKey = QStringLiteral("translation");
const QString offsetKey = QStringLiteral("offset");
const QString speedKey = QStringLiteral("speed");
const QString differentialOnKey = QStringLiteral("differentialOn");

// A hand-edited or damaged entry must not turn into a wild placement.
double finiteOr(const QVariant &value, double fallback)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : fallback;
}
} // namespace

RecentPairsStore::RecentPairsStore() : m_settings(std::make_unique<QSettings>()) {}

RecentPairsStore::RecentPairsStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{
}

QList<RecentPair> RecentPairsStore::pairs() const
{
    QList<RecentPair> result;
    const int count = m_settings->beginReadArray(arrayName);
    for (int i = 0; i < count && result.size() < RecentPairs::maxCount; ++i) {
        m_settings->setArrayIndex(i);
        RecentPair pair;
        pair.movieFileName = m_settings->value(movieKey).toString();
        pair.translationFileName = m_settings->value(translationKey).toString();
        pair.offset = finiteOr(m_settings->value(offsetKey), 0.0);
        const double speed = finiteOr(m_settings->value(speedKey), 1.0);
        pair.speed = speed > 0.0 ? speed : 1.0;
        pair.differentialOn = m_settings->value(differentialOnKey, false).toBool();
        if (!pair.movieFileName.isEmpty() && !pair.translationFileName.isEmpty())
            result.append(pair);
    }
    m_settings->endArray();
    return result;
}

void RecentPairsStore::remember(const RecentPair &pair)
{
    write(RecentPairs::withPair(pairs(), pair));
}

void RecentPairsStore::forget(const RecentPair &pair)
{
    write(RecentPairs::withoutPair(pairs(), pair));
}

void RecentPairsStore::clear()
{
    write({});
}

void RecentPairsStore::write(const QList<RecentPair> &pairs)
{
    // The array's old entries beyond the new size would otherwise stay in the file.
    m_settings->remove(arrayName);
    m_settings->beginWriteArray(arrayName, static_cast<int>(pairs.size()));
    for (int i = 0; i < pairs.size(); ++i) {
        m_settings->setArrayIndex(i);
        const RecentPair &pair = pairs.at(i);
        m_settings->setValue(movieKey, pair.movieFileName);
        m_settings->setValue(translationKey, pair.translationFileName);
        m_settings->setValue(offsetKey, pair.offset);
        m_settings->setValue(speedKey, pair.speed);
        m_settings->setValue(differentialOnKey, pair.differentialOn);
    }
    m_settings->endArray();
}
