// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SubtitleFiles.h"
#include "media/TrackRules.h"

#include <QTest>

using media::TrackFacts;
using Tracks = std::vector<TrackFacts>;
using Codes = std::vector<std::string>;
// These declarations let the types be used as columns in QTest data tables.
Q_DECLARE_METATYPE(TrackFacts)
Q_DECLARE_METATYPE(Tracks)
Q_DECLARE_METATYPE(Codes)

namespace {

// The codec is always ac3 and the channels always "5.1(side)", so every label built from this
// helper ends with "AC3 5.1"; only the number, language, title and default flag vary.
TrackFacts sound(int number, std::string language, std::string title, bool isDefault = false)
{
    TrackFacts track;
    track.number = number;
    track.language = std::move(language);
    track.title = std::move(title);
    track.codec = "ac3";
    track.channels = "5.1(side)";
    track.isDefault = isDefault;
    return track;
}

// The viewer's language in both its two-letter and three-letter form, so the rows can test a track
// tagged either way.
const Codes kRussian{"ru", "rus"};

} // namespace

// How a track is named, which one plays unless the viewer chooses, and a choice given as
// text, on tracks as files tag them (or do not).
class TrackRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The rows show that "und" is left out like a missing language, that a bare channel count maps
    // 2 to 2.0 and 6 to 5.1, that a codec with no short name is upper-cased, and that a file
    // beside the film is named by its file name alone, without its folder.
    void namesTracks_data()
    {
        QTest::addColumn<TrackFacts>("track");
        QTest::addColumn<QString>("label");
        TrackFacts plain;
        plain.number = 1;
        plain.codec = "aac";
        plain.channels = "stereo";
        QTest::newRow("everything") << sound(2, "rus", "Dub") << "2 — rus — Dub — AC3 5.1";
        QTest::newRow("no tags") << plain << "1 — AAC 2.0";
        QTest::newRow("und is no language") << sound(3, "und", "") << "3 — AC3 5.1";
        TrackFacts pcm = plain;
        pcm.codec = "pcm_s24le";
        pcm.channels = "mono";
        pcm.language = "eng";
        QTest::newRow("PCM mono") << pcm << "1 — eng — PCM 1.0";
        TrackFacts unordered = plain;
        unordered.channels = "unknown2";
        QTest::newRow("channels without a layout, as mpv tells them") << unordered << "1 — AAC 2.0";
        unordered.channels = "unknown6";
        QTest::newRow("six channels without a layout") << unordered << "1 — AAC 5.1";
        TrackFacts subtitles;
        subtitles.number = 4;
        subtitles.language = "eng";
        subtitles.title = "SDH";
        subtitles.codec = "subrip";
        QTest::newRow("subtitles") << subtitles << "4 — eng — SDH — SRT";
        TrackFacts unknown;
        unknown.number = 1;
        unknown.codec = "dolby_e";
        QTest::newRow("a codec without a short name") << unknown << "1 — DOLBY_E";
        TrackFacts beside;
        beside.number = 3;
        beside.externalFile = "/films/Film.rus.srt";
        QTest::newRow("a file beside the film") << beside << "3 — Film.rus.srt";
    }
    void namesTracks()
    {
        QFETCH(TrackFacts, track);
        QFETCH(QString, label);
        QCOMPARE(QString::fromStdString(media::trackLabel(track)), label);
    }

    // The film default is the flagged track, or else the first. The translation default is the
    // first track in the viewer's language, then the flagged one, then the first. Row 1 shows
    // this: film 1, translation 2. "RU" matching "ru" shows that case is ignored, and an empty
    // viewer list falls back to the flag.
    void choosesTheDefault_data()
    {
        QTest::addColumn<Tracks>("tracks");
        QTest::addColumn<Codes>("viewer");
        QTest::addColumn<int>("film");
        QTest::addColumn<int>("translation");
        QTest::newRow("the viewer's language wins over the flag")
            << Tracks{sound(1, "eng", "", true), sound(2, "rus", "Voice-over"), sound(3, "rus", "")}
            << kRussian << 1 << 2;
        QTest::newRow("tagged with the two-letter code")
            << Tracks{sound(1, "en", ""), sound(2, "RU", "")} << kRussian << 1 << 2;
        QTest::newRow("no track in the viewer's language: the flagged one")
            << Tracks{sound(1, "eng", ""), sound(2, "ger", "", true)} << kRussian << 2 << 2;
        QTest::newRow("no tags, no flags: the first")
            << Tracks{sound(1, "", ""), sound(2, "", "")} << kRussian << 1 << 1;
        QTest::newRow("a viewer whose language is unknown")
            << Tracks{sound(1, "rus", ""), sound(2, "und", "", true)} << Codes{} << 2 << 2;
        QTest::newRow("no sound") << Tracks{} << kRussian << 0 << 0;
    }
    void choosesTheDefault()
    {
        QFETCH(Tracks, tracks);
        QFETCH(Codes, viewer);
        QFETCH(int, film);
        QFETCH(int, translation);
        QCOMPARE(media::defaultFilmTrack(tracks), film);
        QCOMPARE(media::defaultTranslationTrack(tracks, viewer), translation);
    }

    // A choice can be a track number or a language code, and codes holds the forms of that
    // language. On success the error is empty; on failure the track is 0 and the error names the
    // file and lists every track's label, separated by "; ".
    void readsAChoiceGivenAsText_data()
    {
        QTest::addColumn<Tracks>("tracks");
        QTest::addColumn<QString>("given");
        QTest::addColumn<Codes>("codes");
        QTest::addColumn<int>("track");
        QTest::addColumn<QString>("error");
        const Tracks three{sound(1, "eng", "Original"), sound(2, "rus", "Dub", true),
                           sound(3, "rus", "Voice-over")};
        const QString list = "its sound tracks: 1 — eng — Original — AC3 5.1; 2 — rus — Dub — "
                             "AC3 5.1; 3 — rus — Voice-over — AC3 5.1";
        QTest::newRow("a number") << three << "3" << Codes{} << 3 << "";
        QTest::newRow("a language: its first track") << three << "rus" << kRussian << 2 << "";
        QTest::newRow("a language in another form")
            << three << "en" << Codes{"en", "eng"} << 1 << "";
        QTest::newRow("no such number")
            << three << "4" << Codes{} << 0 << "film.mkv has no sound track 4; " + list;
        QTest::newRow("0 is no track")
            << three << "0" << Codes{} << 0 << "film.mkv has no sound track 0; " + list;
        // A number too large to fit in an int is still rejected, and the error repeats it as it
        // was given.
        QTest::newRow("a number too large to read")
            << three << "99999999999" << Codes{} << 0
            << "film.mkv has no sound track 99999999999; " + list;
        QTest::newRow("no track in that language")
            << three << "fre" << Codes{"fr", "fre", "fra"} << 0
            << "film.mkv has no sound track in the language \"fre\"; " + list;
        // With no tracks at all the error carries no list.
        QTest::newRow("no sound at all")
            << Tracks{} << "1" << Codes{} << 0 << "film.mkv has no sound track";
    }
    void readsAChoiceGivenAsText()
    {
        QFETCH(Tracks, tracks);
        QFETCH(QString, given);
        QFETCH(Codes, codes);
        QFETCH(int, track);
        QFETCH(QString, error);
        const media::TrackAnswer answer =
            media::resolveTrack("film.mkv", tracks, given.toStdString(), codes);
        QCOMPARE(QString::fromStdString(answer.error), error);
        QCOMPARE(answer.track, track);
    }

    // After the last track, the sound cycle wraps to track 1, while subtitles go to 0, meaning
    // none. From 0 both go to track 1, and with no tracks both stay at 0.
    void cyclesThroughTracks_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("sound");
        QTest::addColumn<int>("subtitles");
        QTest::newRow("from the first") << 3 << 1 << 2 << 2;
        QTest::newRow("from the last: the first sound, no subtitles") << 3 << 3 << 1 << 0;
        QTest::newRow("from none") << 3 << 0 << 1 << 1;
        QTest::newRow("one track") << 1 << 1 << 1 << 0;
        QTest::newRow("no tracks") << 0 << 0 << 0 << 0;
    }
    void cyclesThroughTracks()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(int, sound);
        QFETCH(int, subtitles);
        Tracks tracks;
        // Tracks are numbered 1 to count. The global qualifier is needed because the fetched int
        // named sound hides the helper function.
        for (int i = 1; i <= count; ++i)
            tracks.push_back(::sound(i, "", ""));
        QCOMPARE(media::nextSoundTrack(tracks, current), sound);
        QCOMPARE(media::nextSubtitleTrack(tracks, current), subtitles);
    }

    // Only files whose names begin with "Film" are kept, with that prefix matched case-sensitively
    // ("film.srt" is dropped) but the subtitle extension in any case ("Film.ASS" is kept). No
    // separator is needed after the prefix, so "Film2.ssa" is kept. The result is sorted by bytes:
    // ' ' comes before '.', '.' before '2', and 'A' before 'r'.
    void findsSubtitleFilesBesideTheFilm()
    {
        const std::vector<std::string> folder{
            "Film.mkv",  "Film.rus.srt", "Film.ASS", "Film (2001).en.vtt", "Film.nfo",
            "Other.srt", "Film.sub",     "film.srt", "Film2.ssa",          "Film.idx"};
        const std::vector<std::string> expected{"Film (2001).en.vtt", "Film.ASS", "Film.rus.srt",
                                                "Film.sub", "Film2.ssa"};
        QCOMPARE(media::subtitleFilesBeside("Film.mkv", folder), expected);
    }
};

QTEST_APPLESS_MAIN(TrackRulesTest)
#include "tst_trackrules.moc"
