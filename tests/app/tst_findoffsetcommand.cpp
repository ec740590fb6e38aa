// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"
#include "tests/support/soundtrack/SoundtrackMaker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// `voxtandem --find-offset` as a user runs it: the real program, without a display.
class FindOffsetCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        for (const char *tool : {"ffmpeg", "espeak-ng"})
            VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                              "ffmpeg or espeak-ng is missing");
        QVERIFY(folder.isValid());
        SoundtrackMaker maker(folder.path());
        SoundtrackMaker::Recipe recipe;
        recipe.seconds = 30.0;
        QVERIFY2(maker.make("a", recipe), qPrintable(maker.lastError()));
        recipe.seed = 7;
        QVERIFY2(maker.make("b", recipe), qPrintable(maker.lastError()));
        film = maker.film(maker.wavPath("a", "film"), "film");
        translation = maker.translation(maker.wavPath("a", "voiceover"), "translation",
                                        SoundtrackMaker::Format::Mp3Cbr, 2.0, 1.0);
        other = maker.translation(maker.wavPath("b", "voiceover"), "other",
                                  SoundtrackMaker::Format::Mp3Cbr, 2.0, 1.0);
        QVERIFY2(!film.isEmpty() && !translation.isEmpty() && !other.isEmpty(),
                 qPrintable(maker.lastError()));
    }

    void printsOneLineAndExitCode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        const QString number = QStringLiteral("-?[0-9]+\\.[0-9]+");
        QTest::newRow("found")
            << QStringList{"--find-offset", "FILM", "TRANSLATION"} << 0
            << QStringLiteral("^offset %1 s, speed %1, confidence %1$").arg(number);
        QTest::newRow("no match") << QStringList{"--find-offset", "FILM", "OTHER"} << 1
                                  << QStringLiteral("^no match$");
        QTest::newRow("found, JSON")
            << QStringList{"--find-offset", "FILM", "TRANSLATION", "--json"} << 0
            << QStringLiteral("^\\{.*\\}$");
        QTest::newRow("no match, JSON") << QStringList{"--json", "--find-offset", "FILM", "OTHER"}
                                        << 1 << QStringLiteral("^\\{.*\\}$");
    }
    void printsOneLineAndExitCode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        const Run run = voxtandem(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QVERIFY(run.out.endsWith('\n'));
        const QString printed = run.out.trimmed();
        QVERIFY2(!printed.contains('\n'), qPrintable(printed));
        QVERIFY2(QRegularExpression(line).match(printed).hasMatch(), qPrintable(printed));
        if (!arguments.contains("--json"))
            return;
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(printed.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        for (const char *key : {"offset", "speed", "confidence"})
            QVERIFY2(object.value(key).isDouble(), key);
        QCOMPARE(object.value("match").toBool(), exitCode == 0);
        if (exitCode == 0) {
            QVERIFY(std::abs(object.value("offset").toDouble() - 2.0) < 0.05);
            QCOMPARE(object.value("speed").toDouble(), 1.0);
            QVERIFY(object.value("confidence").toDouble() > 0.5);
        }
    }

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
        const Run run = voxtandem(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.startsWith("voxtandem: "));
    }

private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Run voxtandem(QStringList arguments)
    {
        const QString silent = media.create(TestMedia::Kind::SilentFilm, 3.0);
        arguments.replaceInStrings(QRegularExpression("^FILM$"), film);
        arguments.replaceInStrings(QRegularExpression("^TRANSLATION$"), translation);
        arguments.replaceInStrings(QRegularExpression("^OTHER$"), other);
        arguments.replaceInStrings(QRegularExpression("^SILENT$"), silent);
        arguments.replaceInStrings(QRegularExpression("^MISSING$"), media.missingPath());
        QProcess process;
        // No display of any kind: the command must not need one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VOXTANDEM_BINARY), arguments);
        Run run;
        if (!process.waitForFinished(60000))
            return run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir folder;
    TestMedia media;
    QString film;
    QString translation;
    QString other;
};

QTEST_GUILESS_MAIN(FindOffsetCommandTest)
#include "tst_findoffsetcommand.moc"
