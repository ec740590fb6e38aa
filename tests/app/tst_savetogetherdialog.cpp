// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/LanguageCodes.h"
#include "app/SaveTogetherPlan.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/save/DecodedSound.h"
#include "tests/support/fake/FakePlayer.h"
#include "tests/support/session/Requirement.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <cmath>

// "Save film with translation ..." in the main window: the real window and dialog saving
// real files, with scripted players whose placement and volumes the window reads.
class SaveTogetherDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a film, a translation and the output the plan offers: the film's folder, the
    // film's name without its last suffix, " + ", the translation's name without its last suffix,
    // and ".mkv". The second row shows that only the part after the last dot is dropped.
    void decidesAsTheWindowPlays_data()
    {
        QTest::addColumn<QString>("film");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("offered");
        QTest::newRow("film and track") << "/films/Night.avi"
                                        << "/dl/Night rus.mp3"
                                        << "/films/Night + Night rus.mkv";
        QTest::newRow("dots in names") << "/f/The.Film.2001.mkv"
                                       << "/t/dub.v2.mp3"
                                       << "/f/The.Film.2001 + dub.v2.mkv";
    }
    // With Differential On, windowPlacement returns the state's offset map whole, cuts included.
    // With Off, the speed is kept but the offset is zero: 2.5 at 0.96 becomes 0.0 at 0.96.
    void decidesAsTheWindowPlays()
    {
        QFETCH(QString, film);
        QFETCH(QString, translation);
        QFETCH(QString, offered);
        QCOMPARE(SaveTogetherPlan::suggestedOutput(film, translation), offered);

        PlaybackState state;
        state.offsetMap = OffsetMap(2.5, 0.96);
        QCOMPARE(SaveTogetherPlan::windowPlacement(state, DifferentialChoice::On),
                 OffsetMap(2.5, 0.96));
        QCOMPARE(SaveTogetherPlan::windowPlacement(state, DifferentialChoice::Off),
                 OffsetMap(0.0, 0.96));
        // A translation made for another cut is saved with its cuts.
        const OffsetMap cuts({{0.0, 100.0, 2.0}, {130.0, 300.0, -28.0}}, 0.96);
        state.offsetMap = cuts;
        QCOMPARE(SaveTogetherPlan::windowPlacement(state, DifferentialChoice::On), cuts);

        // The first two calls give no estimate. The 30 is what 10 × (1 − 0.25) / 0.25 comes to,
        // and a fraction of 1.0 leaves 0.
        QVERIFY(!SaveTogetherPlan::secondsLeft(0.5, 0.2));
        QVERIFY(!SaveTogetherPlan::secondsLeft(10.0, 0.001));
        QCOMPARE(SaveTogetherPlan::secondsLeft(10.0, 0.25), std::optional<int>(30));
        QCOMPARE(SaveTogetherPlan::secondsLeft(10.0, 1.0), std::optional<int>(0));
    }

    void initTestCase()
    {
        VOXTANDEM_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty(),
                          "ffmpeg is missing");
        // An organisation name is set before the first QSettings use. The saveTogether group is
        // removed so that the dialog starts with no language kept from an earlier run, which
        // savesWhatTheWindowPlays relies on.
        QCoreApplication::setOrganizationName(QStringLiteral("VoxtandemTest"));
        QStandardPaths::setTestModeEnabled(true);
        QSettings().remove(QStringLiteral("saveTogether"));
        QVERIFY(folder.isValid());
        // A bump every two seconds in the translation, a film with a quiet tone.
        QVERIFY(
            ffmpeg({"-f", "lavfi", "-i",
                    "aevalsrc=if(lt(abs(mod(t\\,2)-1)\\,0.001)\\,0.35+0.35*cos(PI*(mod(t\\,2)-1)/"
                    "0.001)\\,0):s=48000",
                    "-t", "20", path("translation.wav")}));
        // 20 s of test picture with a 200 Hz tone at volume 0.05, matching the 20 s durations init
        // gives both players.
        QVERIFY(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-f", "lavfi", "-i",
                        "sine=f=200:r=48000", "-af", "volume=0.05", "-t", "20", "-c:v", "libx264",
                        "-preset", "ultrafast", "-c:a", "aac", path("film.mkv")}));
        // Ten minutes of a larger picture at 25 fps, so a save of it is still running when
        // cancelLeavesNothing sees progress and cancels.
        QVERIFY(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-f", "lavfi", "-i",
                        "sine=f=200:r=48000", "-t", "600", "-c:v", "libx264", "-preset",
                        "ultrafast", "-c:a", "aac", path("long.mkv")}));
    }

    void init()
    {
        // The window makes its players through this maker. Each FakePlayer is kept as movie or
        // translation by its MediaKind, and all of them write to the one log.
        const PlayerMaker makePlayer = [this](MediaKind kind, QWidget *parent) {
            const bool isMovie = kind == MediaKind::Video;
            auto *player = new FakePlayer(
                isMovie ? QStringLiteral("movie") : QStringLiteral("translation"), &log, parent);
            (isMovie ? movie : translation) = player;
            return player;
        };
        // The form receives the ScriptedFileDialog and owns it, while dialog keeps a pointer
        // without ownership so that open() can queue answers.
        const OpenFileDialogMaker makeDialog = [this](QWidget *) {
            auto scripted = std::make_unique<ScriptedFileDialog>();
            dialog = scripted.get();
            return scripted;
        };
        form = std::make_unique<Form1>(makePlayer, makeDialog);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The durations are set through the pointers the maker stored, once the window is shown.
        movie->duration = 20.0;
        translation->duration = 20.0;
    }

    void cleanup()
    {
        // The form is destroyed first, so a save it started is cancelled before the pool is waited
        // on.
        form.reset();
        // A cancelled save ends on its own worker: let it take its file away.
        QThreadPool::globalInstance()->waitForDone();
    }

    void availableOnceBothFilesAreOpen()
    {
        // The entry sits in the mnuRemember menu and stays disabled until both sides are open. An
        // empty name makes open() skip that side.
        QAction *entry = action("mnuSaveTogether");
        QCOMPARE(entry->text(), QStringLiteral("&Save film with translation ..."));
        QVERIFY(form->findChild<QMenu *>("mnuRemember")->actions().contains(entry));
        QVERIFY(!entry->isEnabled());
        open(path("film.mkv"), QString());
        QVERIFY(!entry->isEnabled());
        open(QString(), path("translation.wav"));
        QVERIFY(entry->isEnabled());
    }

    void savesWhatTheWindowPlays()
    {
        open(path("film.mkv"), path("translation.wav"));
        // Remember with the translation 0.25 s ahead, then Differential ON.
        movie->position = 5.0;
        translation->position = 5.25;
        QTest::mouseClick(form->findChild<QPushButton *>("btnRemember"), Qt::LeftButton);
        action("mnuRememberON")->trigger();
        // The volume is changed after Remember, so the mix takes the player's volume as it is when
        // the save starts.
        translation->volume = 50.0;

        SaveTogetherDialog *save = startDialog();
        QCOMPARE(QDir::fromNativeSeparators(save->findChild<QLineEdit *>("saveOutput")->text()),
                 path("film + translation.mkv"));
        // Nothing kept from before, no track's own: the viewer's language, by name.
        const QString viewers = matroskaLanguageCode(viewerLocale().language());
        QCOMPARE(save->findChild<QComboBox *>("saveLanguage")->currentText(),
                 languageChoiceLabel(viewers.isEmpty() ? QStringLiteral("und") : viewers));
        QVERIFY(save->findChild<QLabel *>("saveTracks"));
        save->findChild<QComboBox *>("saveLanguage")->setCurrentText(QStringLiteral("deu"));
        // The log is cleared so that movie.getPosition can only be found from reads made while the
        // save ran.
        log.clear();
        QVERIFY(finishSave(save));
        QVERIFY2(save->result().done(), save->result().error.c_str());
        QVERIFY(save->findChild<QLabel *>("saveMessage")->text().startsWith("Saved: "));
        // The window went on meanwhile: the display kept reading both players.
        QVERIFY(log.contains(QStringLiteral("movie.getPosition")));
        QVERIFY(form->isVisible());

        const QString saved = path("film + translation.mkv");
        const auto tracks = DecodedSound::tracks(saved);
        // Track 1 carries the chosen language, and audio track 1 is decoded for the bumps below.
        QCOMPARE(tracks.size(), 4);
        QCOMPARE(tracks[1].language, QStringLiteral("deu"));
        // Heard in the translation at 1, 3, 5 ... s: on the film 0.25 s sooner.
        const auto bumps = DecodedSound::bumps(DecodedSound::decode(saved, 1));
        // In 20 s the bumps fall at 0.75, 2.75 … 18.75, ten in all. At least nine must be found,
        // and each must lie within 1 ms of 0.75 + 2i.
        QVERIFY(bumps.size() >= 9);
        for (std::size_t i = 0; i < bumps.size(); ++i) {
            const double expected = 0.75 + 2.0 * static_cast<double>(i);
            QVERIFY2(std::fabs(bumps[i] - expected) < 0.001, qPrintable(QString::number(bumps[i])));
        }
        // The mix has the translation at the volume its player has: 50 is an eighth.
        const DecodedSound::Sound mix = DecodedSound::decode(saved, 0);
        float peak = 0.0f;
        for (float v : mix.samples)
            peak = std::max(peak, std::fabs(v));
        // A bump peaks at 0.35 + 0.35 = 0.7, and an eighth of that is about 0.0875. The window
        // from 0.07 to 0.16 allows for the film's quiet tone added on top.
        QVERIFY2(peak > 0.07f && peak < 0.16f, qPrintable(QString::number(peak)));

        // After a finished save, Cancel closes the dialog, and the form then returns no dialog.
        QTest::mouseClick(save->findChild<QPushButton *>("btnSaveCancel"), Qt::LeftButton);
        QTRY_VERIFY(!form->saveTogetherDialog());
        // The language is kept for the next time.
        SaveTogetherDialog *again = startDialog();
        QCOMPARE(again->findChild<QComboBox *>("saveLanguage")->currentText(),
                 QStringLiteral("German (Deutsch) — deu"));
        // A file that is there already is replaced only when asked twice.
        QPushButton *button = again->findChild<QPushButton *>("btnSave");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!again->saving());
        QCOMPARE(button->text(), QStringLiteral("&Replace"));
    }

    void problemsAreSaidInTheWindow_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("said");
        // The first row names a folder that does not exist; the second gives a name in place of a
        // three-letter code.
        QTest::newRow("no such folder") << path("nowhere/out.mkv") << "und"
                                        << "is not there";
        QTest::newRow("not a language") << path("out.mkv") << "German"
                                        << "ISO 639-2";
    }
    void problemsAreSaidInTheWindow()
    {
        QFETCH(QString, output);
        QFETCH(QString, language);
        QFETCH(QString, said);
        open(path("film.mkv"), path("translation.wav"));
        SaveTogetherDialog *save = startDialog();
        save->findChild<QLineEdit *>("saveOutput")->setText(output);
        save->findChild<QComboBox *>("saveLanguage")->setCurrentText(language);
        // The message may come back from the save itself, so it is waited on for up to 30 s.
        // Afterwards no file may be left at the output and the menu entry must still be usable.
        QTest::mouseClick(save->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        QLabel *message = save->findChild<QLabel *>("saveMessage");
        QTRY_VERIFY2_WITH_TIMEOUT(message->text().contains(said), qPrintable(message->text()),
                                  30000);
        QVERIFY(!save->saving());
        QVERIFY(!QFileInfo::exists(output));
        QVERIFY(form->isVisible());
        QVERIFY(action("mnuSaveTogether")->isEnabled());
    }

    // A film track the saved file cannot carry is named when the save ends, not lost unsaid.
    void leftOutTracksAreTold()
    {
        // A single 64×64 frame, to serve as the cover picture.
        QVERIFY(ffmpeg(
            {"-f", "lavfi", "-i", "testsrc=size=64x64", "-frames:v", "1", path("cover.png")}));
        // Video from input 0, the tone from input 1 and the picture from input 2 as a second video
        // stream marked attached_pic, 4 s long.
        QVERIFY(ffmpeg({"-f",
                        "lavfi",
                        "-i",
                        "testsrc=size=160x120:rate=10",
                        "-f",
                        "lavfi",
                        "-i",
                        "sine=f=200:r=48000",
                        "-i",
                        path("cover.png"),
                        "-map",
                        "0:v",
                        "-map",
                        "1:a",
                        "-map",
                        "2:v",
                        "-t",
                        "4",
                        "-c:v:0",
                        "libx264",
                        "-preset",
                        "ultrafast",
                        "-c:v:1",
                        "png",
                        "-disposition:v:1",
                        "attached_pic",
                        "-c:a",
                        "aac",
                        path("covered.mp4")}));
        open(path("covered.mp4"), path("translation.wav"));
        SaveTogetherDialog *save = startDialog();
        save->findChild<QLineEdit *>("saveOutput")->setText(path("covered.mkv"));
        QVERIFY(finishSave(save));
        QVERIFY2(save->result().done(), save->result().error.c_str());
        const QStringList lines =
            save->findChild<QLabel *>("saveMessage")->text().split(QLatin1Char('\n'));
        // Exactly three lines: the saved message, the heading, and one line for the one track left
        // out.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("Saved: "));
        QCOMPARE(lines[1], QStringLiteral("These tracks of the film are not in the saved file:"));
        QCOMPARE(lines[2], QStringLiteral("cover picture (png): the saved file carries no cover "
                                          "picture"));
    }

    void cancelLeavesNothing()
    {
        open(path("long.mkv"), path("translation.wav"));
        SaveTogetherDialog *save = startDialog();
        const QString output = path("long + translation.mkv");
        QTest::mouseClick(save->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        QVERIFY(save->saving());
        // Cancel is clicked only after the progress bar has moved, so it lands in the middle of
        // the save.
        QTRY_VERIFY(save->findChild<QProgressBar *>("saveProgress")->value() > 0);
        QTest::mouseClick(save->findChild<QPushButton *>("btnSaveCancel"), Qt::LeftButton);
        QTRY_VERIFY(!form->saveTogetherDialog());
        // The worker removes its file only when it ends, so the pool is waited on before the
        // folder is checked. Hidden is in the filter so that a leftover whose name starts with a
        // dot is listed too.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(!QFileInfo::exists(output));
        QCOMPARE(QDir(folder.path()).entryList({"*.partial"}, QDir::Hidden | QDir::Files),
                 QStringList());
    }

private:
    static bool ffmpeg(const QStringList &arguments)
    {
        QProcess process;
        // -y overwrites an existing output, and -nostdin keeps ffmpeg from waiting on input.
        process.start(QStringLiteral("ffmpeg"),
                      QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"} +
                          arguments);
        // Waits up to five minutes. The result is false on a timeout, a failed start or a non-zero
        // exit code.
        return process.waitForFinished(300000) && process.exitCode() == 0;
    }

    SaveTogetherDialog *startDialog()
    {
        action("mnuSaveTogether")->trigger();
        SaveTogetherDialog *save = form->saveTogetherDialog();
        // Returns null when triggering made no dialog, or when the dialog never became exposed.
        if (save && !QTest::qWaitForWindowExposed(save))
            return nullptr;
        return save;
    }

    bool finishSave(SaveTogetherDialog *save)
    {
        // The spy is made before the click so that an ended signal emitted at any point after it
        // is caught. The result is false if ended is not emitted within 60 s.
        QSignalSpy ended(save, &SaveTogetherDialog::ended);
        QTest::mouseClick(save->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        return ended.wait(60000);
    }

    void open(const QString &film, const QString &translationFile)
    {
        // Each answer is queued before its Browse click, so the scripted dialog has it when the
        // window opens it.
        if (!film.isEmpty()) {
            dialog->answers.push_back(film);
            QTest::mouseClick(form->findChild<QPushButton *>("Browse1"), Qt::LeftButton);
        }
        if (!translationFile.isEmpty()) {
            dialog->answers.push_back(translationFile);
            QTest::mouseClick(form->findChild<QPushButton *>("Browse2"), Qt::LeftButton);
        }
    }

    QAction *action(const char *name) { return form->findChild<QAction *>(name); }
    QString path(const QString &name) const { return folder.filePath(name); }

    // One temporary folder serves every test in the run. The files generated in initTestCase stay,
    // and so do outputs such as film + translation.mkv.
    QTemporaryDir folder;
    // Every FakePlayer appends its calls here, for example movie.getPosition.
    QStringList log;
    std::unique_ptr<Form1> form;
    FakePlayer *movie = nullptr;
    FakePlayer *translation = nullptr;
    ScriptedFileDialog *dialog = nullptr;
};

// Widgets are shown, so the test needs a full application.
QTEST_MAIN(SaveTogetherDialogTest)
#include "tst_savetogetherdialog.moc"
