// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/command/CommandRun.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"
#include "tests/support/soundtrack/SoundtrackMaker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// `voxtandem --find-offset` as a user runs it: the real program, without a display.
class FindOffsetCommandTest : public QObject {
    Q_OBJECT
private slots:
    // Builds every soundtrack once, in a temporary folder that lives as long as the test object.
    void initTestCase()
    {
        // Both tools must be found on the search path, or VOXTANDEM_REQUIRE reports the message
        // given.
        for (const char *tool : {"ffmpeg", "espeak-ng"})
            VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                              "ffmpeg or espeak-ng is missing");
        QVERIFY(folder.isValid());
        SoundtrackMaker maker(folder.path());
        SoundtrackMaker::Recipe recipe;
        recipe.seconds = 30.0;
        QVERIFY2(maker.make("a", recipe), qPrintable(maker.lastError()));
        // Only the seed changes for "b", whose voice-over becomes "other", the track the no-match
        // rows expect not to line up with the film.
        recipe.seed = 7;
        QVERIFY2(maker.make("b", recipe), qPrintable(maker.lastError()));
        // The film comes from "a"'s film track and the translation from "a"'s voice-over; 2.0 and
        // 1.0 are the offset and speed the tests expect to find, with the offset allowed within 50
        // ms.
        film = maker.film(maker.wavPath("a", "film"), "film");
        translation = maker.translation(maker.wavPath("a", "voiceover"), "translation",
                                        SoundtrackMaker::Format::Mp3Cbr, 2.0, 1.0);
        other = maker.translation(maker.wavPath("b", "voiceover"), "other",
                                  SoundtrackMaker::Format::Mp3Cbr, 2.0, 1.0);
        QVERIFY2(!film.isEmpty() && !translation.isEmpty() && !other.isEmpty(),
                 qPrintable(maker.lastError()));

        // A translation made for another cut: film seconds 25-40 taken out.
        recipe.seconds = 80.0;
        // Track "c" is 80 s long, set just above, and gets a seed of its own.
        recipe.seed = 3;
        QVERIFY2(maker.make("c", recipe), qPrintable(maker.lastError()));
        cutFilm = maker.film(maker.wavPath("c", "film"), "cut-film");
        // Keeps voice-over 0–25 s and 40–80 s, a 65 s track; the second piece then comes 15 s
        // earlier, so its offset is 2 − 15 = −13 s.
        const QString edited =
            maker.edited("c-edited", {{maker.wavPath("c", "voiceover"), 0.0, 25.0},
                                      {maker.wavPath("c", "voiceover"), 40.0, 80.0}});
        QVERIFY2(!cutFilm.isEmpty() && !edited.isEmpty(), qPrintable(maker.lastError()));
        cutTranslation =
            maker.translation(edited, "cut-translation", SoundtrackMaker::Format::Mp3Cbr, 2.0, 1.0);
        QVERIFY2(!cutTranslation.isEmpty(), qPrintable(maker.lastError()));

