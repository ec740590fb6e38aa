// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SaveTogetherCommand.h"
#include "tests/save/DecodedSound.h"
#include "tests/support/command/CommandRun.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"
#include "tests/support/soundtrack/SoundtrackMaker.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// `voxtandem --save-together`: what it takes from the command line, and the real program
// run as a user runs it, without a display.
class SaveTogetherCommandTest : public QObject {
    Q_OBJECT
private slots:
    // Parsing is checked without running anything: each row is either an error text to look for or
    // the values expected back.
    void readsTheArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("filmVolume");
        QTest::addColumn<QString>("language");
        const QStringList files = {"--save-together", "f.mkv", "t.mp3", "o.mkv"};
        // NaN in the offset or speed column means the option must be absent. Without --film-volume
        // the film volume is 100.
        QTest::newRow("found from the sound") << files << "" << qQNaN() << qQNaN() << 100.0 << "";
        // Language codes come back in lower case: DEU is read as "deu".
        QTest::newRow("every option") << files + QStringList{"--offset",
                                                             "-12.5",
                                                             "--speed",
                                                             "0.96",
                                                             "--film-volume",
                                                             "40",
                                                             "--translation-volume",
                                                             "100",
                                                             "--language",
                                                             "DEU",
                                                             "--json"}
                                      << "" << -12.5 << 0.96 << 40.0 << "deu";
        // Options may come before --save-together as well as after the files.
        QTest::newRow("options first")
            << QStringList{"--offset", "3", "--save-together", "f.mkv", "t.mp3", "o.mkv"} << ""
            << 3.0 << qQNaN() << 100.0 << "";
        // In error rows the remaining columns are never read, since the test returns after
        // checking the error.
        QTest::newRow("two files")
            << QStringList{"--save-together", "f.mkv", "t.mp3"}
            << "needs a film, a translation and the file" << 0.0 << 0.0 << 0.0 << "";
        QTest::newRow("a volume over 100")
            << files + QStringList{"--film-volume", "120"} << "0 to 100" << 0.0 << 0.0 << 0.0 << "";
        // Numbers are read in C form only, so a decimal comma is refused.
        QTest::newRow("a decimal comma") << files + QStringList{"--offset", "1,5"}
                                         << "takes a number" << 0.0 << 0.0 << 0.0 << "";
        QTest::newRow("a language name") << files + QStringList{"--language", "German"}
                                         << "ISO 639-2" << 0.0 << 0.0 << 0.0 << "";
        QTest::newRow("speed alone: the offset found at it")
            << files + QStringList{"--speed", "0.96"} << "" << qQNaN() << 0.96 << 100.0 << "";
        // The speed must be greater than 0, so 0 is refused.
        QTest::newRow("a speed of 0")
            << files + QStringList{"--speed", "0"} << "above 0" << 0.0 << 0.0 << 0.0 << "";
        QTest::newRow("no value") << files + QStringList{"--offset"} << "needs a value" << 0.0
                                  << 0.0 << 0.0 << "";
        QTest::newRow("unknown option")
            << files + QStringList{"--fast"} << "unknown option --fast" << 0.0 << 0.0 << 0.0 << "";
    }
    void readsTheArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QFETCH(double, offset);
        QFETCH(double, speed);
        QFETCH(double, filmVolume);
        QFETCH(QString, language);
        std::vector<std::string> given;
        for (const QString &a : arguments)
            given.push_back(a.toStdString());
        const auto parsed = parseSaveTogether(given);
        QVERIFY(parsed);
        // For rows with no error, the empty text is contained in any message. The exact check that
        // the error is empty comes after the return.
        QVERIFY2(QString::fromStdString(parsed->error).contains(error), parsed->error.c_str());
        if (!error.isEmpty())
            return;
        QCOMPARE(parsed->error, std::string());
        QCOMPARE(parsed->film, std::string("f.mkv"));
        QCOMPARE(parsed->output, std::string("o.mkv"));
        QCOMPARE(parsed->offset.has_value(), !qIsNaN(offset));
        if (parsed->offset)
            QCOMPARE(*parsed->offset, offset);
        QCOMPARE(parsed->speed.has_value(), !qIsNaN(speed));
        if (parsed->speed)
            QCOMPARE(*parsed->speed, speed);
        QCOMPARE(parsed->filmVolume, filmVolume);
        QCOMPARE(QString::fromStdString(parsed->language), language);
        // Without --save-together the parser gives back nothing at all, not an error.
        QVERIFY(!parseSaveTogether({"f.mkv", "t.mp3"}));
    }

    void initTestCase()
    {
        // Both ffmpeg and espeak-ng must be findable on the PATH for the media below to be made.
        for (const char *tool : {"ffmpeg", "espeak-ng"})
            VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                              "ffmpeg or espeak-ng is missing");
        QVERIFY(folder.isValid());
        SoundtrackMaker maker(folder.path());
        SoundtrackMaker::Recipe recipe;
        recipe.seconds = 30.0;
        QVERIFY2(maker.make("a", recipe), qPrintable(maker.lastError()));
        // Seed 7 gives the "b" soundtrack a different voiceover, the source of the unrelated
        // translation that must not match.
        recipe.seed = 7;
        QVERIFY2(maker.make("b", recipe), qPrintable(maker.lastError()));
        film = maker.film(maker.wavPath("a", "film"), "film");
        // The 2.0 is the placement savesAndExits expects back as the offset before the codecs'
        // delays. The last argument is the speed, 1 here.
        translation = maker.translation(maker.wavPath("a", "voiceover"), "translation",
                                        SoundtrackMaker::Format::Mp3Cbr, 2.0, 1.0);
        // A dub made for a PAL release, sped up from 24 to 25 frames a second.
        palSpeed = SoundtrackMaker::realizedSpeed(24.0 / 25.0);
        pal = maker.translation(maker.wavPath("a", "voiceover"), "pal",
                                SoundtrackMaker::Format::Mp3Cbr, 2.0, palSpeed);
        other = maker.translation(maker.wavPath("b", "voiceover"), "other",
                                  SoundtrackMaker::Format::Mp3Cbr, 2.0, 1.0);
        QVERIFY2(!film.isEmpty() && !translation.isEmpty() && !pal.isEmpty() && !other.isEmpty(),
                 qPrintable(maker.lastError()));
        // Where a player hears the tracks against their sources: the codecs' own delays.
        translationDelay = maker.translationDelay(SoundtrackMaker::Format::Mp3Cbr);
        filmDelay = maker.filmDelay();
        QVERIFY2(std::isfinite(translationDelay) && std::isfinite(filmDelay),
                 qPrintable(maker.lastError()));
    }

    // Rows found from the sound are checked against where the pair was made to line up, to
    // a millisecond (the JSON gives the offset to one).
    void savesAndExits_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("pair");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<double>("speed");
        QTest::newRow("placement given")
            << QStringList{"--offset", "2.0", "--language", "deu"} << "same pace" << 0 << 1.0;
        QTest::newRow("found from the sound") << QStringList{} << "same pace" << 0 << 1.0;
        QTest::newRow("PAL dub, the offset found at the speed given")
            << QStringList{"--speed", "0.96"} << "PAL" << 0 << 0.96;
        // A PAL dub with speed 1 given finds no match. Exit code 1 marks this and "no match", as
        // opposed to 2 for bad input.
        QTest::newRow("PAL dub, a speed given that it does not run at")
            << QStringList{"--speed", "1"} << "PAL" << 1 << 0.0;
        QTest::newRow("no match") << QStringList{} << "unrelated" << 1 << 0.0;
    }
    void savesAndExits()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, pair);
        QFETCH(int, exitCode);
        QFETCH(double, speed);
        // Each row writes to a file named after its data tag, so the rows cannot see each other's
        // output.
        const QString output =
            folder.filePath(QStringLiteral("%1.mkv").arg(QTest::currentDataTag()));
        const QString second = pair == "PAL" ? pal : pair == "unrelated" ? other : translation;
        const CommandRun run =
            voxtandem(QStringList{"--save-together", film, second, output, "--json"} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Not a terminal: no progress lines.
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QJsonParseError error;
        const QJsonObject object =
            QJsonDocument::fromJson(run.out.trimmed().toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Every key is present even when the run fails.
        for (const char *key : {"output", "offset", "speed", "segments", "seconds"})
            QVERIFY2(object.contains(key), key);
        // The output file exists only when the exit code is 0.
        QCOMPARE(QFileInfo::exists(output), exitCode == 0);
        if (exitCode != 0)
            return;
        QCOMPARE(object.value("output").toString(), output);
        const double made = pair == "PAL" ? palSpeed : 1.0;
        // When --offset is given, exactly 2.0 is used. Otherwise the expected offset is 2 +
        // translationDelay − made·filmDelay; for instance, delays of 0.05 and 0.02 at speed 0.96
        // give 2 + 0.05 − 0.0192 = 2.0308.
        const double offset =
            arguments.contains("--offset") ? 2.0 : 2.0 + translationDelay - made * filmDelay;
        QVERIFY2(std::abs(object.value("offset").toDouble() - offset) < 0.001,
                 qPrintable(QStringLiteral("%1 instead of %2")
                                .arg(object.value("offset").toDouble(), 0, 'f', 4)
                                .arg(offset, 0, 'f', 4)));
        QCOMPARE(object.value("speed").toDouble(), speed);
        // A pair that lines up throughout is saved as one segment.
        QCOMPARE(object.value("segments").toInt(), 1);
        // The saved length must be within half a second of the 30 s the soundtracks were made
        // with.
        QVERIFY(std::abs(object.value("seconds").toDouble() - 30.0) < 0.5);
        const auto tracks = DecodedSound::tracks(output);
        // Four tracks are written. The checks cover the second, titled "Film + translation", and
        // the third, the translation's, whose language is read.
        QCOMPARE(tracks.size(), 4);
        QCOMPARE(tracks[1].title, QStringLiteral("Film + translation"));
        // The translation's track is untagged and the viewer's locale (C) has no language:
        // "und" is written, and FFmpeg tells it as no language at all.
        QCOMPARE(tracks[2].language, arguments.contains("deu") ? QStringLiteral("deu") : QString());
    }

    void errorsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing film")
            << QStringList{"MISSING", "TRANSLATION", "OUT", "--offset", "0"}
            << "is not there any more";
        QTest::newRow("no such folder")
            << QStringList{"FILM", "TRANSLATION", "NOWHERE", "--offset", "0"} << "is not there";
        QTest::newRow("bad language")
            << QStringList{"FILM", "TRANSLATION", "OUT", "--language", "xx"} << "ISO 639-2";
    }
    void errorsExitWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        // The anchored patterns replace only whole placeholder arguments, so a path that merely
        // contains "OUT" or "FILM" is left alone.
        arguments.replaceInStrings(QRegularExpression("^FILM$"), film);
        arguments.replaceInStrings(QRegularExpression("^TRANSLATION$"), translation);
        arguments.replaceInStrings(QRegularExpression("^MISSING$"), media.missingPath());
        arguments.replaceInStrings(QRegularExpression("^OUT$"), folder.filePath("error.mkv"));
        arguments.replaceInStrings(QRegularExpression("^NOWHERE$"),
                                   folder.filePath("nowhere/error.mkv"));
        const CommandRun run = voxtandem(QStringList{"--save-together"} + arguments);
        // Bad input exits with 2, unlike the 1 of a run that finds no match.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("voxtandem: ") && run.err.contains(said), qPrintable(run.err));
        // A refused run leaves no output file behind.
        QVERIFY(!QFileInfo::exists(folder.filePath("error.mkv")));
    }

    void isInTheHelp()
    {
        const CommandRun run = voxtandem({"--help"});
        QCOMPARE(run.exitCode, 0);
        for (const char *option :
             {"--save-together FILM TRANSLATION OUTPUT.mkv", "--offset", "--speed", "--film-volume",
              "--translation-volume", "--language"})
            QVERIFY2(run.out.contains(QLatin1String(option)), option);
    }

private:
    static CommandRun voxtandem(const QStringList &arguments)
    {
        // The program runs with the C locale and an empty LANGUAGE, the basis for the "und"
        // language expected in savesAndExits, and with 120000 as the run's limit.
        return runWithoutDisplay(QStringLiteral(VOXTANDEM_BINARY), arguments, 120000,
                                 {QStringLiteral("LC_ALL=C"), QStringLiteral("LANGUAGE=")});
    }

    QTemporaryDir folder;
    TestMedia media;
    QString film;
    QString translation;
    QString pal;
    double palSpeed = 1.0;
    QString other;
    double translationDelay = 0.0;
    double filmDelay = 0.0;
};

// The test needs no display, so it runs under a QCoreApplication.
QTEST_GUILESS_MAIN(SaveTogetherCommandTest)
#include "tst_savetogethercommand.moc"
