// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileFilter.h"
#include "app/Form1.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/fake/FakePlayer.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <cmath>

// The main window with scripted players and a scripted dialog. The display timer is held
// still so that each test ticks it by hand and sees exactly one tick's player calls.
class Form1Test : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and builds a fresh Form1 from two factories that hand it fakes and
    // record which fake is which. The player maker decides by MediaKind alone: Video gives the
    // fake named "movie", and any other kind gives "translation". Both fakes write into the one
    // shared log, so the order of calls across the two players can be checked. The fakes are
    // created with the parent widget Form1 passes in.
    void init()
    {
        // The shared log and the three raw pointers are reset first, so the check at the end of
        // init proves that this form's own constructor called every factory.
        log.clear();
        movie = nullptr;
        translation = nullptr;
        dialog = nullptr;
        const PlayerMaker makePlayer = [this](MediaKind kind, QWidget *parent) {
            const bool isMovie = kind == MediaKind::Video;
            auto *player = new FakePlayer(
                isMovie ? QStringLiteral("movie") : QStringLiteral("translation"), &log, parent);
            (isMovie ? movie : translation) = player;
            return player;
        };
        // Form1 takes ownership of the returned dialog through the unique_ptr. The test keeps only
        // a raw pointer, which it uses to script the dialog's answers and read its log.
        const OpenFileDialogMaker makeDialog = [this](QWidget *) {
            auto scripted = std::make_unique<ScriptedFileDialog>();
            dialog = scripted.get();
            return scripted;
        };
        form = std::make_unique<Form1>(makePlayer, makeDialog);
        // Fails the test early if the constructor did not make both players (one of them for
        // Video) and the dialog. Without this check, the first test step would dereference a null
        // fake.
        QVERIFY(movie && translation && dialog);
    }

    // The form is destroyed after each test. The fake and dialog pointers are not used again until
    // the next init replaces them.
    void cleanup() { form.reset(); }

    // Checks the fixed window frame: title, a 489 by 653 client area, the start position, no
    // maximize button, and a 32 by 32 icon.
    void windowLayout()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Voxtandem"));
        QCOMPARE(form->centralWidget()->size(), QSize(489, 653));
        QCOMPARE(form->pos(), QPoint(276, 63));
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->windowIcon().availableSizes().value(0), QSize(32, 32));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // After the window is shown, equal minimum and maximum sizes mean the user cannot resize
        // it, and the next check confirms showing did not change the client area.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->centralWidget()->size(), QSize(489, 653));
    }

    // Positions and sizes in twips, 15 to a pixel.
    void controlsSitWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("caption");
        // The row tag doubles as the objectName that the test looks up. The caption is read as
        // UTF-8 and compared with the widget's text or title.
        const auto row = [](const char *name, const char *parent, QRect twips,
                            const char *caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << twips
                                << QString::fromUtf8(caption);
        };
        // "client" is the objectName the central widget must carry, because the test compares
        // parent names rather than pointers.
        row("Frame2", "client", {120, 0, 7095, 6135}, "Movie");
        // Example: {120, 240, 6810, 5055} twips becomes the pixel rect (8, 16, 454, 337). Every
        // value in these rows is a multiple of 15, so the integer division never truncates.
        row("MediaPlayer1", "Frame2", {120, 240, 6810, 5055}, "");
        row("Label1", "Frame2", {120, 5280, 6855, 255}, "Current position:");
        row("Text1", "Frame2", {120, 5640, 5775, 375}, "");
        row("Browse1", "Frame2", {6000, 5640, 975, 375}, "Browse ...");
        row("Label3", "client", {120, 6240, 5655, 255},
            "Differential between movie and translation: ");
        row("Label4", "client", {120, 6480, 5655, 255}, "Remembered differential: ");
        row("btnRemember", "client", {5880, 6240, 1335, 495}, "Remember");
        row("Frame1", "client", {120, 6840, 7095, 2175}, "Translating");
        row("MediaPlayer2", "Frame1", {120, 360, 6855, 975}, "");
        row("Label2", "Frame1", {120, 1320, 6855, 255}, "Current position:");
        row("Text2", "Frame1", {120, 1680, 5775, 375}, "");
        row("Browse2", "Frame1", {6000, 1680, 975, 375}, "Browse ...");
        row("btnPlay", "client", {1080, 9240, 735, 375}, "Play");
        row("btnPause", "client", {2160, 9240, 735, 375}, "Pause");
        row("btnStop", "client", {3240, 9240, 735, 375}, "Stop");
        row("btnFullScreen", "client", {4320, 9240, 1095, 375}, "Full Screen");
        row("btnSynchronization", "client", {5760, 9240, 1335, 375}, "Synchronization");
    }

    // Each data row finds its control by name, checks that it is a direct child of the named
    // parent, and checks its pixel geometry. For labels, push buttons and group boxes it also
    // checks the caption.
    void controlsSitWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        auto *widget = form->findChild<QWidget *>(name);
        QVERIFY(widget);
        // Controls inside a frame must be direct children of that group box. A control nested one
        // level deeper would fail here even with correct coordinates.
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        QCOMPARE(widget->geometry(),
                 QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
        // Only the three widget types have their caption checked. Line edits and media player
        // widgets get the geometry check alone, whatever their caption column says.
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(label->text(), caption);
        else if (auto *button = qobject_cast<QPushButton *>(widget))
            QCOMPARE(button->text(), caption);
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            QCOMPARE(box->title(), caption);
    }

    // Checks colours, frames and fonts. Labels 3 and 4 need autoFillBackground, or their Window
    // colour would not be painted.
    void looks()
    {
        const QColor peach(255, 224, 192);
        for (const char *name : {"Label3", "Label4"}) {
            auto *label = control<QLabel>(name);
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->palette().color(QPalette::Window), peach);
            QCOMPARE(label->frameShape(), QFrame::Box);
        }
        QCOMPARE(control<QPushButton>("btnRemember")->palette().color(QPalette::Button), peach);
        QCOMPARE(control<QLabel>("Label1")->frameShape(), QFrame::Box);

        auto *movieFrame = control<QGroupBox>("Frame2");
        QVERIFY(movieFrame->font().bold());
        // The point size is compared exactly, so the font must be built with this fractional size.
        QCOMPARE(movieFrame->font().pointSizeF(), 8.25);
        QVERIFY(control<QGroupBox>("Frame1")->font().bold());
        // The caption's boldness stays with the caption.
        QVERIFY(!control<QLabel>("Label1")->font().bold());
        // Browse2 sits inside the bold Frame1 but is not bold. A font set on a group box alone
        // would be inherited by its children, which this check forbids.
        QVERIFY(!control<QPushButton>("Browse2")->font().bold());
    }

    // Checks the menu bar's four entries and the contents of its first two menus.
    void menus()
    {
        const QList<QAction *> bar = form->menuBar()->actions();
        QCOMPARE(bar.size(), 4);
        QCOMPARE(bar.at(0)->text(), QStringLiteral("&Differential ..."));
        // The caption is compared byte for byte as UTF-8 text.
        QCOMPARE(bar.at(1)->text(),
                 QString::fromUtf8("Auto \xd0\xbf\xd0\xbe\xd0\xb4\xd0\xb3\xd0\xbe\xd0\xbd ..."));
        // "About" is a command on the bar itself.
        QCOMPARE(bar.at(2)->text(), QStringLiteral("About"));
        QVERIFY(!bar.at(2)->menu());
        QCOMPARE(bar.at(3)->text(), QStringLiteral("&Recent"));

        // In the captions() output, "[x]" marks a checked item and "-" a separator. "<not
        // checkable>" follows an item that must not be checkable, so the season entries must not
        // be checkable while ON and OFF are. Three items are exempt from the checkability check.
        QCOMPARE(captions(bar.at(0)->menu()),
                 QStringList({"ON", "OFF [x]", "-", "Differential = 0", "-",
                              "&Find from the sound ...", "&Save film with translation ...", "-",
                              "&Open a season ...", "<not checkable>", "&Next", "<not checkable>",
                              "&Previous", "<not checkable>",
                              "Save the season &with its translations ...", "<not checkable>"}));
        // By default the Auto menu has OFF checked and "Every 2 sec" checked, which matches the
        // 2000 ms interval Timer2 has at start.
        QCOMPARE(captions(bar.at(1)->menu()), QStringList({"ON", "OFF [x]", "-", "Every 1 sec",
                                                           "Every 2 sec [x]", "Every 3 sec"}));
    }

    // State straight after construction: all transport and Remember buttons are off, both Browse
    // buttons are on, the path fields are empty and disabled, nothing is open, and the remembered
    // offset is 0.
    void initialState()
    {
        for (const char *name : {"btnPlay", "btnPause", "btnStop", "btnFullScreen",
                                 "btnSynchronization", "btnRemember"})
            QVERIFY2(!control<QPushButton>(name)->isEnabled(), name);
        QVERIFY(control<QPushButton>("Browse1")->isEnabled());
        QVERIFY(control<QPushButton>("Browse2")->isEnabled());
        for (const char *name : {"Text1", "Text2"}) {
            QVERIFY(control<QLineEdit>(name)->text().isEmpty());
            QVERIFY(!control<QLineEdit>(name)->isEnabled());
        }
        QCOMPARE(form->rememberedDifferential(), 0.0);
        QVERIFY(!form->playbackState().movieOpen && !form->playbackState().translationOpen);

        // The timers are found by objectName like the widgets, so they must be children of the
        // form.
        auto *timer1 = control<QTimer>("Timer1");
        auto *timer2 = control<QTimer>("Timer2");
        // Timer1 is the display timer and runs at 100 ms from the start. Timer2 is Auto's timer:
        // stopped, with its interval preset to 2000 ms.
        QVERIFY(timer1->isActive());
        QCOMPARE(timer1->interval(), 100);
        QVERIFY(!timer2->isActive());
        QCOMPARE(timer2->interval(), 2000);

        // The layout caption stays until the display timer first ticks.
        auto *label4 = control<QLabel>("Label4");
        QCOMPARE(label4->text(), QStringLiteral("Remembered differential: "));
        // QTRY lets the event loop run, so the running Timer1 ticks within about 100 ms and
        // rewrites Label4 with the remembered 0.
        QTRY_COMPARE_WITH_TIMEOUT(label4->text(), QStringLiteral("Remembered differential: 0"),
                                  1000);
        // With both players empty nothing else changes.
        QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("Current position:"));
        QCOMPARE(control<QLabel>("Label2")->text(), QStringLiteral("Current position:"));
        QCOMPARE(control<QLabel>("Label3")->text(),
                 QStringLiteral("Differential between movie and translation: "));
    }

    // Each ShowOpen consumes the next scripted answer. The dialog logs every property it receives,
    // followed by the ShowOpen call itself.
    void browseSetsUpTheDialog()
    {
        dialog->answers = {QStringLiteral("/films/a.avi"), QStringLiteral("/films/a.mp3")};
        click("Browse1");
        click("Browse2");
        // Both Browse buttons configure the dialog in the same order with the same values. Only
        // the filter text differs, taken from the FileFilter helpers.
        const QStringList expected = {"CancelError=1",
                                      "Flags=4",
                                      "Filter=" + movieFileTypes(),
                                      "FilterIndex=2",
                                      "ShowOpen",
                                      "CancelError=1",
                                      "Flags=4",
                                      "Filter=" + translationFileTypes(),
                                      "FilterIndex=2",
                                      "ShowOpen"};
        QCOMPARE(dialog->log, expected);
    }

    void openingEnablesButtons_data()
    {
        QTest::addColumn<bool>("movieFirst");
        QTest::newRow("movie first") << true;
        QTest::newRow("translation first") << false;
    }

    // Full Screen needs only the movie, while the five twoFileButtons need both files open,
    // whichever file is opened first.
    void openingEnablesButtons()
    {
        QFETCH(bool, movieFirst);
        dialog->answers = {QStringLiteral("/films/first"), QStringLiteral("/films/second")};
        click(movieFirst ? "Browse1" : "Browse2");
        QCOMPARE(control<QPushButton>("btnFullScreen")->isEnabled(), movieFirst);
        // After a single file, none of the five buttons may be on, even when that file is the
        // movie.
        QVERIFY(noneEnabled(twoFileButtons));

        click(movieFirst ? "Browse2" : "Browse1");
        QVERIFY(control<QPushButton>("btnFullScreen")->isEnabled());
        QVERIFY(allEnabled(twoFileButtons));

        const QString moviePath = movieFirst ? "/films/first" : "/films/second";
        const QString translationPath = movieFirst ? "/films/second" : "/films/first";
        QCOMPARE(control<QLineEdit>("Text1")->text(), moviePath);
        QCOMPARE(control<QLineEdit>("Text2")->text(), translationPath);
        QCOMPARE(form->playbackState().movieFileName, moviePath);
        QCOMPARE(form->playbackState().translationFileName, translationPath);
        // No event loop runs between init and here, so the 100 ms display timer never fires. Each
        // fake's own calls therefore hold just its one open.
        QCOMPARE(movie->calls(), QStringList{"open(" + moviePath + ")"});
        QCOMPARE(translation->calls(), QStringList{"open(" + translationPath + ")"});
    }

    // Replacing the movie must touch nothing else. The remembered offset is translation minus
    // movie: 10.0 - 12.5 = -2.5.
    void replacingAFileKeepsTheRest()
    {
        openBoth();
        movie->position = 12.5;
        translation->position = 10.0;
        click("btnRemember");
        clearLogs();

        dialog->answers = {QStringLiteral("/films/other.vob")};
        click("Browse1");

        QCOMPARE(control<QLineEdit>("Text1")->text(), QStringLiteral("/films/other.vob"));
        QCOMPARE(form->playbackState().movieFileName, QStringLiteral("/films/other.vob"));
        // The shared log holds one entry: no call to the translation and no other call to the
        // movie before the new open.
        QCOMPARE(log, QStringList{"movie.open(/films/other.vob)"});
        QCOMPARE(form->rememberedDifferential(), -2.5);
        QVERIFY(form->playbackState().movieOpen && form->playbackState().translationOpen);
        QVERIFY(allEnabled(twoFileButtons));
        // The translation path set by openBoth stays in its field.
        QCOMPARE(control<QLineEdit>("Text2")->text(), QStringLiteral("/films/t.mp3"));
    }

    void cancellingChangesNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("movie") << "Browse1";
        QTest::newRow("translation") << "Browse2";
    }

    void cancellingChangesNothing()
    {
        QFETCH(QString, button);
        // The first answer opens a file so there is state to keep. The empty optional stands for
        // the user cancelling the second dialog.
        dialog->answers = {QStringLiteral("/films/kept"), std::nullopt};
        click(button);
        const PlaybackState before = form->playbackState();
        const bool fullScreenBefore = control<QPushButton>("btnFullScreen")->isEnabled();
        clearLogs();

        click(button);

        // A cancelled dialog makes no player call at all.
        QCOMPARE(log, QStringList{});
        QCOMPARE(control<QLineEdit>(button == "Browse1" ? "Text1" : "Text2")->text(),
                 QStringLiteral("/films/kept"));
        QCOMPARE(form->playbackState().movieFileName, before.movieFileName);
        QCOMPARE(form->playbackState().translationFileName, before.translationFileName);
        QCOMPARE(form->playbackState().movieOpen, before.movieOpen);
        QCOMPARE(form->playbackState().translationOpen, before.translationOpen);
        QCOMPARE(control<QPushButton>("btnFullScreen")->isEnabled(), fullScreenBefore);
    }

    // The path is shown and stored before the player refuses it; flag and buttons stay.
    void failingOpenKeepsFlagAndButtons()
    {
        movie->openSucceeds = false;
        dialog->answers = {QStringLiteral("/films/broken.avi"), QStringLiteral("/films/t.mp3")};
        click("Browse1");
        // The path reaches both the field and the stored state even though the open fails. Only
        // the open flag stays down, so Full Screen stays off.
        QCOMPARE(control<QLineEdit>("Text1")->text(), QStringLiteral("/films/broken.avi"));
        QCOMPARE(form->playbackState().movieFileName, QStringLiteral("/films/broken.avi"));
        QVERIFY(!form->playbackState().movieOpen);
        QVERIFY(!control<QPushButton>("btnFullScreen")->isEnabled());

        click("Browse2");
        // The translation opened, but the movie's flag is down, so the five two-file buttons stay
        // off.
        QVERIFY(form->playbackState().translationOpen);
        QVERIFY(noneEnabled(twoFileButtons));

        translation->openSucceeds = false;
        movie->openSucceeds = true;
        dialog->answers = {QStringLiteral("/films/good.avi"), QStringLiteral("/films/bad.mp3")};
        // The good movie opens while the translation is still open from before, so all five
        // buttons come on.
        click("Browse1");
        QVERIFY(allEnabled(twoFileButtons));
        // A failed translation open after a successful one leaves translationOpen true and the
        // buttons on. Only the field and stored path show the refused file.
        click("Browse2");
        QCOMPARE(control<QLineEdit>("Text2")->text(), QStringLiteral("/films/bad.mp3"));
        QVERIFY(form->playbackState().translationOpen);
        QVERIFY(allEnabled(twoFileButtons));
    }

    // The command line and dropped files open through openFiles(): the same player calls,
    // texts, flags and buttons as the Browse buttons given the same paths, failures included.
    void openFilesDoesWhatBrowseDoes_data()
    {
        // An empty path means that side is not opened at all, neither through openFiles nor
        // through its Browse button.
        QTest::addColumn<QString>("film");
        QTest::addColumn<QString>("dub");
        QTest::addColumn<bool>("filmOpens");
        QTest::addColumn<bool>("dubOpens");
        QTest::newRow("both") << "/films/a.mkv"
                              << "/films/a.mp3" << true << true;
        QTest::newRow("the film only") << "/films/a.mkv"
                                       << "" << true << true;
        QTest::newRow("the translation only") << ""
                                              << "/films/a.mp3" << true << true;
        QTest::newRow("a film the player refuses") << "/films/x.txt"
                                                   << "/films/a.mp3" << false << true;
        QTest::newRow("a translation the player refuses") << "/films/a.mkv"
                                                          << "/films/x.txt" << true << false;
    }

    void openFilesDoesWhatBrowseDoes()
    {
        QFETCH(QString, film);
        QFETCH(QString, dub);
        QFETCH(bool, filmOpens);
        QFETCH(bool, dubOpens);
        // Takes a snapshot of everything a user or player could observe: the shared log, both path
        // fields, the enabled state of six buttons, and the stored playback state. This lets the
        // two runs be compared as one list.
        const auto outcome = [this] {
            QStringList seen = log;
            for (const char *name : {"Text1", "Text2"})
                seen.append(control<QLineEdit>(name)->text());
            for (const char *name : {"btnPlay", "btnPause", "btnStop", "btnRemember",
                                     "btnSynchronization", "btnFullScreen"})
                seen.append(
                    QStringLiteral("%1=%2").arg(name).arg(control<QPushButton>(name)->isEnabled()));
            const PlaybackState &state = form->playbackState();
            seen.append(QStringLiteral("state %1 %2 %3 %4")
                            .arg(state.movieFileName, state.translationFileName)
                            .arg(state.movieOpen)
                            .arg(state.translationOpen));
            return seen;
        };

        movie->openSucceeds = filmOpens;
        translation->openSucceeds = dubOpens;
        // With the display timer stopped, no display reads can enter the log before the snapshot.
        control<QTimer>("Timer1")->stop();
        form->openFiles(film, dub);
        const QStringList opened = outcome();

        // Calling the slots by hand swaps in a fresh form and fresh fakes mid-test, so the Browse
        // run starts from the same empty state. The framework's own cleanup then destroys this
        // second form.
        cleanup();
        init();
        // init made new fakes, so the open outcomes must be scripted again on them.
        movie->openSucceeds = filmOpens;
        translation->openSucceeds = dubOpens;
        control<QTimer>("Timer1")->stop();
        if (!film.isEmpty()) {
            dialog->answers = {film};
            click("Browse1");
        }
        if (!dub.isEmpty()) {
            dialog->answers = {dub};
            click("Browse2");
        }
        // The whole lists are compared, so the two routes must also make their player calls in the
        // same order.
        QCOMPARE(opened, outcome());
    }

    void transport_data()
    {
        // Each row lists the buttons to click in order, which files are open first, and the exact
        // player calls expected after position reads are removed.
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("movieOpen");
        QTest::addColumn<bool>("translationOpen");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("play") << QStringList{"btnPlay"} << true << true
                              << QStringList{"movie.play", "translation.play"};
        QTest::newRow("pause") << QStringList{"btnPause"} << true << true
                               << QStringList{"movie.pause", "translation.pause"};
        // Stop calls stop and then setProperty15(0) on each player, movie first. A following Play
        // then plays both.
        QTest::newRow("stop then play")
            << QStringList{"btnStop", "btnPlay"} << true << true
            << QStringList{"movie.stop",       "movie.setProperty15(0)",
                           "translation.stop", "translation.setProperty15(0)",
                           "movie.play",       "translation.play"};
        QTest::newRow("full screen") << QStringList{"btnFullScreen"} << true << true
                                     << QStringList{"movie.setDisplaySize(3)"};
        QTest::newRow("movie only: play")
            << QStringList{"btnPlay"} << true << false << QStringList{"movie.play"};
        QTest::newRow("movie only: stop") << QStringList{"btnStop"} << true << false
                                          << QStringList{"movie.stop", "movie.setProperty15(0)"};
        QTest::newRow("movie only: full screen") << QStringList{"btnFullScreen"} << true << false
                                                 << QStringList{"movie.setDisplaySize(3)"};
        QTest::newRow("translation only: pause")
            << QStringList{"btnPause"} << false << true << QStringList{"translation.pause"};
        // With only the translation open, Full Screen calls nothing, because only the movie player
        // gets a display size.
        QTest::newRow("translation only: full screen")
            << QStringList{"btnFullScreen"} << false << true << QStringList{};
    }

    // The buttons test their own flags; with a flag down they skip that player even when
    // the button is usable.
    void transport()
    {
        QFETCH(QStringList, buttons);
        QFETCH(bool, movieOpen);
        QFETCH(bool, translationOpen);
        QFETCH(QStringList, calls);
        // Only the files named in the row are opened. Each Browse consumes the one answer scripted
        // just before it.
        if (movieOpen) {
            dialog->answers = {QStringLiteral("/films/m.avi")};
            click("Browse1");
        }
        if (translationOpen) {
            dialog->answers = {QStringLiteral("/films/t.mp3")};
            click("Browse2");
        }
        clearLogs();
        for (const QString &button : buttons) {
            // QAbstractButton::click does nothing on a disabled button, so the button is forced
            // on. This makes the click reach the slot and lets the slot's own open-flag checks
            // decide.
            control<QPushButton>(button)->setEnabled(true);
            click(button);
        }
        // After the players are called the pair's offset is read for keeping it in step.
        QCOMPARE(withoutReads(log), calls);
    }

    // Pause and Play from the window: once both have settled after the start, a slip the
    // transition left is made up by placing the translation at the offset read at the pause.
    // A player paused on its own is left alone.
    void pauseAndPlayKeepTheOffset_data()
    {
        QTest::addColumn<bool>("translationPlays");
        QTest::addColumn<bool>("placed");
        QTest::newRow("both play") << true << true;
        QTest::newRow("translation paused on its own") << false << false;
    }

    // The offset at the pause is 12.0 - 10.0 = 2.0. The sounds then run at 10.6 and 12.604 plus
    // the elapsed time, a 2.004 offset the form should correct to 2.0.
    void pauseAndPlayKeepTheOffset()
    {
        QFETCH(bool, translationPlays);
        QFETCH(bool, placed);
        openBoth();
        movie->position = 10.0;
        translation->position = 12.0;
        click("btnPause");
        click("btnPlay");
        // The fakes report the transition from Paused to Playing as a real player would. In the
        // second row the translation never reports it.
        movie->announcePlayState(MediaPlayerControl::Paused, MediaPlayerControl::Playing);
        if (translationPlays)
            translation->announcePlayState(MediaPlayerControl::Paused, MediaPlayerControl::Playing);
        // Clearing the logs here means only placements made after the start are counted.
        clearLogs();
        // Both sounds run on, 4 ms further apart than at the pause.
        QElapsedTimer clock;
        clock.start();
        // NaN marks that no placement has been seen yet. The first tick after a setPosition
        // records translation minus movie just once.
        double placedOffset = std::nan("");
        QTimer sound;
        connect(&sound, &QTimer::timeout, [&] {
            if (std::isnan(placedOffset) &&
                !translation->calls().filter(QStringLiteral("setPosition")).isEmpty())
                placedOffset = translation->position - movie->position;
            const double played = clock.nsecsElapsed() / 1e9;
            // Positions are rewritten every tick from real elapsed time. The translation keeps its
            // 4 ms drift after a placement, so the count below checks that the form places it once
            // and does not keep chasing the drift.
            movie->position = 10.6 + played;
            if (translationPlays)
                translation->position = 12.604 + played;
        });
        // A 2 ms period keeps the fake positions close to real time.
        sound.start(2);
        // Settling, then a look's five readings.
        QTest::qWait(1300);
        sound.stop();
        // Both play: exactly one placement. Translation paused on its own: its position stays at
        // 12.0 and it is never moved.
        QCOMPARE(translation->calls().filter(QStringLiteral("setPosition")).size(), placed ? 1 : 0);
        if (placed)
            QCOMPARE(placedOffset, 2.0);
    }

    // Both standing at their start: the translation goes where the film's first sound is
    // well before Play (a player sought just as it is set going starts its sound late),
    // once, and not while either plays.
    void aStandingPairIsPutAtTheFilmsFirstSoundAheadOfPlay()
    {
        // The film's first sound is at 0.0109 s and the translation stands at 0.
        openBoth();
        movie->position = 0.0109;
        translation->position = 0.0;
        clearLogs();
        const QString placed = QStringLiteral("setPosition(0.0109)");
        // QTRY runs the event loop, so the form's own timers have to produce the placement without
        // any click.
        QTRY_COMPARE(translation->calls().filter(QStringLiteral("setPosition")),
                     QStringList{placed});
        // Waiting another half second while the pair stands, then checking the list still has one
        // entry, shows the placement is made once.
        QTest::qWait(500);
        click("btnPlay");
        QCOMPARE(translation->calls().filter(QStringLiteral("setPosition")), QStringList{placed});

        // Once the movie plays, the translation is put back at 0 with its log cleared. A placement
        // made during play would show up after the wait.
        movie->announcePlayState(MediaPlayerControl::Paused, MediaPlayerControl::Playing);
        translation->position = 0.0;
        translation->clearLog();
        QTest::qWait(500);
        QVERIFY(translation->calls().filter(QStringLiteral("setPosition")).isEmpty());
    }

    // Both stand at their start, the film's first sound at 0 or stamped 11 ms in. A rule
    // puts the translation at the film's position plus a small offset: the look at the
    // standing pair and Play leave it there, and once both run 3 ms off the start's look puts
    // the translation back at that offset, not at 0. With Differential OFF Synchronization
    // puts it at the film's own position, and that is kept too.
    void aSmallOffsetPlacedAtTheStartIsKept_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("firstSound");
        for (const char *how : {"Synchronization", "a Recent entry, then Synchronization", "Auto"})
            for (double offset : {0.001, 0.012, 0.03, 0.049})
                QTest::addRow("%s, %d ms", how, static_cast<int>(std::lround(offset * 1000)))
                    << QString::fromLatin1(how) << offset << 0.0;
        QTest::newRow("Synchronization, 30 ms, the film stamped 11 ms in")
            << QStringLiteral("Synchronization") << 0.03 << 0.0109;
        QTest::newRow("Auto, 12 ms, the film stamped 11 ms in")
            << QStringLiteral("Auto") << 0.012 << 0.0109;
        QTest::newRow("Synchronization with Differential OFF")
            << QStringLiteral("Synchronization OFF") << 0.03 << 0.0109;
    }

    void aSmallOffsetPlacedAtTheStartIsKept()
    {
        QFETCH(QString, how);
        QFETCH(double, offset);
        QFETCH(double, firstSound);
        // The film and dub paths name real, empty files in a temporary directory that is removed
        // when the test ends.
        QTemporaryDir files;
        const QString film = files.filePath(QStringLiteral("film.avi"));
        const QString dub = files.filePath(QStringLiteral("dub.mp3"));
        for (const QString &path : {film, dub}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        movie->position = firstSound;
        translation->position = 0.0;
        translation->duration = 60.0;
        dialog->answers = {film, dub};
        click("Browse1");
        click("Browse2");
        // Remembered while the translation stood the offset after the film.
        translation->position = firstSound + offset;
        click("btnRemember");
        // Putting the translation back level with the film means each route below has to move it.
        translation->position = firstSound;
        // The Differential menu is still at its default OFF. As synchronizationFollowsTheMenu
        // shows, Synchronization then sets the translation to the film's own position.
        if (how == QLatin1String("Synchronization OFF")) {
            click("btnSynchronization");
        } else if (how == QLatin1String("Auto")) {
            // Emits one Auto tick directly, without turning Auto on.
            QMetaObject::invokeMethod(control<QTimer>("Timer2"), "timeout");
        } else {
            action("mnuRememberON")->trigger();
            if (how.startsWith(QLatin1String("a Recent"))) {
                // The recorded pair's offset is then loaded through the first Recent entry. The
                // comparison confirms the remembered value came from that entry.
                form->recordRecentPair(OffsetMap(offset));
                action("mnuRecent1")->trigger();
                QCOMPARE(form->rememberedDifferential(), offset);
            }
            click("btnSynchronization");
        }
        // Example: Synchronization at 30 ms with the film stamped 11 ms in puts the translation at
        // 0.0109 + 0.03 = 0.0409. With OFF it stays at 0.0109.
        const double kept = how == QLatin1String("Synchronization OFF") ? 0.0 : offset;
        QCOMPARE(translation->position, firstSound + kept);

        translation->clearLog();
        // The pair stands for 700 ms before Play, so any standing look has had its chance. Neither
        // that look nor Play may move the translation away from the offset.
        QTest::qWait(700);
        click("btnPlay");
        QVERIFY2(translation->calls().filter(QStringLiteral("setPosition")).isEmpty(),
                 qPrintable(translation->calls().join(' ')));
        movie->announcePlayState(MediaPlayerControl::Paused, MediaPlayerControl::Playing);
        translation->announcePlayState(MediaPlayerControl::Paused, MediaPlayerControl::Playing);
        // Both then run 3 ms further apart than placed. The start's look must restore kept, for
        // example 0.03, not 0.033 or 0.
        QCOMPARE(offsetPlacedOnceBothRun(firstSound, firstSound + kept + 0.003), kept);
    }

    void displayTexts_data()
    {
        // A position of -1.0 stands for a player with no position. It blanks the differential and
        // leaves that player's label at its caption.
        QTest::addColumn<double>("moviePosition");
        QTest::addColumn<double>("translationPosition");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("label3");
        QTest::addColumn<QString>("label2");

        // Label3 is movie minus translation, 12.5 - 10.0 = 2.5, and whole numbers are shown
        // without a decimal part, as "10".
        QTest::newRow("both") << 12.5 << 10.0 << "Current position: 12.5"
                              << "Differential between movie and translation: 2.5"
                              << "Current position: 10";
        QTest::newRow("translation ahead") << 10.0 << 12.25 << "Current position: 10"
                                           << "Differential between movie and translation: -2.25"
                                           << "Current position: 12.25";
        QTest::newRow("no movie position") << -1.0 << 3.0 << "Current position:"
                                           << "Differential between movie and translation: "
                                           << "Current position: 3";
        QTest::newRow("no translation position") << 4.0 << -1.0 << "Current position: 4"
                                                 << "Differential between movie and translation: "
                                                 << "Current position:";
    }

    void displayTexts()
    {
        QFETCH(double, moviePosition);
        QFETCH(double, translationPosition);
        QFETCH(QString, label1);
        QFETCH(QString, label3);
        QFETCH(QString, label2);
        // Only the display tick runs. Label4 shows the remembered 0 because nothing was remembered
        // in this test.
        movie->position = moviePosition;
        translation->position = translationPosition;
        tickDisplay();
        QCOMPARE(control<QLabel>("Label1")->text(), label1);
        QCOMPARE(control<QLabel>("Label3")->text(), label3);
        QCOMPARE(control<QLabel>("Label2")->text(), label2);
        QCOMPARE(control<QLabel>("Label4")->text(), QStringLiteral("Remembered differential: 0"));
    }

    // Every test and every text asks the player again; the live differential reads the
    // translation first.
    void displayReadsEveryPositionAfresh()
    {
        // One tick makes eight position reads in the order below. Any change to the read order in
        // the display code shows up here.
        movie->position = 5.0;
        translation->position = 3.0;
        tickDisplay();
        QCOMPARE(log, QStringList({"movie.getPosition", "movie.getPosition", "movie.getPosition",
                                   "translation.getPosition", "translation.getPosition",
                                   "movie.getPosition", "translation.getPosition",
                                   "translation.getPosition"}));

        // Between the test and the text the movie moved on: the text shows the later value.
        movie->scriptedPositions = {5.0, 5.1, 5.2, 5.3};
        translation->scriptedPositions = {3.0, 3.05, 3.1, 3.15};
        tickDisplay();
        QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("Current position: 5.1"));
        QCOMPARE(control<QLabel>("Label3")->text(),
                 QStringLiteral("Differential between movie and translation: 2.25"));
        QCOMPARE(control<QLabel>("Label2")->text(), QStringLiteral("Current position: 3.15"));
    }

    void labelsKeepTheirTextWhileAPlayerHasNoPosition()
    {
        movie->position = 7.5;
        translation->position = 2.0;
        tickDisplay();
        // Both players now report no position, and the remembered offset is cleared between the
        // two ticks. All three labels must still show the values from the first tick.
        movie->position = -1.0;
        translation->position = -1.0;
        form->findChild<QAction *>("mnuRememberDiffAs0")->trigger();
        tickDisplay();
        QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("Current position: 7.5"));
        QCOMPARE(control<QLabel>("Label3")->text(),
                 QStringLiteral("Differential between movie and translation: 5.5"));
        QCOMPARE(control<QLabel>("Label2")->text(), QStringLiteral("Current position: 2"));
    }

    // Remember shows its value at once; the live differential shows the same offset with
    // the opposite sign.
    void rememberWritesLabel4AtOnce()
    {
        // Remember stores translation minus movie, 10.0 - 12.5 = -2.5, while Label3 shows movie
        // minus translation, 2.5.
        openBoth();
        movie->position = 12.5;
        translation->position = 10.0;
        click("btnRemember");
        QCOMPARE(control<QLabel>("Label4")->text(),
                 QStringLiteral("Remembered differential: -2.5"));
        QCOMPARE(form->rememberedDifferential(), -2.5);
        tickDisplay();
        QCOMPARE(control<QLabel>("Label3")->text(),
                 QStringLiteral("Differential between movie and translation: 2.5"));

        // Clearing waits for the next tick to show.
        form->findChild<QAction *>("mnuRememberDiffAs0")->trigger();
        QCOMPARE(control<QLabel>("Label4")->text(),
                 QStringLiteral("Remembered differential: -2.5"));
        // tickDisplay left Timer1 stopped, so it is started again to let a real tick show the
        // cleared value.
        control<QTimer>("Timer1")->start();
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>("Label4")->text(),
                                  QStringLiteral("Remembered differential: 0"), 1000);
    }

    void synchronizationFollowsTheMenu()
    {
        openBoth();
        movie->position = 10.0;
        translation->position = 20.0;
        translation->duration = 100.0;
        click("btnRemember"); // +10
        clearLogs();

        // With the default OFF, Synchronization places the translation at the movie's own
        // position, 10.
        click("btnSynchronization");
        QCOMPARE(translation->calls().filter("setPosition"), QStringList{"setPosition(10)"});

        action("mnuRememberON")->trigger();
        QVERIFY(action("mnuRememberON")->isChecked() && !action("mnuRememberOFF")->isChecked());
        translation->clearLog();
        click("btnSynchronization");
        // With ON, Synchronization places it at the movie's position plus the remembered offset:
        // 10 + 10 = 20.
        QCOMPARE(translation->calls().filter("setPosition"), QStringList{"setPosition(20)"});

        // Clicking the checked item keeps it checked.
        action("mnuRememberON")->trigger();
        QVERIFY(action("mnuRememberON")->isChecked() && !action("mnuRememberOFF")->isChecked());
        // ON and OFF behave as a pair: choosing one unchecks the other.
        action("mnuRememberOFF")->trigger();
        QVERIFY(action("mnuRememberOFF")->isChecked() && !action("mnuRememberON")->isChecked());
    }

    void autoMenuDrivesTimer2()
    {
        auto *timer2 = control<QTimer>("Timer2");
        // Choosing an interval while Auto is off only stores it and marks the item. The timer
        // stays stopped.
        action("mnuSec3")->trigger();
        QVERIFY(!timer2->isActive());
        QCOMPARE(timer2->interval(), 3000);
        QVERIFY(action("mnuSec3")->isChecked() && !action("mnuSec2")->isChecked());

        action("mnuAutoON")->trigger();
        QVERIFY(timer2->isActive());
        QVERIFY(action("mnuAutoON")->isChecked() && !action("mnuAutoOFF")->isChecked());
        action("mnuSec1")->trigger();
        QVERIFY(timer2->isActive());
        // While Auto runs, a new interval takes effect at once and the timer keeps running.
        QCOMPARE(timer2->interval(), 1000);

        // Before both files are open the ticks do nothing.
        QMetaObject::invokeMethod(timer2, "timeout");
        QCOMPARE(log, QStringList{});

        openBoth();
        movie->position = 20.0;
        translation->position = 10.0;
        // The remembered offset is 10 - 20 = -10.
        click("btnRemember");
        clearLogs();
        QMetaObject::invokeMethod(timer2, "timeout");
        // The tick reads the movie at 20 and sets the translation to 20 + (-10) = 10.
        QCOMPARE(log.mid(0, 2), QStringList({"movie.getPosition", "translation.setPosition(10)"}));
        // Then the offset the tick left is read, for the pair to keep.
        QCOMPARE(withoutReads(log.mid(2)), QStringList{});

        action("mnuAutoOFF")->trigger();
        QVERIFY(!timer2->isActive());
        QVERIFY(action("mnuAutoOFF")->isChecked() && !action("mnuAutoON")->isChecked());
    }

    void intervalChoice_data()
    {
        // Six rows: each of the three intervals, with Auto running and with Auto off.
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("running");
        for (int seconds : {1, 2, 3}) {
            QTest::addRow("every %d sec, Auto on", seconds) << seconds << true;
            QTest::addRow("every %d sec, Auto off", seconds) << seconds << false;
        }
    }

    // Each item sets the marks of its whole group; the interval is taken at once while Auto
    // runs and kept for later while it is off.
    void intervalChoice()
    {
        QFETCH(int, seconds);
        QFETCH(bool, running);
        auto *timer2 = control<QTimer>("Timer2");
        if (running)
            action("mnuAutoON")->trigger();

        // The item is found by name from the row's seconds, so mnuSec1 to mnuSec3 must all exist.
        action(QStringLiteral("mnuSec%1").arg(seconds))->trigger();

        QCOMPARE(action("mnuSec1")->isChecked(), seconds == 1);
        QCOMPARE(action("mnuSec2")->isChecked(), seconds == 2);
        QCOMPARE(action("mnuSec3")->isChecked(), seconds == 3);
        QCOMPARE(timer2->interval(), seconds * 1000);
        QCOMPARE(timer2->isActive(), running);
        // With Auto off, turning it on later must start the timer with the interval chosen
        // earlier.
        if (!running) {
            action("mnuAutoON")->trigger();
            QVERIFY(timer2->isActive());
            QCOMPARE(timer2->interval(), seconds * 1000);
        }
    }

    void switchingToEverySecondWhileOnTicksEverySecond()
    {
        auto *timer2 = control<QTimer>("Timer2");
        action("mnuAutoON")->trigger();
        QSignalSpy ticks(timer2, &QTimer::timeout);

        action("mnuSec1")->trigger();
        // Ticks are due at 1 s and 2 s within the 2.5 s wait. The upper bound of 3 allows for
        // timer slack.
        QTest::qWait(2500);

        // Every two seconds would give one tick here.
        QVERIFY2(ticks.count() >= 2 && ticks.count() <= 3,
                 qPrintable(QString::number(ticks.count())));
    }

    void fullScreenFollowIsWired()
    {
        // Full Screen is clicked first so the movie's notifications are followed. The
        // translation's duration of 10 and the movie's position of 60 are what the follow logic
        // sees.
        openBoth();
        movie->position = 60.0;
        translation->position = 0.0;
        translation->duration = 10.0;
        click("btnFullScreen");
        clearLogs();

        // While the movie is full screen, its pause is mirrored on the translation. Its position
        // change to 60 moves the translation to 60.
        movie->announcePlayState(MediaPlayerControl::Playing, MediaPlayerControl::Paused);
        movie->announcePosition(30.0, 60.0);
        QCOMPARE(withoutReads(translation->calls()), QStringList({"pause", "setPosition(60)"}));

        // Back in the window: nothing follows.
        movie->displaySize = MediaPlayerControl::Windowed;
        translation->clearLog();
        movie->announcePlayState(MediaPlayerControl::Paused, MediaPlayerControl::Playing);
        movie->announcePosition(60.0, 70.0);
        QCOMPARE(translation->calls(), QStringList{});

        // The translation's own notifications are not handled.
        translation->announcePlayState(MediaPlayerControl::Playing, MediaPlayerControl::Paused);
        // Only calls that would control the movie are filtered out. Position reads are allowed.
        QCOMPARE(movie->calls().filter(QRegularExpression("^(play|pause|set)")), QStringList{});
    }

    void aboutIsOneNonModalBox()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(!form->aboutBox());
        action("About")->trigger();
        // QPointer becomes null when the box is deleted, which the checks below rely on.
        QPointer<frmAbout> box = form->aboutBox();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box.data()));
        QVERIFY(!box->isModal());
        QCOMPARE(box->parentWidget(), form.get());
        // The box is centred on the main window to within one pixel, measured as a Manhattan
        // distance.
        QVERIFY((box->geometry().center() - form->geometry().center()).manhattanLength() <= 1);

        // The main window stays usable, and About again brings back the same box.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        action("About")->trigger();
        QCOMPARE(form->aboutBox(), box.data());

        box->findChild<QPushButton *>("cmdOK")->click();
        // QTRY runs the event loop until the box closed by OK is deleted. The form then reports no
        // box, and About makes a new one.
        QTRY_VERIFY(box.isNull());
        QVERIFY(!form->aboutBox());
        action("About")->trigger();
        QVERIFY(form->aboutBox());
    }

    void closingTheWindowClosesAboutAndEndsTheProgram()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        action("About")->trigger();
        QPointer<frmAbout> box = form->aboutBox();
        QVERIFY(QTest::qWaitForWindowExposed(box.data()));

        // Closing from inside the event loop, as the user would: the loop must end by itself.
        QTimer::singleShot(0, form.get(), [this] { form->close(); });
        // If the loop does not end by itself, the program exits with code 1 after 10 s and the
        // comparison fails instead of hanging.
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
        // exec returns 0 only when the loop quits on its own once the last window closes.
        QCOMPARE(QApplication::exec(), 0);
        // Objects queued with deleteLater are deleted here, so a closed box shows as null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(box.isNull());
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.begin(), windows.end(),
                             [](QWidget *w) { return w->isVisible(); }));
    }

