// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/EpisodeIdentity.h"

#include <QRegularExpression>

namespace season {

namespace {

using Rx = QRegularExpression;
constexpr auto kOptions = Rx::CaseInsensitiveOption | Rx::UseUnicodePropertiesOption;

QString withoutFolderAndExtension(const QString &fileName)
{
    QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    static const Rx extension(QStringLiteral("\\.[\\p{L}\\d]{1,5}$"), kOptions);
    name.remove(extension);
    return name;
}

// Cyrillic С and Е typed for Latin S and E, as "С01Е02" sometimes is.
QString latinLookalikes(QString name)
{
    name.replace(QChar(0x0421), QLatin1Char('S')).replace(QChar(0x0441), QLatin1Char('s'));
    name.replace(QChar(0x0415), QLatin1Char('E')).replace(QChar(0x0435), QLatin1Char('e'));
    return name;
}

std::optional<int> number(const QRegularExpressionMatch &match, int group)
{
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(group).toInt();
}

std::optional<EpisodeIdentity> seasonAndEpisode(const QString &name)
{
    // S01E02, s1e2, S01.E02, S01 E02.
    static const Rx marked(
        QStringLiteral("(?<![\\p{L}\\d])s(\\d{1,2})[ ._-]{0,2}e(\\d{1,4})(?!\\d)"), kOptions);
    // 1x02; "1920x1080" is not one, nor is "x264".
    static const Rx crossed(QStringLiteral("(?<![\\p{L}\\d])(\\d{1,2})x(\\d{1,3})(?![\\d])"),
                            kOptions);
    for (const Rx *rx : {&marked, &crossed}) {
        const auto match = rx->match(latinLookalikes(name));
        if (match.hasMatch())
            return EpisodeIdentity{match.captured(1).toInt(), match.captured(2).toInt()};
    }
    return std::nullopt;
}

std::optional<EpisodeIdentity> inWords(const QString &name)
{
    static const Rx seasonBefore(
        QStringLiteral("(?<!\\p{L})(?:season|сезон)[\\s._#-]*(\\d{1,2})(?!\\d)"), kOptions);
    static const Rx seasonAfter(QStringLiteral("(?<!\\d)(\\d{1,2})[\\s._-]*(?:season|сезон)"),
                                kOptions);
    static const Rx episodeBefore(
        QStringLiteral(
            "(?<!\\p{L})(?:episode|ep|серия|эпизод|выпуск)\\.?[\\s._#-]*(\\d{1,4})(?!\\d)"),
        kOptions);
    static const Rx episodeAfter(
        QStringLiteral("(?<!\\d)(\\d{1,4})[\\s._-]*(?:-?я[\\s._-]*)?(?:episode|серия|эпизод)"),
        kOptions);
    // E12 with nothing before the E that makes it part of a word.
    static const Rx episodeLetter(QStringLiteral("(?<![\\p{L}\\d])e(\\d{1,4})(?![\\d\\p{L}])"),
                                  kOptions);
    std::optional<int> episode = number(episodeBefore.match(name), 1);
    if (!episode)
        episode = number(episodeAfter.match(name), 1);
    if (!episode)
        episode = number(episodeLetter.match(latinLookalikes(name)), 1);
    if (!episode)
        return std::nullopt;
    // "3 сезон 12 серия" before "Season 2": the number that ends "сезон 12" is the episode's.
    std::optional<int> seasonNumber = number(seasonAfter.match(name), 1);
    if (!seasonNumber)
        seasonNumber = number(seasonBefore.match(name), 1);
    return EpisodeIdentity{seasonNumber.value_or(0), *episode};
}

// The name without what only looks like an episode's number: release groups and checksums
// in brackets, resolutions, years, codecs, sound channels and rates.
QString withoutTechnicalNumbers(QString name)
{
    static const Rx brackets(QStringLiteral("\\[[^\\]]*\\]|\\([^)]*\\)|\\{[^}]*\\}"), kOptions);
    static const Rx technical(
        QStringLiteral("(?<![\\p{L}\\d])(?:"
                       "\\d{3,4}[pi]|\\d{3,4}\\s*[x×]\\s*\\d{3,4}|[24]k|"
                       "[xh]\\.?26[45]|(?:10|8|12)[\\s-]?bits?|hi10p?|mpeg-?\\d|divx\\d*|"
                       "(?:e-?ac-?3|ac-?3|aac|dts(?:-hd)?|ddp?|dd\\+|truehd|flac|opus|mp[23]|lpcm)"
                       "\\s*(?:\\d(?:[.,]\\d)?)?|"
                       "\\d[.,]\\d(?:\\s*ch)?|\\d+\\s*(?:ch|kbps|kbit|khz|hz|fps|mb|gb|bit)|"
                       "(?:19|20)\\d\\d|[0-9a-f]{8}"
                       ")(?![\\p{L}\\d])"),
        kOptions);
    name.remove(brackets);
    name.remove(technical);
    static const Rx separators(QStringLiteral("[._]+"));
    name.replace(separators, QStringLiteral(" "));
    return name;
}

std::optional<int> numberAlone(const QString &name)
{
    const QString cleaned = withoutTechnicalNumbers(name);
    // "[Group] Title - 02 [1080p]": the number after the dash, a title's own numbers before
    // it ("Title 2 - 05") or after it ("- 05 - The 2 Towers") left alone.
    static const Rx afterDash(QStringLiteral("\\s[-–—]\\s*(\\d{1,4})(?:v\\d)?(?![\\d\\p{L}])"),
                              kOptions);
    // "01. Title", "01 - Title": a pack numbered in front.
    static const Rx leading(QStringLiteral("^\\s*(\\d{1,4})(?:v\\d)?(?![\\d\\p{L}])"), kOptions);
    static const Rx anyNumber(QStringLiteral("(?<!\\d)(\\d{1,4})(?:v\\d)?(?![\\d\\p{L}])"),
                              kOptions);
    if (const auto n = number(afterDash.match(cleaned), 1))
        return n;
    if (const auto n = number(leading.match(cleaned), 1))
        return n;
    std::optional<int> last;
    auto all = anyNumber.globalMatch(cleaned);
    while (all.hasNext())
        last = all.next().captured(1).toInt();
    if (last)
        return last;
    // "[Group] Title [02][1080p]": a number alone in brackets, when nothing else is one.
    static const Rx bracketed(QStringLiteral("[\\[(]\\s*(\\d{1,3})(?:v\\d)?\\s*[\\])]"), kOptions);
    return number(bracketed.match(name), 1);
}

} // namespace

std::optional<EpisodeIdentity> episodeIdentity(const QString &fileName)
{
    const QString name = withoutFolderAndExtension(fileName);
    if (auto identity = seasonAndEpisode(name))
        return identity;
    if (auto identity = inWords(withoutTechnicalNumbers(name)))
        return identity;
    if (const auto episode = numberAlone(name))
        return EpisodeIdentity{0, *episode};
    return std::nullopt;
}

} // namespace season
