// SPDX-License-Identifier: GPL-3.0-or-later
// The film's picture as the viewer sees it: read back from the screen, under X11 and under
// Wayland (the same tests run under both, see CMakeLists.txt), at the screen's own pixels
// whatever the scale.
#include "player/MediaPlayerFactory.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/screen/ScreenShot.h"
#include "tests/support/session/Requirement.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <clocale>
#include <cmath>
#include <memory>

namespace {

constexpr int kShowTimeoutMs = 10000;
const QSize kQuadrantsFilm(320, 240);

// A window holding the film player alone, its picture at the window's top left corner.
struct Stage {
    QWidget window;
    MediaPlayerControl *player;

    Stage() : player(createMediaPlayer(MediaKind::Video, &window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(player, 0, Qt::AlignLeft | Qt::AlignTop);
        player->setFixedSize(454, 337);
        window.show();
    }
};

QWidget *pictureOf(MediaPlayerControl *player)
{
    for (QWidget *child : player->findChildren<QWidget *>())
        if (child->inherits("MpvVideoWidget"))
            return child;
    return nullptr;
}

bool near(QRgb seen, QColor wanted)
{
    constexpr int kTolerance = 48;
    return std::abs(qRed(seen) - wanted.red()) <= kTolerance &&
           std::abs(qGreen(seen) - wanted.green()) <= kTolerance &&
           std::abs(qBlue(seen) - wanted.blue()) <= kTolerance;
}

// Empty when the screen shows the quadrants film where the picture is, upright and fitted
// into it keeping its shape; else what it shows instead.
QString quadrantsMismatch(MediaPlayerControl *player)
{
    QWidget *picture = pictureOf(player);
    if (!picture)
        return QStringLiteral("no picture widget");
    const ScreenShot::Result shot = ScreenShot::of(*picture);
    if (shot.image.isNull())
        return QStringLiteral("no screenshot: ") + shot.error;
    const QImage &image = shot.image;
    const double scale = std::min(double(image.width()) / kQuadrantsFilm.width(),
                                  double(image.height()) / kQuadrantsFilm.height());
    const QSizeF film(kQuadrantsFilm.width() * scale, kQuadrantsFilm.height() * scale);
    const QPointF origin((image.width() - film.width()) / 2, (image.height() - film.height()) / 2);
    struct Quadrant {
        double x, y;
        QColor colour;
    };
    const Quadrant quadrants[] = {{0.25, 0.25, Qt::red},
                                  {0.75, 0.25, Qt::green},
                                  {0.25, 0.75, Qt::blue},
                                  {0.75, 0.75, Qt::white}};
    QString mismatch;
    for (const Quadrant &quadrant : quadrants) {
        const QPoint at(int(origin.x() + quadrant.x * film.width()),
                        int(origin.y() + quadrant.y * film.height()));
        const QRgb seen = image.pixel(at);
        if (!near(seen, quadrant.colour))
            mismatch += QStringLiteral(" %1 at (%2, %3) where %4 belongs;")
                            .arg(QColor(seen).name())
                            .arg(at.x())
                            .arg(at.y())
                            .arg(quadrant.colour.name());
    }
    return mismatch;
}

// The share of neighbouring pixels, across and down, that differ as black from white, in the
// middle of the image.
double sharpness(const QImage &image)
{
    int pairs = 0;
    int sharp = 0;
    for (int y = image.height() / 5; y < image.height() * 4 / 5; ++y)
        for (int x = image.width() / 5; x < image.width() * 4 / 5; ++x) {
            const int here = qGray(image.pixel(x, y));
            for (const int there : {qGray(image.pixel(x + 1, y)), qGray(image.pixel(x, y + 1))}) {
                ++pairs;
                if (std::abs(here - there) > 128)
                    ++sharp;
            }
        }
    return pairs ? double(sharp) / pairs : 0.0;
}

} // namespace

class FilmPictureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_media = std::make_unique<TestMedia>();
        VOXTANDEM_REQUIRE(m_media->isUsable(), "ffmpeg is needed to make the test media");
        VOXTANDEM_REQUIRE(Requirement::soundServerReachable(), "a sound server is needed to play");
    }

    void showsTheFilmsFrame_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("back");
        QTest::newRow("windowed") << false << false;
        QTest::newRow("full screen") << true << false;
        QTest::newRow("back from full screen") << true << true;
    }

    void showsTheFilmsFrame()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, back);
        const QString film = m_media->createPicture(TestMedia::Picture::Quadrants, kQuadrantsFilm);
        QVERIFY2(!film.isEmpty(), qPrintable(m_media->lastError()));
        Stage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QVERIFY(stage.player->open(film));
        QTRY_COMPARE_WITH_TIMEOUT(quadrantsMismatch(stage.player), QString(), kShowTimeoutMs);
        if (!fullScreen)
            return;

        stage.player->setDisplaySize(MediaPlayerControl::FullScreen);
        QWidget *picture = pictureOf(stage.player);
        QVERIFY(picture && picture->window() != &stage.window);
        QVERIFY(QTest::qWaitForWindowExposed(picture->window()));
        // The picture fills the screen, the film kept in shape within it.
        QTRY_COMPARE_WITH_TIMEOUT(picture->size(), picture->screen()->size(), kShowTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(quadrantsMismatch(stage.player), QString(), kShowTimeoutMs);
        if (!back)
            return;

        stage.player->setDisplaySize(MediaPlayerControl::Windowed);
        QCOMPARE(picture->window(), &stage.window);
        QTRY_COMPARE_WITH_TIMEOUT(quadrantsMismatch(stage.player), QString(), kShowTimeoutMs);
    }

    // A film exactly as large as the picture's place in the screen's own pixels is shown
    // pixel for pixel: a checker of single pixels stays black and white, where a picture
    // drawn at the toolkit's scale and stretched by the screen would be a grey blur.
    void drawsAtTheScreensOwnPixels()
    {
        Stage stage;
        QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
        QWidget *picture = pictureOf(stage.player);
        QVERIFY(picture);
        // A picture place whose size in the screen's pixels is whole at a ratio of 1.5 too.
        stage.player->setFixedSize(400, stage.player->height() - picture->height() + 300);
        QTRY_COMPARE(picture->size(), QSize(400, 300));
        const qreal ratio = picture->devicePixelRatioF();
        const QSize pixels(std::lround(400 * ratio), std::lround(300 * ratio));
        const QString film = m_media->createPicture(TestMedia::Picture::Checker, pixels);
        QVERIFY2(!film.isEmpty(), qPrintable(m_media->lastError()));
        QVERIFY(stage.player->open(film));

        QImage shown;
        QTRY_VERIFY_WITH_TIMEOUT((shown = ScreenShot::of(*picture).image, sharpness(shown) > 0.9),
                                 kShowTimeoutMs);
        QCOMPARE(shown.size(), pixels);
        qInfo("device pixel ratio %.2f: %dx%d pixels, %.3f of neighbours sharp", ratio,
              pixels.width(), pixels.height(), sharpness(shown));
    }

private:
    std::unique_ptr<TestMedia> m_media;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // libmpv reads numbers with the C library, which must stay in the "C" locale.
    std::setlocale(LC_NUMERIC, "C");
    FilmPictureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filmpicture.moc"
