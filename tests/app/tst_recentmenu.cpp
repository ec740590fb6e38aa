// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/RecentMenu.h"
#include "recent/RecentPairsStore.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/fake/FakePlayer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Lets RecentPair be a QTest data column in captions_data.
Q_DECLARE_METATYPE(RecentPair)

// The Recent menu in the real window on the X server, with scripted players and dialog
// and the list kept in a settings file of the test's own.
class RecentMenuTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Test mode points the standard locations at test folders, so nothing the window writes
        // reaches the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
        // The four files are made empty, so each exists on disk.
        // aMissingFileIsNamedAndMayBeDropped contrasts them with paths under a folder that is
        // never made.
        for (const char *name : {"film one.avi", "dub one.mp3", "film two.mkv", "dub two.wav"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        film1 = dir.filePath("film one.avi");
        dub1 = dir.filePath("dub one.mp3");
        film2 = dir.filePath("film two.mkv");
        dub2 = dir.filePath("dub two.wav");
    }

    void init()
    {
        // Every test starts with no stored list: the settings file is deleted and the shared call
        // log emptied.
        QFile::remove(settingsFile());
        log.clear();
    }

    // Destroying the window here ends its settings view. rememberWritesThePair and clearTheList
    // also reset it early, before reading the store, so what they check has outlived the window.
    void cleanup() { form.reset(); }

    void captions_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<RecentPair>("pair");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first") << 0 << RecentPair{"/f/film.mkv", "/f/dub.mp3", OffsetMap(-2.5)}
                               << "&1 film.mkv + dub.mp3, -2.5 s";
        // The access key is one character. For the tenth entry the ampersand goes before the 0,
        // giving "1&0".
        QTest::newRow("tenth") << 9 << RecentPair{"/f/a.avi", "/g/b.wav", OffsetMap(3.0)}
                               << "1&0 a.avi + b.wav, 3 s";
        // Ampersands in file names are doubled so the menu shows them as text and not as access
        // keys.
        QTest::newRow("an ampersand is no access key")
            << 1 << RecentPair{"/f/Tom & Jerry.avi", "/f/T&J.mp3", OffsetMap(0.0)}
            << "&2 Tom && Jerry.avi + T&&J.mp3, 0 s";
        // A speed other than 1 is added after the offset as "× speed".
        QTest::newRow("a speed found for the pair")
            << 2 << RecentPair{"/f/a.avi", "/f/b.mp3", OffsetMap(1.5, 1.001)}
            << "&3 a.avi + b.mp3, 1.5 s × 1.001";
        // With three stretches, the caption gives only the first stretch's offset, 2 s, and counts
        // "cuts: 2".
        QTest::newRow("a translation made for another cut: the first stretch's offset")
            << 3
            << RecentPair{"/f/film.mkv", "/f/tv.mp3",
                          OffsetMap(
                              {{0.0, 100.0, 2.0}, {130.0, 300.0, -28.0}, {300.0, 900.0, -16.0}},
                              1.0)}
            << "&4 film.mkv + tv.mp3, 2 s, cuts: 2";
    }

    void captions()
    {
        QFETCH(int, index);
        QFETCH(RecentPair, pair);
        QFETCH(QString, caption);
        QCOMPARE(recentItemCaption(index, pair), caption);
    }

    // With a list stored, a start is still the window's initial state: nothing opened,
    // nothing restored, until the viewer picks an entry.
    void aFreshStartRestoresNothing()
    {
        store().remember({film1, dub1, OffsetMap(-2.5, 1.0), true});
        // Remembered last, so it heads the menu as &1 even though it was stored with the
        // Differential menu OFF.
        store().remember({film2, dub2, OffsetMap(4.0, 1.0), false});
        makeForm();
        QVERIFY(log.isEmpty());
        QVERIFY(control<QLineEdit>("Text1")->text().isEmpty());
        QVERIFY(control<QLineEdit>("Text2")->text().isEmpty());
        QVERIFY(!form->playbackState().movieOpen && !form->playbackState().translationOpen);
        // The stored differential of either pair is not applied at start: nothing is remembered
        // and OFF stays checked.
        QCOMPARE(form->rememberedDifferential(), 0.0);
        QVERIFY(!action("mnuRememberON")->isChecked());
        QVERIFY(action("mnuRememberOFF")->isChecked());
        QVERIFY(!control<QPushButton>("btnPlay")->isEnabled());
        // Stored entries come first, then a separator and the entry that clears the list.
        QCOMPARE(menuCaptions(),
                 QStringList({"&1 film two.mkv + dub two.wav, 4 s",
                              "&2 film one.avi + dub one.mp3, -2.5 s", "-", "&Clear the list"}));
    }

    void anEmptyList()
    {
        makeForm();
        // An empty list shows a single placeholder, which is disabled so it cannot be picked.
        QCOMPARE(menuCaptions(), QStringList({"No recent pairs"}));
        QVERIFY(!action("mnuRecentNone")->isEnabled());
    }

    // Remember writes the open pair with its offset; choosing ON afterwards, as one does,
    // is kept with it. Both outlive the window.
    void rememberWritesThePair()
    {
        makeForm();
        openBoth(film1, dub1);
        movie->position = 10.0;
        translation->position = 7.5;
        // The captured offset is translation position minus film position: 7.5 − 10 = −2.5 s.
        click("btnRemember");
        QCOMPARE(menuCaptions().value(0), QStringLiteral("&1 film one.avi + dub one.mp3, -2.5 s"));
        // ON chosen after Remember is still stored with that pair (stored.at(1) is true).
        action("mnuRememberON")->trigger();

        openBoth(film2, dub2);
        // The film player still reports 10 s, so 11 − 10 gives the 1 s in the caption.
        translation->position = 11.0;
        click("btnRemember");
        QCOMPARE(menuCaptions().mid(0, 2), QStringList({"&1 film two.mkv + dub two.wav, 1 s",
                                                        "&2 film one.avi + dub one.mp3, -2.5 s"}));
        // The window is destroyed before store() builds a fresh view over the same file, so the
        // check sees what was written for good.
        form.reset();

        const QList<RecentPair> stored = store().pairs();
        QCOMPARE(stored.size(), 2);
        // The Differential menu was still ON from the first pair, so the second pair is stored
        // with ON as well.
        QCOMPARE(stored.at(0), (RecentPair{film2, dub2, OffsetMap(1.0, 1.0), true}));
        QCOMPARE(stored.at(1), (RecentPair{film1, dub1, OffsetMap(-2.5, 1.0), true}));
    }

    // ON or OFF chosen for a pair never remembered writes nothing, nor does a Remember
    // that captured nothing because a player had no position.
    void nothingCapturedWritesNothing()
    {
        makeForm();
        openBoth(film1, dub1);
        action("mnuRememberON")->trigger();
        movie->position = 10.0;
        // With no translation position, Remember has nothing to capture.
        translation->position = MediaPlayerControl::NoPosition;
        click("btnRemember");
        // ON was chosen and Remember was pressed, yet the list stays empty.
        QCOMPARE(menuCaptions(), QStringList({"No recent pairs"}));
    }

    void choosingAnEntryRestoresIt_data()
    {
        QTest::addColumn<bool>("differentialOn");
        QTest::addColumn<double>("speed");
        QTest::newRow("ON") << true << 1.0;
        QTest::newRow("OFF") << false << 1.0;
        QTest::newRow("ON, a speed found for the pair") << true << 0.959;
    }

    // Both files open as Browse opens them, the offset comes back as Remember would have
    // stored it (Label4 at once) and the Differential menu as it was. Picked by its access
    // keys, as from the keyboard.
    void choosingAnEntryRestoresIt()
    {
        QFETCH(bool, differentialOn);
        QFETCH(double, speed);
        store().remember({film1, dub1, OffsetMap(-2.5, speed), differentialOn});
        store().remember({film2, dub2, OffsetMap(4.0, 1.0), !differentialOn});
        makeForm();

        // Alt+R opens the Recent menu from the keyboard, which needs the window active, as
        // makeForm ensures.
        QTest::keyClick(form.get(), Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(control<QMenu>("mnuRecent")->isVisible());
        // Key 2 picks the second entry. That is film one, because film two was remembered after it
        // and heads the list.
        QTest::keyClick(control<QMenu>("mnuRecent"), Qt::Key_2);
        QTRY_VERIFY(!control<QMenu>("mnuRecent")->isVisible());

        // The film opens before the translation, and setSpeed is logged only when the stored speed
        // differs from 1.
        QStringList expected{"movie.open(" + film1 + ")", "translation.open(" + dub1 + ")"};
        if (speed != 1.0)
            expected << QStringLiteral("translation.setSpeed(%1)").arg(speed);
        QCOMPARE(log, expected);
        QCOMPARE(form->playbackState().translationSpeed(), speed);
        QCOMPARE(control<QLineEdit>("Text1")->text(), film1);
        QCOMPARE(control<QLineEdit>("Text2")->text(), dub1);
        QCOMPARE(form->playbackState().movieFileName, film1);
        QCOMPARE(form->playbackState().translationFileName, dub1);
        for (const char *name : {"btnPlay", "btnPause", "btnStop", "btnRemember",
                                 "btnSynchronization", "btnFullScreen"})
            QVERIFY2(control<QPushButton>(name)->isEnabled(), name);
        // The stored −2.5 s comes back at once, without a new Remember.
        QCOMPARE(form->rememberedDifferential(), -2.5);
        QCOMPARE(control<QLabel>("Label4")->text(),
                 QStringLiteral("Remembered differential: -2.5"));
        QCOMPARE(action("mnuRememberON")->isChecked(), differentialOn);
        QCOMPARE(action("mnuRememberOFF")->isChecked(), !differentialOn);
        // The pair used last heads the list.
        QVERIFY(menuCaptions().value(0).startsWith(
            QStringLiteral("&1 film one.avi + dub one.mp3, -2.5 s")));
    }

    // A player that cannot take its file leaves the window as Browse would, and no offset
    // from the list is laid on whatever else is open.
    void aFileThePlayerRefusesRestoresNoOffset()
    {
        store().remember({film1, dub1, OffsetMap(-2.5, 1.0), true});
        makeForm();
        // Only the translation player refuses. The film still opens, as the check below shows.
        translation->openSucceeds = false;
        action("mnuRecent1")->trigger();
        // The name box keeps the refused path, as Browse leaves it.
        QCOMPARE(control<QLineEdit>("Text2")->text(), dub1);
        QVERIFY(form->playbackState().movieOpen);
        QVERIFY(!form->playbackState().translationOpen);
        // With the translation not open, the stored offset and the ON flag are both dropped.
        QCOMPARE(form->rememberedDifferential(), 0.0);
        QVERIFY(action("mnuRememberOFF")->isChecked());
    }

    void aMissingFileIsNamedAndMayBeDropped_data()
    {
        QTest::addColumn<bool>("missingIsTheFilm");
        QTest::addColumn<bool>("remove");
        QTest::newRow("film gone, removed") << true << true;
        QTest::newRow("translation gone, kept") << false << false;
    }

    void aMissingFileIsNamedAndMayBeDropped()
    {
        QFETCH(bool, missingIsTheFilm);
        QFETCH(bool, remove);
        const QString gone = dir.filePath("gone");
        const RecentPair broken = missingIsTheFilm
                                      ? RecentPair{gone + "/film.avi", dub1, OffsetMap(1.0)}
                                      : RecentPair{film1, gone + "/dub.mp3", OffsetMap(1.0)};
        store().remember({film2, dub2, OffsetMap(4.0)});
        // Remembered last, so the broken pair is mnuRecent1.
        store().remember(broken);
        makeForm();
        action("mnuRecent1")->trigger();

        QMessageBox *box = nullptr;
        // The box may appear after trigger returns, so the lookup by object name is retried until
        // it shows.
        QTRY_VERIFY((box = form->findChild<QMessageBox *>("missingRecentFile")) &&
                    box->isVisible());
        QVERIFY2(box->text().startsWith(missingIsTheFilm ? "The film" : "The translation"),
                 qPrintable(box->text()));
        QVERIFY(box->text().contains(missingIsTheFilm ? broken.movieFileName
                                                      : broken.translationFileName));
        // Nothing is opened, not even the pair's file that does exist.
        QVERIFY(log.isEmpty());
        QVERIFY(!form->playbackState().movieOpen);

        const QString choice = remove ? "&Remove" : "&Keep";
        for (QAbstractButton *button : box->buttons())
            if (button->text() == choice)
                button->click();
        QTRY_VERIFY(!form->findChild<QMessageBox *>("missingRecentFile"));
        // Removing leaves one entry, the separator and the clear entry (3). Keeping leaves two
        // entries (4).
        QCOMPARE(menuCaptions().size(), remove ? 3 : 4);
        QCOMPARE(menuCaptions().value(0).startsWith("&1 film two.mkv"), remove);
        QVERIFY(log.isEmpty());
    }

    void clearTheList()
    {
        store().remember({film1, dub1, OffsetMap(-2.5)});
        makeForm();
        // Clearing both empties the menu and, once the window is gone, leaves the stored list
        // empty.
        action("mnuRecentClear")->trigger();
        QCOMPARE(menuCaptions(), QStringList({"No recent pairs"}));
        form.reset();
        QVERIFY(store().pairs().isEmpty());
    }

private:
    QString settingsFile() const { return dir.filePath("settings/recent.ini"); }

    // A second view of the window's settings file; QSettings shares one cache for a file
    // within the process.
    RecentPairsStore &store()
    {
        // Made on first use. makeForm drops it, so the next call builds a new view after the
        // window's own.
        if (!m_store)
            m_store = std::make_unique<RecentPairsStore>(
                std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat));
        return *m_store;
    }

    void makeForm()
    {
        m_store.reset();
        // Both fakes write into the one log, each under its own prefix. The test keeps a pointer
        // to each so it can set positions and refusals, while the window, as their parent, owns
        // them.
        const PlayerMaker makePlayer = [this](MediaKind kind, QWidget *parent) {
            const bool isMovie = kind == MediaKind::Video;
            auto *player = new FakePlayer(isMovie ? "movie" : "translation", &log, parent);
            (isMovie ? movie : translation) = player;
            return player;
        };
        // The window owns the dialog. The test keeps only a pointer so openBoth can give it
        // answers.
        const OpenFileDialogMaker makeDialog = [this](QWidget *) {
            auto scripted = std::make_unique<ScriptedFileDialog>();
            dialog = scripted.get();
            return scripted;
        };
        form =
            std::make_unique<Form1>(makePlayer, makeDialog,
                                    std::make_unique<RecentPairsStore>(std::make_unique<QSettings>(
                                        settingsFile(), QSettings::IniFormat)));
        // The window is shown and made active because the keyboard tests send Alt+R and digits to
        // it.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The log is cleared once the window is up, so every test's expected log starts from the
        // same point.
        log.clear();
    }

    void openBoth(const QString &film, const QString &dub)
    {
        // The answers are taken in order: Browse1 gets the film and Browse2 the dub.
        dialog->answers = {film, dub};
        click("Browse1");
        click("Browse2");
    }

    QStringList menuCaptions()
    {
        QMenu *menu = control<QMenu>("mnuRecent");
        // Emitting aboutToShow, as opening the menu would, makes the menu build its entries from
        // the store before they are read.
        emit menu->aboutToShow();
        QStringList result;
        for (const QAction *a : menu->actions())
            result.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return result;
    }

    template <typename T> T *control(const QString &name)
    {
        T *found = form->findChild<T *>(name);
        // A missing object name stops the run at once instead of leaving a null pointer to crash
        // on later.
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QAction *action(const QString &name) { return control<QAction>(name); }
    void click(const QString &button) { control<QPushButton>(button)->click(); }

    QTemporaryDir dir;
    QString film1, dub1, film2, dub2;
    std::unique_ptr<RecentPairsStore> m_store;
    std::unique_ptr<Form1> form;
    FakePlayer *movie = nullptr;
    FakePlayer *translation = nullptr;
    ScriptedFileDialog *dialog = nullptr;
    QStringList log;
};

QTEST_MAIN(RecentMenuTest)
#include "tst_recentmenu.moc"