private:
    // These five buttons need both files open. Full Screen is left out because the movie alone
    // enables it.
    const QStringList twoFileButtons = {"btnPlay", "btnPause", "btnStop", "btnRemember",
                                        "btnSynchronization"};

    // Looks up any child object of type T by objectName, searching the whole tree. A missing name
    // calls qFatal, which aborts the whole test run, not just the current test.
    template <typename T> T *control(const QString &name)
    {
        T *found = form->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    QAction *action(const QString &name) { return control<QAction>(name); }

    void click(const QString &button) { control<QPushButton>(button)->click(); }

    // These paths are the ones later checks expect, such as the Text2 value in
    // replacingAFileKeepsTheRest.
    void openBoth()
    {
        dialog->answers = {QStringLiteral("/films/m.avi"), QStringLiteral("/films/t.mp3")};
        click("Browse1");
        click("Browse2");
    }

    // One tick of the display, with nothing else in the log.
    void tickDisplay()
    {
        auto *timer1 = control<QTimer>("Timer1");
        timer1->stop();
        clearLogs();
        QMetaObject::invokeMethod(timer1, "timeout");
    }

    // Both sounds run on from these positions; the offset the translation was placed at
    // within the start's settling and first look, or NaN.
    double offsetPlacedOnceBothRun(double film, double dub)
    {
        // Returns translation minus movie as it was at the first tick after a setPosition, rounded
        // to microseconds, or NaN if no placement happens in 1300 ms.
        translation->clearLog();
        QElapsedTimer clock;
        clock.start();
        double placedOffset = std::nan("");
        QTimer sound;
        connect(&sound, &QTimer::timeout, [&] {
            if (std::isnan(placedOffset) &&
                !translation->calls().filter(QStringLiteral("setPosition")).isEmpty())
                placedOffset = translation->position - movie->position;
            const double played = clock.nsecsElapsed() / 1e9;
            movie->position = film + played;
            // After the placement the translation is no longer moved, so the form's chosen
            // position stays put for the rest of the wait.
            if (std::isnan(placedOffset))
                translation->position = dub + played;
        });
        sound.start(2);
        QTest::qWait(1300);
        sound.stop();
        // Rounding to 1e-6 makes results such as 0.0300000001 compare equal to 0.03. A NaN stays
        // NaN.
        return std::round(placedOffset * 1e6) / 1e6;
    }

    // Drops every entry ending in getPosition. This works for both the shared log, which has
    // entries like "movie.getPosition", and a player's own calls, which have no prefix.
    static QStringList withoutReads(const QStringList &calls)
    {
        QStringList out;
        for (const QString &call : calls)
            if (!call.endsWith(QLatin1String("getPosition")))
                out << call;
        return out;
    }

    // Four logs are cleared: the shared one, each fake's own list, and the dialog's.
    void clearLogs()
    {
        log.clear();
        movie->clearLog();
        translation->clearLog();
        dialog->log.clear();
    }

    bool allEnabled(const QStringList &names)
    {
        return std::all_of(names.begin(), names.end(), [this](const QString &n) {
            return control<QPushButton>(n)->isEnabled();
        });
    }

    bool noneEnabled(const QStringList &names)
    {
        return std::none_of(names.begin(), names.end(), [this](const QString &n) {
            return control<QPushButton>(n)->isEnabled();
        });
    }

    // Lists a menu's items as captions for comparison. A checked item gets " [x]" and a separator
    // becomes "-". "<not checkable>" is added after any non-checkable item except the three named
    // ones, which are excluded from the check.
    static QStringList captions(const QMenu *menu)
    {
        QStringList result;
        for (const QAction *a : menu->actions()) {
            if (a->isSeparator())
                result.append(QStringLiteral("-"));
            else
                result.append(a->text() + (a->isChecked() ? QStringLiteral(" [x]") : QString()));
            if (!a->isSeparator() && a->text() != QLatin1String("Differential = 0") &&
                a->text() != QLatin1String("&Find from the sound ...") &&
                a->text() != QLatin1String("&Save film with translation ...") && !a->isCheckable())
                result.append(QStringLiteral("<not checkable>"));
        }
        return result;
    }

    // The shared log, written by both fakes with each entry prefixed by the player's name, as in
    // "movie.open(...)".
    QStringList log;
    FakePlayer *movie = nullptr;
    FakePlayer *translation = nullptr;
    ScriptedFileDialog *dialog = nullptr;
    // Held in a unique_ptr so that cleanup, and the mid-test rebuild in
    // openFilesDoesWhatBrowseDoes, can destroy the form at a chosen point.
    std::unique_ptr<Form1> form;
};

// A hand-written main instead of the test macro, so the numeric locale can be reset once
// QApplication exists.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Constructing QApplication can apply the environment's locale. Resetting LC_NUMERIC to "C"
    // keeps C-level number formatting and parsing on a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    Form1Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1.moc"