        // A translation that ends early: the first 40 s of the 80 s film.
        const QString firstPart =
            maker.edited("c-first", {{maker.wavPath("c", "voiceover"), 0.0, 40.0}});
        QVERIFY2(!firstPart.isEmpty(), qPrintable(maker.lastError()));
        partTranslation =
            maker.translation(firstPart, "part", SoundtrackMaker::Format::Mp3Cbr, 2.0, 1.0);
        QVERIFY2(!partTranslation.isEmpty(), qPrintable(maker.lastError()));
    }

    void printsResultAndExitCode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("lines");
        // Matches a signed decimal with a point, such as "2.000" or "-13.000".
        const QString number = QStringLiteral("-?[0-9]+\\.[0-9]+");
        // Filled with number first, so its %1s are already replaced when segment goes in for %2
        // below.
        const QString segment =
            QStringLiteral("\n  film %1 s to %1 s: offset %1 s, speed %1").arg(number);
        // The whole output, read as one string, must match from ^ to $; %2 once gives one segment
        // line and %2%2 gives two.
        QTest::newRow("found: the result, then its one segment")
            << QStringList{"--find-offset", "FILM", "TRANSLATION"} << 0
            << QStringLiteral("^offset %1 s, speed %1, confidence %1, 1 segment%2$")
                   .arg(number, segment);
        QTest::newRow("another cut: a line per segment")
            << QStringList{"--find-offset", "CUT_FILM", "CUT_TRANSLATION"} << 0
            << QStringLiteral("^offset %1 s, speed %1, confidence %1, 2 segments%2%2$")
                   .arg(number, segment);
        // The 4[01] accepts an end at either 0:00:40 or 0:00:41.
        QTest::newRow("ends early: which part of the film it covers")
            << QStringList{"--find-offset", "CUT_FILM", "PART"} << 0
            << QStringLiteral("^offset %1 s, speed %1, confidence %1, 1 segment, the translation "
                              "covers 0:00:00-0:00:4[01] of the film%2$")
                   .arg(number, segment);
        QTest::newRow("no match") << QStringList{"--find-offset", "FILM", "OTHER"} << 1
                                  << QStringLiteral("^no match$");
        // In QRegularExpression '.' does not match a newline by default, so "^\{.*\}$" requires
        // the JSON to be on one line.
        QTest::newRow("found, JSON")
            << QStringList{"--find-offset", "FILM", "TRANSLATION", "--json"} << 0
            << QStringLiteral("^\\{.*\\}$");
        // Here --json comes before --find-offset rather than after the files.
        QTest::newRow("no match, JSON") << QStringList{"--json", "--find-offset", "FILM", "OTHER"}
                                        << 1 << QStringLiteral("^\\{.*\\}$");
    }
    void printsResultAndExitCode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, lines);
        const CommandRun run = voxtandem(arguments);
        // The expected exit code is 0 when found and 1 when there is no match, as the data rows
        // set it.
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        // trimmed() below drops this trailing newline before matching.
        QVERIFY(run.out.endsWith('\n'));
        const QString printed = run.out.trimmed();
        QVERIFY2(QRegularExpression(lines).match(printed).hasMatch(), qPrintable(printed));
        // Text rows end here; JSON rows go on to check the fields.
        if (!arguments.contains("--json"))
            return;
        const QJsonObject object = json(printed);
        for (const char *key : {"offset", "speed", "confidence"})
            QVERIFY2(object.value(key).isDouble(), key);
        // "match" is true exactly when the exit code is 0.
        QCOMPARE(object.value("match").toBool(), exitCode == 0);
        const QJsonArray segments = object.value("segments").toArray();
        // Without a match the segments key is still present, as an empty array.
        if (exitCode != 0) {
            QVERIFY(object.value("segments").isArray());
            QVERIFY(segments.isEmpty());
            return;
        }
        // The offset must be within 50 ms of the 2 s it was made with; QCOMPARE on the speed
        // compares doubles fuzzily.
        QVERIFY(std::abs(object.value("offset").toDouble() - 2.0) < 0.05);
        QCOMPARE(object.value("speed").toDouble(), 1.0);
        QVERIFY(object.value("confidence").toDouble() > 0.5);
        // Without a cut: one segment over the whole film, on the same line.
        QCOMPARE(segments.size(), 1);
        const QJsonObject only = segments.first().toObject();
        QCOMPARE(only.value("film_start").toDouble(), 0.0);
        // The film file runs a little past its sound: to the end of its last picture.
        QVERIFY(std::abs(only.value("film_end").toDouble() - 30.0) < 0.5);
        // With a single segment, its offset equals the top-level offset.
        QCOMPARE(only.value("offset").toDouble(), object.value("offset").toDouble());
        QCOMPARE(only.value("speed").toDouble(), 1.0);
        // To the microsecond, finer than the finder's own accuracy.
        const QString micro = QStringLiteral("-?[0-9]+\\.[0-9]{6}");
        // Reads the printed text rather than the parsed values: the top-level offset has six
        // decimals and the speed ten, then covers_from, covers_to and a segment's film_end and
        // offset have six, in that order on the line.
        QVERIFY2(QRegularExpression(QStringLiteral("\"offset\": %1, \"speed\": [0-9]\\.[0-9]{10}, "
                                                   ".*\"covers_from\": %1, \"covers_to\": %1, "
                                                   ".*\"film_end\": %1, \"offset\": %1, ")
                                        .arg(micro))
                     .match(printed)
                     .hasMatch(),
                 qPrintable(printed));
        QCOMPARE(object.value("covers_from").toDouble(), 0.0);
        // covers_to reaches to within half a second of the segment's end.
        QVERIFY(object.value("covers_to").toDouble() > only.value("film_end").toDouble() - 0.5);
    }

    // The first 40 s of an 80 s film: found on one line with the map's ends open, and the
    // film time it covers said.
    void aTranslationThatEndsEarly()
    {
        const CommandRun run = voxtandem({"--find-offset", "CUT_FILM", "PART", "--json"});
        QCOMPARE(run.exitCode, 0);
        // json() only warns on bad input, so a failed parse shows up as missing values below.
        const QJsonObject object = json(run.out.trimmed());
        QVERIFY2(std::abs(object.value("offset").toDouble() - 2.0) < 0.05, qPrintable(run.out));
        QCOMPARE(object.value("covers_from").toDouble(), 0.0);
        // Covers about 40 s, the part kept in initTestCase.
        QVERIFY2(std::abs(object.value("covers_to").toDouble() - 40.0) < 0.5, qPrintable(run.out));
        const QJsonArray segments = object.value("segments").toArray();
        QCOMPARE(segments.size(), 1);
        QCOMPARE(segments[0].toObject().value("film_start").toDouble(), 0.0);
        // Yet the one segment spans the whole 80 s film.
        QVERIFY(std::abs(segments[0].toObject().value("film_end").toDouble() - 80.0) < 0.5);
    }

    // Film seconds 25-40 are missing from the translation: two segments, the second's offset
    // 15 s less, the film time between them covered by neither; the top-level line is the
    // longer segment's.
    void segmentsOfATranslationForAnotherCut()
    {
        const CommandRun run =
            voxtandem({"--find-offset", "CUT_FILM", "CUT_TRANSLATION", "--json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject object = json(run.out.trimmed());
        const QJsonArray segments = object.value("segments").toArray();
        QCOMPARE(segments.size(), 2);
        const QJsonObject first = segments[0].toObject();
        const QJsonObject second = segments[1].toObject();
        QCOMPARE(first.value("film_start").toDouble(), 0.0);
        // Both ends of the cut, at 25 s and 40 s, are allowed 0.25 s.
        QVERIFY2(std::abs(first.value("film_end").toDouble() - 25.0) < 0.25, qPrintable(run.out));
        QVERIFY2(std::abs(second.value("film_start").toDouble() - 40.0) < 0.25,
                 qPrintable(run.out));
        QVERIFY(std::abs(second.value("film_end").toDouble() - 80.0) < 0.5);
        QVERIFY2(std::abs(first.value("offset").toDouble() - 2.0) < 0.05, qPrintable(run.out));
        // second − first + 15 must be within 3 ms, so the second offset is 15 s less, for example
        // 2.000 and −13.000.
        QVERIFY2(std::abs(second.value("offset").toDouble() - first.value("offset").toDouble() +
                          15.0) < 0.003,
                 qPrintable(run.out));
        // The second segment spans 40–80 s, 40 s against the first's 25 s, so its offset is the
        // top-level one.
        QCOMPARE(object.value("offset").toDouble(), second.value("offset").toDouble());
        QCOMPARE(object.value("speed").toDouble(), 1.0);
    }

    // Each row must fail with exit code 2: a film that is not there, a translation with no sound,
    // a single file, and an unknown option.
    void errorsGoToStandardError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("missing film") << QStringList{"--find-offset", "MISSING", "TRANSLATION"};
        QTest::newRow("translation without sound")
            << QStringList{"--find-offset", "FILM", "SILENT", "--json"};
        QTest::newRow("one file only") << QStringList{"--find-offset", "FILM"};
        QTest::newRow("unknown option") << QStringList{"--find-offset", "--fast", "FILM", "OTHER"};
    }
    void errorsGoToStandardError()
    {
        QFETCH(QStringList, arguments);
        const CommandRun run = voxtandem(arguments);
        // Exit code 2 marks an error, distinct from 1 for no match.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.startsWith("voxtandem: "));
    }

private:
    static QJsonObject json(const QString &printed)
    {
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(printed.toUtf8(), &error).object();
        // It only warns, so the returned object is then empty or partial and the caller's checks
        // fail on its keys.
        if (error.error != QJsonParseError::NoError || printed.contains('\n'))
            qWarning("not one line of JSON: %s", qPrintable(printed));
        return object;
    }

    CommandRun voxtandem(QStringList arguments)
    {
        // The silent file is made on each call, whether or not an argument says SILENT.
        const QString silent = media.create(TestMedia::Kind::SilentFilm, 3.0);
        // The anchored patterns replace only an argument that is exactly the placeholder word,
        // leaving "--find-offset" and the other options as written.
        arguments.replaceInStrings(QRegularExpression("^FILM$"), film);
        arguments.replaceInStrings(QRegularExpression("^TRANSLATION$"), translation);
        arguments.replaceInStrings(QRegularExpression("^OTHER$"), other);
        arguments.replaceInStrings(QRegularExpression("^CUT_FILM$"), cutFilm);
        arguments.replaceInStrings(QRegularExpression("^CUT_TRANSLATION$"), cutTranslation);
        arguments.replaceInStrings(QRegularExpression("^PART$"), partTranslation);
        arguments.replaceInStrings(QRegularExpression("^SILENT$"), silent);
        arguments.replaceInStrings(QRegularExpression("^MISSING$"), media.missingPath());
        // VOXTANDEM_BINARY gives the program's path at build time, and each run may take up to 60
        // 000 ms.
        return runWithoutDisplay(QStringLiteral(VOXTANDEM_BINARY), arguments, 60000);
    }

    // Must outlive every path below, since they all point into it.
    QTemporaryDir folder;
    TestMedia media;
    QString film;
    QString translation;
    QString other;
    QString cutFilm;
    QString cutTranslation;
    QString partTranslation;
};

// No QApplication is needed, because the program under test runs as a separate process.
QTEST_GUILESS_MAIN(FindOffsetCommandTest)
#include "tst_findoffsetcommand.moc"
