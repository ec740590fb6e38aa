// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FindOffsetDialog.h"
#include "app/Form1.h"
#include "app/OffsetMapStrip.h"
#include "app/PositionText.h"
#include "recent/RecentPairsStore.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/fake/FakePlayer.h"
#include "tests/support/session/Requirement.h"
#include "tests/support/soundtrack/SoundtrackMaker.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>

// "Find from the sound ..." in the main window: the real window and dialog searching real
// files, with scripted players so that every placement shows in their log.
class FindOffsetDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Builds every track once, "a" and "b" at 40 s and then "c" at 90 s, in a temporary folder
    // that lasts the whole run.
    void initTestCase()
    {
        for (const char *tool : {"ffmpeg", "espeak-ng"})
            VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                              "ffmpeg or espeak-ng is missing");
        QVERIFY(folder.isValid());
        SoundtrackMaker maker(folder.path());
        SoundtrackMaker::Recipe recipe;
        recipe.seconds = 40.0;
        QVERIFY2(maker.make("a", recipe), qPrintable(maker.lastError()));
        // Seed 9 makes "b", whose dub becomes "other", the track expected to give no match.
        recipe.seed = 9;
        QVERIFY2(maker.make("b", recipe), qPrintable(maker.lastError()));
        filmPath = maker.film(maker.wavPath("a", "film"), "film");
        // Places the dub of "a" at an offset of 3 s and speed 1, which is what the same-speed row
        // expects to find.
        translationPath = maker.translation(maker.wavPath("a", "dub"), "translation",
                                            SoundtrackMaker::Format::Mp3Cbr, 3.0, 1.0);
        // Places the voice-over at −2 s and speed 24/25 = 0.96; the message is then expected to
        // say it runs 4.17 % faster, since 25/24 = 1.0417.
        palPath = maker.translation(maker.wavPath("a", "voiceover"), "pal",
                                    SoundtrackMaker::Format::Mp3Vbr, -2.0, 24.0 / 25.0);
        // The speed the maker actually produced for 0.96, which the found speed is compared with.
        palSpeed = SoundtrackMaker::realizedSpeed(24.0 / 25.0);
        // This track is only 30 ms from the film, for the small-offset test.
        nearPath = maker.translation(maker.wavPath("a", "dub"), "near",
                                     SoundtrackMaker::Format::Mp3Cbr, 0.03, 1.0);
        otherPath = maker.translation(maker.wavPath("b", "dub"), "other",
                                      SoundtrackMaker::Format::Mp3Cbr, 3.0, 1.0);
        QVERIFY2(!filmPath.isEmpty() && !translationPath.isEmpty() && !otherPath.isEmpty() &&
                     !nearPath.isEmpty(),
                 qPrintable(maker.lastError()));

        // A dub made for a cut without the film's 40–55 s, starting 3 s later.
        recipe.seconds = 90.0;
        recipe.seed = 5;
        QVERIFY2(maker.make("c", recipe), qPrintable(maker.lastError()));
        cutFilmPath = maker.film(maker.wavPath("c", "film"), "cutfilm");
        const QString cutWav = folder.filePath(QStringLiteral("c-dub-cut.wav"));
        // atrim keeps 0–40 s and everything from 55 s on; asetpts restarts the second piece's
        // timestamps at zero so that concat joins it straight after the first, giving a 75 s dub
        // whose later part is expected at 3 − 15 = −12 s.
        QVERIFY2(maker.ffmpeg({"-i", maker.wavPath("c", "dub"), "-filter_complex",
                               "[0]atrim=0:40[a];[0]atrim=55,asetpts=PTS-STARTPTS[b];"
                               "[a][b]concat=n=2:v=0:a=1",
                               cutWav}),
                 qPrintable(maker.lastError()));
        cutPath = maker.translation(cutWav, "cut", SoundtrackMaker::Format::Mp3Cbr, 3.0, 1.0);
        QVERIFY2(!cutFilmPath.isEmpty() && !cutPath.isEmpty(), qPrintable(maker.lastError()));

        // A dub of the same film's first 45 s only, starting 3 s later.
        const QString partWav = folder.filePath(QStringLiteral("c-dub-part.wav"));
        // Keeps the first 45 s only, so the translation covers 0:00:00–0:00:45.
        QVERIFY2(maker.ffmpeg({"-i", maker.wavPath("c", "dub"), "-af", "atrim=0:45", partWav}),
                 qPrintable(maker.lastError()));
        partPath = maker.translation(partWav, "part", SoundtrackMaker::Format::Mp3Cbr, 3.0, 1.0);
        QVERIFY2(!partPath.isEmpty(), qPrintable(maker.lastError()));
    }

    void init()
    {
        log.clear();
        const PlayerMaker makePlayer = [this](MediaKind kind, QWidget *parent) {
            const bool isMovie = kind == MediaKind::Video;
            auto *player = new FakePlayer(
                isMovie ? QStringLiteral("movie") : QStringLiteral("translation"), &log, parent);
            (isMovie ? movie : translation) = player;
            return player;
        };
        // Keeps the last dialog made, which open() loads with answers.
        const OpenFileDialogMaker makeDialog = [this](QWidget *) {
            auto scripted = std::make_unique<ScriptedFileDialog>();
            dialog = scripted.get();
            return scripted;
        };
        // The Recent list in a settings file of the test's own, read back as stored.
        auto store = std::make_unique<RecentPairsStore>(std::make_unique<QSettings>(
            folder.filePath(QStringLiteral("recent-%1.conf").arg(++windows)),
            QSettings::IniFormat));
        // Kept for reading only; the unique_ptr is moved into the window on the next line.
        recent = store.get();
        form = std::make_unique<Form1>(makePlayer, makeDialog, std::move(store));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The film stands at 10 s when a result is used, so the translation is expected at speed ×
        // 10 + offset.
        movie->position = 10.0;
        movie->duration = 40.0;
        translation->position = 0.0;
        translation->duration = 43.0;
    }

    void cleanup() { form.reset(); }

    // The action stays disabled with only the film open and becomes enabled once the translation
    // opens too.
    void availableOnceBothFilesAreOpen()
    {
        QAction *find = action("mnuFindOffset");
        QCOMPARE(find->text(), QStringLiteral("&Find from the sound ..."));
        QVERIFY(!find->isEnabled());
        // An empty name skips that side's Browse click.
        open(filmPath, QString());
        QVERIFY(!find->isEnabled());
        open(QString(), translationPath);
        QVERIFY(find->isEnabled());
    }

    void foundOffsetIsUsed_data()
    {
        QTest::addColumn<bool>("pal");
        QTest::newRow("same speed") << false;
        QTest::newRow("PAL speed-up") << true;
    }
    void foundOffsetIsUsed()
    {
        QFETCH(bool, pal);
        const double speed = pal ? palSpeed : 1.0;
        // These are the offsets the tracks were made with in initTestCase.
        const double expected = pal ? -2.0 : 3.0;
        open(filmPath, pal ? palPath : translationPath);
        FindOffsetDialog *found = startFinding();
        // Cleared once the dialog is up, so the getPosition checked below was logged during the
        // search.
        log.clear();
        QVERIFY(waitForResult(found));
        // The display went on ticking while the search ran.
        QVERIFY(log.contains(QStringLiteral("movie.getPosition")));
        auto *useIt = found->findChild<QPushButton *>("btnUseIt");
        QVERIFY(useIt->isVisible());
        const QString message = found->findChild<QLabel *>("findMessage")->text();
        QVERIFY2(message.contains(QStringLiteral("Offset: ")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Confidence: ")), qPrintable(message));
        // The speed and the speed-up are named only for the PAL track.
        QCOMPARE(message.contains(QStringLiteral("Speed: 0.9599")), pal);
        QCOMPARE(message.contains(QStringLiteral("runs 4.17 % faster")), pal);
        const double offset = found->result().offset;
        QVERIFY2(std::abs(offset - expected) < 0.05, qPrintable(QString::number(offset)));
        // The speed must be within 1e-4 relative of what was made, that is |found / made − 1| <
        // 0.0001.
        QVERIFY(std::abs(found->result().speed / speed - 1.0) < 1e-4);
        const double foundSpeed = found->result().speed;

        log.clear();
        QTest::mouseClick(useIt, Qt::LeftButton);
        QTRY_VERIFY(!form->findOffsetDialog());
        // The found offset becomes the remembered differential, and Label4 shows it through
        // positionText.
        QCOMPARE(form->rememberedDifferential(), offset);
        QCOMPARE(label("Label4")->text(),
                 QStringLiteral("Remembered differential: ") + positionText(offset));
        QVERIFY(action("mnuRememberON")->isChecked());
        QVERIFY(!action("mnuRememberOFF")->isChecked());
        // setSpeed is logged only when the found speed differs from 1, which happens only in the
        // PAL row.
        QCOMPARE(form->playbackState().translationSpeed(), foundSpeed);
        QCOMPARE(log.contains(QStringLiteral("translation.setSpeed(%1)").arg(foundSpeed)), pal);
        // At the same speed this is 1 × 10 + 3 = 13 s; for PAL it is about 0.96 × 10 − 2 = 7.6 s.
        QVERIFY2(log.contains(
                     QStringLiteral("translation.setPosition(%1)").arg(foundSpeed * 10.0 + offset)),
                 qPrintable(log.join(' ')));
        // The pair goes to the Recent list with what was found, as Remember would write it.
        const QList<RecentPair> stored = recent->pairs();
        QVERIFY(!stored.isEmpty());
        // The stored map is the plain one-offset map built from the offset and speed.
        QCOMPARE(stored.first().map, OffsetMap(offset, foundSpeed));

        // Differential = 0 takes the speed back to the translation's own.
        log.clear();
        action("mnuRememberDiffAs0")->trigger();
        QCOMPARE(form->playbackState().translationSpeed(), 1.0);
        // setSpeed(1) is logged only when a PAL speed was in force to undo.
        QCOMPARE(log.contains(QStringLiteral("translation.setSpeed(1)")), pal);
    }

    // A translation made from the same release, a few ms from the film, used while both
    // stand at their start (the film's first sound stamped 26 ms in): the translation goes
    // to the film's position plus what was found and stays there through Play.
    void aSmallOffsetFoundAtTheStartIsKept()
    {
        // The film stands 26 ms in, replacing init's 10 s.
        movie->position = 0.0257;
        open(filmPath, nearPath);
        FindOffsetDialog *found = startFinding();
        QVERIFY(waitForResult(found));
        const double offset = found->result().offset;
        QVERIFY2(std::abs(offset) < 0.05, qPrintable(QString::number(offset)));
        // Clears only the translation player's own calls, leaving the shared log as it is.
        translation->clearLog();
        QTest::mouseClick(found->findChild<QPushButton *>("btnUseIt"), Qt::LeftButton);
        QTRY_VERIFY(!form->findOffsetDialog());
        // At speed 1 the expected place is simply the film position plus the offset.
        const QString placed = QStringLiteral("setPosition(%1)").arg(0.0257 + offset);
        QCOMPARE(translation->calls().filter(QStringLiteral("setPosition")), QStringList{placed});
        // The 700 ms lets the window's timers run before Play, and neither they nor Play may add a
        // second setPosition.
        QTest::qWait(700);
        QTest::mouseClick(form->findChild<QPushButton *>("btnPlay"), Qt::LeftButton);
        QCOMPARE(translation->calls().filter(QStringLiteral("setPosition")), QStringList{placed});
    }

    // A translation made for another cut: the map as a picture and a list, and "Use it"
    // takes it whole, into the rules and the Recent list.
    void aMapWithCutsIsShownAndTakenWhole()
    {
        open(cutFilmPath, cutPath);
        FindOffsetDialog *found = startFinding();
        QVERIFY(waitForResult(found));
        const OffsetMap map = found->result().map;
        QString stretches;
        // The stretches are gathered into one string for the failure messages below.
        for (const OffsetSegment &s : map.segments())
            stretches +=
                QStringLiteral("[%1, %2) %3; ").arg(s.filmStart).arg(s.filmEnd).arg(s.offset);
        QVERIFY2(map.segments().size() == 2, qPrintable(stretches));
        QVERIFY2(std::abs(map.segments()[0].offset - 3.0) < 0.05, qPrintable(stretches));
        // The second offset is −12 = 3 − 15 s, because the dub lost the film's 40–55 s.
        QVERIFY2(std::abs(map.segments()[1].offset + 12.0) < 0.05, qPrintable(stretches));
        // Where the cut falls in a quiet stretch is the finder's business; here the 15 s.
        QVERIFY2(std::abs(map.segments()[1].filmStart - map.segments()[0].filmEnd - 15.0) < 0.5,
                 qPrintable(stretches));

        QTRY_VERIFY(found->findChild<QWidget *>("offsetMapStrip")->isVisible());
        // Expects three lines: the first stretch, the gap, and the second stretch.
        const QStringList lines =
            found->findChild<QLabel *>("findMapList")->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("0:00:00 – 0:00:")),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).endsWith(QStringLiteral("not in the translation")),
                 qPrintable(lines.at(1)));
        // "offset -1" matches the start of an offset such as −12.
        QVERIFY2(lines.at(2).contains(QStringLiteral("offset -1")), qPrintable(lines.at(2)));
        const QString message = found->findChild<QLabel *>("findMessage")->text();
        QVERIFY2(message.contains(QStringLiteral("another cut")), qPrintable(message));

        log.clear();
        QTest::mouseClick(found->findChild<QPushButton *>("btnUseIt"), Qt::LeftButton);
        QTRY_VERIFY(!form->findOffsetDialog());
        QCOMPARE(form->playbackState().offsetMap, map);
        // The film stands at 10 s, in the first stretch.
        QCOMPARE(form->rememberedDifferential(), map.segments()[0].offset);
        // The film at 10 s falls in the first stretch, so that stretch's offset places the
        // translation.
        QVERIFY2(log.contains(QStringLiteral("translation.setPosition(%1)")
                                  .arg(map.speed() * 10.0 + map.segments()[0].offset)),
                 qPrintable(log.join(' ')));
        // value(0) gives a default pair on an empty list instead of indexing past its end.
        QCOMPARE(recent->pairs().value(0).map, map);
    }

    // A dub that ends halfway through the film: found, the film time it covers said in words
    // and shown on the strip, where the film past its end is left plain; "Use it" takes the
    // one offset as for a whole dub.
    void aTranslationThatEndsEarlyIsShownWhereItEnds()
    {
        open(cutFilmPath, partPath);
        FindOffsetDialog *found = startFinding();
        QVERIFY(waitForResult(found));
        const finder::FindResult result = found->result();
        QVERIFY(result.found());
        QVERIFY2(std::abs(result.offset - 3.0) < 0.05, qPrintable(QString::number(result.offset)));
        QVERIFY(result.map.isSingle());
        const QString message = found->findChild<QLabel *>("findMessage")->text();
        QVERIFY2(message.contains(QStringLiteral("The translation covers 0:00:00–0:00:45 of the "
                                                 "film")),
                 qPrintable(message));

        auto *strip = found->findChild<OffsetMapStrip *>("offsetMapStrip");
        QVERIFY(strip);
        QTRY_VERIFY(strip->isVisible());
        const QImage picture = strip->grab().toImage();
        // Samples the strip's picture at the left edge of the span for one film time, halfway
        // down.
        auto colourAt = [&](double film) {
            const QRectF span = strip->filmSpan(film, film);
            return picture.pixelColor(qRound(span.left()), qRound(span.center().y()));
        };
        // 70 s is past the dub's 45 s end, so it is left in the window's background colour.
        QCOMPARE(colourAt(70.0), strip->palette().color(QPalette::Window));
        // 20 s is covered, so something other than the background is painted there.
        QVERIFY(colourAt(20.0) != strip->palette().color(QPalette::Window));

        QTest::mouseClick(found->findChild<QPushButton *>("btnUseIt"), Qt::LeftButton);
        QTRY_VERIFY(!form->findOffsetDialog());
        QCOMPARE(form->playbackState().offsetMap, result.map);
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<bool>("waitForResult");
        QTest::newRow("while searching") << false;
        QTest::newRow("after the result") << true;
    }
    void cancelChangesNothing()
    {
        // The data column's name hides the member function waitForResult, hence the this-> below.
        QFETCH(bool, waitForResult);
        open(filmPath, translationPath);
        FindOffsetDialog *found = startFinding();
        if (waitForResult)
            QVERIFY(this->waitForResult(found));
        else
            QVERIFY(found->searching());
        // Cleared before Cancel, so expectNothingChanged sees only what followed the click.
        log.clear();
        QTest::mouseClick(found->findChild<QPushButton *>("btnFindCancel"), Qt::LeftButton);
        QTRY_VERIFY(!form->findOffsetDialog());
        expectNothingChanged();
    }

    void noMatchIsSaidAndTouchesNothing()
    {
        open(filmPath, otherPath);
        FindOffsetDialog *found = startFinding();
        QVERIFY(waitForResult(found));
        QCOMPARE(found->findChild<QLabel *>("findMessage")->text(),
                 QStringLiteral("No match: the two tracks share no sound that lines up."));
        // With no match there is nothing to use, and the Cancel button is relabelled Close.
        QVERIFY(!found->findChild<QPushButton *>("btnUseIt")->isVisible());
        auto *close = found->findChild<QPushButton *>("btnFindCancel");
        QCOMPARE(close->text(), QStringLiteral("Close"));
        log.clear();
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!form->findOffsetDialog());
        expectNothingChanged();
    }

