// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe/MediaProbe.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Needed so that FileKind can serve as a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(probe::FileKind)

using probe::FileKind;
using probe::StreamFacts;

// A film or a sound only, from what the file holds: the decision on stream lists, then
// files made with ffmpeg whose names say the opposite of what they hold.
class MediaProbeTest : public QObject {
    Q_OBJECT
private slots:
    // A real video stream makes a Film wherever it stands and whether or not a cover is present. A
    // cover alone does not count as picture. Sound without real video is Sound. Anything else, the
    // empty list included, is Unplayable.
    void decides_data()
    {
        QTest::addColumn<std::vector<StreamFacts>>("streams");
        QTest::addColumn<FileKind>("kind");
        // The second field is true only for the cover picture.
        const StreamFacts video{StreamFacts::Type::Video, false};
        const StreamFacts cover{StreamFacts::Type::Video, true};
        const StreamFacts audio{StreamFacts::Type::Audio, false};
        const StreamFacts other{StreamFacts::Type::Other, false};
        using V = std::vector<StreamFacts>;
        QTest::newRow("picture and sound") << V{video, audio} << FileKind::Film;
        QTest::newRow("sound first, then the picture") << V{audio, video} << FileKind::Film;
        QTest::newRow("a silent film") << V{video} << FileKind::Film;
        QTest::newRow("sound only") << V{audio} << FileKind::Sound;
        QTest::newRow("sound with its cover") << V{cover, audio} << FileKind::Sound;
        QTest::newRow("a film with a cover as well") << V{cover, video, audio} << FileKind::Film;
        QTest::newRow("subtitles and data only") << V{other, other} << FileKind::Unplayable;
        QTest::newRow("a cover alone") << V{cover} << FileKind::Unplayable;
        QTest::newRow("no streams") << V{} << FileKind::Unplayable;
    }

    void decides()
    {
        QFETCH(std::vector<StreamFacts>, streams);
        QFETCH(FileKind, kind);
        QCOMPARE(probe::decideKind(streams), kind);
    }

    // Every made file is written into this temporary folder, which is removed with the test
    // object.
    void initTestCase() { QVERIFY(folder.isValid()); }

    void probesFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("ffmpeg");
        QTest::addColumn<FileKind>("kind");
        // ffmpeg's arguments, written as on a command line.
        const auto args = [](const char *line) {
            return QString::fromLatin1(line).split(QLatin1Char(' '));
        };
        const QStringList picture = args("-f lavfi -i testsrc=size=160x120:rate=25:duration=1");
        const QStringList tone = args("-f lavfi -i sine=frequency=440:duration=1");
        // One still picture beside the sound, marked as the file's cover.
        const QStringList cover = args("-f lavfi -i color=c=red:size=64x64:duration=0.04 -map 0 "
                                       "-map 1 -c:v mjpeg -disposition:v attached_pic");
        // Names contradict content: "-f matroska" forces the container whatever the .mp3 name
        // says, so the probe must judge by what the file holds.
        QTest::newRow("an MPEG-4 film named .mp3")
            << "film.mp3" << picture + tone + args("-c:v mpeg4 -c:a mp2 -f matroska")
            << FileKind::Film;
        QTest::newRow("an MPEG program stream film")
            << "film.mpg" << picture + tone + args("-c:v mpeg2video -c:a mp2") << FileKind::Film;
        QTest::newRow("a silent AVI film")
            << "silent.avi" << picture + args("-c:v mpeg4") << FileKind::Film;
        QTest::newRow("an MP3 named .mkv")
            << "dub.mkv" << tone + args("-c:a libmp3lame -f mp3") << FileKind::Sound;
        QTest::newRow("an MP3 with its cover art")
            << "cover.mp3" << tone + cover + args("-c:a libmp3lame -id3v2_version 3")
            << FileKind::Sound;
        QTest::newRow("an AAC sound with its cover art")
            << "cover.m4a" << tone + cover + args("-c:a aac") << FileKind::Sound;
        // Without codec arguments, ffmpeg chooses the WAV format from the file name.
        QTest::newRow("a WAV") << "voice.wav" << tone << FileKind::Sound;
    }

    void probesFiles()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, ffmpeg);
        QFETCH(FileKind, kind);
        // Skips on a developer's machine, but fails where CI is "true", so a build server cannot
        // pass quietly without ffmpeg.
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QFAIL("ffmpeg is missing");
            QSKIP("ffmpeg is missing");
        }
        const QString path = folder.filePath(name);
        QProcess process;
        // "-y" overwrites files left by earlier rows, "-nostdin" stops ffmpeg from waiting on
        // input, and the output path comes last.
        process.start(QStringLiteral("ffmpeg"),
                      QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"} + ffmpeg +
                          QStringList{path});
        QVERIFY(process.waitForFinished(60000));
        // ffmpeg's error output becomes the failure message.
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        QCOMPARE(probe::probeFile(path.toStdString()), kind);
    }

    void notMediaIsUnplayable_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("zero bytes") << QByteArray();
        QTest::newRow("text") << QByteArray("This is not a film.\n").repeated(50);
        QByteArray noise(6000, '\0');
        // A fixed seed gives the same noise in each run, so a failure can be repeated.
        QRandomGenerator generator(7);
        for (char &byte : noise)
            byte = char(generator.bounded(256));
        QTest::newRow("random bytes") << noise;
    }

    void notMediaIsUnplayable()
    {
        QFETCH(QByteArray, content);
        // A .mpg name with a space, on content that is not media.
        const QString path = folder.filePath(QStringLiteral("not media.mpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        QCOMPARE(probe::probeFile(path.toStdString()), FileKind::Unplayable);
        // A file that does not exist must be Unplayable as well.
        QCOMPARE(
            probe::probeFile(folder.filePath(QStringLiteral("nothing here.mkv")).toStdString()),
            FileKind::Unplayable);
    }

private:
    QTemporaryDir folder;
};

QTEST_GUILESS_MAIN(MediaProbeTest)
#include "tst_mediaprobe.moc"
