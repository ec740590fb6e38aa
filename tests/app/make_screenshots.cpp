// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's pictures of the real window: both files opened (generated media),
// playing, an offset remembered; then the About box over it; then "Find from the sound ..."
// on a dub made for another cut, with its map; then the film's track menu on a release with
// several sound and subtitle tracks. The window speaks the
// desktop's language, as the program's does; the pictures' names end with the suffix given
// (main-window-ru.png). Run it under an X server: scripts/screenshots.sh does.
#include "app/FindOffsetDialog.h"
#include "app/Form1.h"
#include "player/MediaPlayerControl.h"
#include "player/MediaPlayerFactory.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/soundtrack/SoundtrackMaker.h"
#include "translations/UiLanguage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <clocale>

namespace {

// What is on the screen over the window's frame, so the picture is what a user sees,
// the GL-rendered film included.
bool saveWindowPicture(QWidget *window, const QString &path)
{
    QScreen *screen = window->screen();
    const QRect frame = window->frameGeometry();
    const QPixmap picture =
        screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return picture.save(path);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    installSystemUiLanguage(app);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: make_screenshots OUTPUT_FOLDER [NAME_SUFFIX]\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString suffix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    TestMedia media;
    const QString madeFilm = media.create(TestMedia::Kind::MpegFilm, 60.0);
    const QString madeTranslation = media.create(TestMedia::Kind::Mp3, 60.0);
    if (madeFilm.isEmpty() || madeTranslation.isEmpty()) {
        err << "could not make the media: " << media.lastError() << "\n";
        return 1;
    }
    // Names a reader recognises in the text boxes, rather than the generator's own.
    QTemporaryDir shown(QDir::tempPath() + "/films-XXXXXX");
    const QString film = shown.filePath("film.mpg");
    const QString translation = shown.filePath("translation.mp3");
    if (!QFile::copy(madeFilm, film) || !QFile::copy(madeTranslation, translation))
        return 1;

    ScriptedFileDialog *dialog = nullptr;
    Form1 form(createMediaPlayer, [&dialog](QWidget *) {
        auto scripted = std::make_unique<ScriptedFileDialog>();
        dialog = scripted.get();
        return scripted;
    });
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    auto click = [&form](const char *name) { form.findChild<QPushButton *>(name)->click(); };

    dialog->answers = {film, translation};
    click("Browse1");
    click("Browse2");
    click("btnPlay");
    QTest::qWait(3000);
    auto *movie = form.findChild<MediaPlayerControl *>("MediaPlayer1");
    auto *translationPlayer = form.findChild<MediaPlayerControl *>("MediaPlayer2");
    translationPlayer->setPosition(movie->getPosition() - 1.5);
    QTest::qWait(1200);
    click("btnRemember");
    QTest::qWait(600);
    if (!saveWindowPicture(&form, out + "/main-window" + suffix + ".png"))
        return 1;

    click("btnPause");
    form.findChild<QAction *>("About")->trigger();
    QTest::qWait(800);
    QWidget *about = form.aboutBox();
    if (!about || !saveWindowPicture(about, out + "/about" + suffix + ".png"))
        return 1;
    about->close();

    // A dub made for another cut of a four-minute film: 8 s of a logo of its own at 1:10,
    // the film's 2:20–2:45 missing. "Find from the sound ..." shows its map.
    const QString cutFilm = shown.filePath("film.mkv");
    const QString cutDub = shown.filePath("tv-dub.mp3");
    SoundtrackMaker maker(shown.path());
    SoundtrackMaker::Recipe recipe;
    recipe.seconds = 240.0;
    recipe.seed = 3;
    SoundtrackMaker::Recipe other = recipe;
    other.seconds = 20.0;
    other.seed = 8;
    const QString cutWav = shown.filePath("cut.wav");
    if (!maker.make("f", recipe) || !maker.make("logo", other) ||
        !maker.ffmpeg({"-i", maker.wavPath("f", "dub"), "-i", maker.wavPath("logo", "film"),
                       "-filter_complex",
                       "[0]atrim=0:70[a];[1]atrim=0:8[l];[0]atrim=70:140,asetpts=PTS-STARTPTS[b];"
                       "[0]atrim=165,asetpts=PTS-STARTPTS[c];[a][l][b][c]concat=n=4:v=0:a=1",
                       cutWav}) ||
        !QFile::rename(maker.film(maker.wavPath("f", "film"), "cutfilm"), cutFilm) ||
        !QFile::rename(
            maker.translation(cutWav, "cutdub", SoundtrackMaker::Format::Mp3Cbr, 2.0, 1.0),
            cutDub)) {
        err << "could not make the pair with cuts: " << maker.lastError() << "\n";
        return 1;
    }
    click("btnStop");
    dialog->answers = {cutFilm, cutDub};
    click("Browse1");
    click("Browse2");
    form.findChild<QAction *>("mnuFindOffset")->trigger();
    FindOffsetDialog *found = form.findOffsetDialog();
    if (!found || !QTest::qWaitFor([found] { return !found->searching(); }, 120000))
        return 1;
    QTest::qWait(800);
    if (!found->result().map.hasCuts()) {
        err << "the search found no cuts\n";
        return 1;
    }
    if (!saveWindowPicture(found, out + "/find-map" + suffix + ".png"))
        return 1;
    found->reject();

    // A release with three sound tracks and two subtitle tracks, and a pack of voice-overs:
    // the film's track menu open over the window.
    const QString release = shown.filePath("release.mkv");
    const QString pack = shown.filePath("voice-overs.mka");
    if (!QFile::copy(media.create(TestMedia::Kind::ReleaseFilm, 20.0), release) ||
        !QFile::copy(media.create(TestMedia::Kind::VoicePack, 20.0), pack))
        return 1;
    dialog->answers = {release, pack};
    click("Browse1");
    click("Browse2");
    if (!QTest::qWaitFor([movie] { return movie->tracks().sound.size() == 3; }, 10000))
        return 1;
    click("btnPlay");
    QTest::qWait(1500);
    click("btnPause");
    auto *tracksButton = movie->findChild<QToolButton *>("tracksButton");
    auto *menu = movie->findChild<QMenu *>("trackMenu");
    if (!tracksButton || !menu)
        return 1;
    menu->popup(tracksButton->mapToGlobal(QPoint(0, tracksButton->height())));
    QTest::qWait(800);
    const QRect both = form.frameGeometry().united(menu->geometry());
    const QPixmap picture =
        form.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
    menu->hide();
    if (!picture.save(out + "/track-menu" + suffix + ".png"))
        return 1;
    return 0;
}