private:
    // Each name is queued as the scripted dialog's answer before its Browse button is clicked; an
    // empty name skips that side.
    void open(const QString &film, const QString &translationFile)
    {
        if (!film.isEmpty()) {
            dialog->answers.push_back(film);
            QTest::mouseClick(form->findChild<QPushButton *>("Browse1"), Qt::LeftButton);
        }
        if (!translationFile.isEmpty()) {
            dialog->answers.push_back(translationFile);
            QTest::mouseClick(form->findChild<QPushButton *>("Browse2"), Qt::LeftButton);
        }
    }

    // Returns nullptr when the action opened no dialog or the dialog never showed, and
    // waitForResult then returns false.
    FindOffsetDialog *startFinding()
    {
        action("mnuFindOffset")->trigger();
        FindOffsetDialog *found = form->findOffsetDialog();
        return found && QTest::qWaitForWindowExposed(found) ? found : nullptr;
    }

    bool waitForResult(FindOffsetDialog *found)
    {
        if (!found)
            return false;
        // The result is shown from the event loop once the search has ended.
        return QTest::qWaitFor(
            [&] {
                // Waits up to 60 000 ms; only the progress bar being hidden, not searching()
                // alone, marks the result as shown.
                return !found->searching() &&
                       !found->findChild<QProgressBar *>("findProgress")->isVisible();
            },
            60000);
    }

    // Expects Remember to be OFF, a zero differential, and no setPosition since the log was last
    // cleared.
    void expectNothingChanged()
    {
        QCOMPARE(form->rememberedDifferential(), 0.0);
        QVERIFY(!action("mnuRememberON")->isChecked());
        QVERIFY(action("mnuRememberOFF")->isChecked());
        QVERIFY2(!log.join(' ').contains(QStringLiteral("setPosition")), qPrintable(log.join(' ')));
    }

    // Looks the action up by object name and returns nullptr if the window has no such action.
    QAction *action(const char *name) { return form->findChild<QAction *>(name); }
    QLabel *label(const char *name) { return form->findChild<QLabel *>(name); }

    QTemporaryDir folder;
    QString filmPath;
    QString translationPath;
    QString otherPath;
    QString nearPath;
    QString palPath;
    QString cutFilmPath;
    QString cutPath;
    QString partPath;
    // Stays 1.0 until initTestCase stores the realised PAL speed.
    double palSpeed = 1.0;
    QStringList log;
    FakePlayer *movie = nullptr;
    FakePlayer *translation = nullptr;
    ScriptedFileDialog *dialog = nullptr;
    RecentPairsStore *recent = nullptr; // owned by the window
    // Counts the windows made, so each one is given a new settings file, recent-1.conf,
    // recent-2.conf and so on, and no test sees pairs stored by an earlier one.
    int windows = 0;
    std::unique_ptr<Form1> form;
};

// Uses its own main so LC_NUMERIC can be set back to "C" after QApplication has taken the locale
// from the environment.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    FindOffsetDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_findoffsetdialog.moc"
