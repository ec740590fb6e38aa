// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/TranslationOffer.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/fake/FakePlayer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The translation lying beside a film is offered in the window, in the translation
// position line's place, and opened only when the viewer asks. Real folders; scripted
// players.
class TranslationOfferTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every path below is built from this folder, so a folder that could not be made would
        // make every later check meaningless.
        QVERIFY(dir.isValid());
        // A Russian viewer: of the two beside the film, the one tagged Russian by its folder,
        // though the English one comes first by name.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        // The subfolder has to exist before the loop, because opening a file for writing does not
        // create its parent folders.
        QVERIFY(QDir().mkpath(dir.filePath("Rus Sound")));
        for (const char *name : {"Film.2019.avi", "Film.2019.eng.mp3", "Rus Sound/Film.2019.mp3",
                                 "Alone.avi", "Other.mp3"}) {
            // Opening for writing creates each file empty; each one closes when `file` leaves
            // scope at the end of its pass.
            QFile file(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    // Runs before each test function, so every test gets a new window and an empty log.
    void init()
    {
        // The fake players append their calls to this shared list; clearing it keeps one test's
        // calls out of the next test's filters.
        log.clear();
        form = std::make_unique<Form1>(
            [this](MediaKind kind, QWidget *parent) {
                // The film player logs under "movie" and the other under "translation", so
                // filtering on "translation.open" picks out only what the second player was asked
                // to open.
                return new FakePlayer(kind == MediaKind::Video ? QStringLiteral("movie")
                                                               : QStringLiteral("translation"),
                                      &log, parent);
            },
            [this](QWidget *) {
                // The window owns the dialog; the test keeps a raw pointer to the newest one so it
                // can script answers and read its log.
                auto scripted = std::make_unique<ScriptedFileDialog>();
                dialog = scripted.get();
                return scripted;
            });
        form->show();
        // Visibility and geometry are compared below, and those mean nothing until the window is
        // really shown.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void offersItAndOpensItOnlyWhenAsked()
    {
        QLabel *positionLine = form->findChild<QLabel *>("Label2");
        // Taken before the film opens, so the check below can show that the offer did not resize
        // the window.
        const QSize windowSize = form->size();
        TranslationOffer &offer = form->besideOffer();
        // The spy is made before `openFiles` so that a look-up finishing quickly is not missed.
        QSignalSpy lookedUp(&offer, &TranslationOffer::lookedUp);
        form->openFiles(dir.filePath("Film.2019.avi"), {});
        QVERIFY(lookedUp.wait());

        // The Russian default set in `initTestCase` picks the file in "Rus Sound", although
        // "Film.2019.eng.mp3" comes first by name.
        QCOMPARE(offer.offered(), dir.filePath("Rus Sound/Film.2019.mp3"));
        QVERIFY(offer.line()->isVisible());
        QVERIFY(offer.line()->text().contains("Film.2019.mp3"));
        QVERIFY(!positionLine->isVisible());
        QCOMPARE(offer.line()->geometry(), positionLine->geometry());
        QCOMPARE(form->size(), windowSize);
        // Being offered is not being opened: the translation player has been asked for nothing
        // yet.
        QVERIFY(log.filter("translation.open").isEmpty());

        // Browse ... starts in the offered translation's folder, and opens what is chosen.
        dialog->answers.push_back(std::nullopt);
        // The scripted answer is `std::nullopt`, which cancels the dialog, so the offer has to
        // survive the browse.
        form->findChild<QPushButton *>("Browse2")->click();
        QCOMPARE(dialog->log.filter("InitialFolder="),
                 QStringList{"InitialFolder=" + dir.filePath("Rus Sound")});
        QVERIFY(offer.line()->isVisible());

        // Emitting the signal with "open" stands in for the viewer clicking the offer's link.
        emit offer.line()->linkActivated(QStringLiteral("open"));
        QCOMPARE(log.filter("translation.open"),
                 QStringList{"translation.open(" + dir.filePath("Rus Sound/Film.2019.mp3") + ")"});
        QVERIFY(!offer.line()->isVisible());
        QVERIFY(positionLine->isVisible());
        // Once the offer is taken, it is withdrawn and the position line takes its place back.
        QVERIFY(offer.offered().isEmpty());
    }

    void offersNothing_data()
    {
        QTest::addColumn<QString>("film");
        QTest::addColumn<QString>("translation");
        // A translation passed in with the film means no offer is made, even though one lies
        // beside the film.
        QTest::newRow("a translation is open already") << "Film.2019.avi"
                                                       << "Other.mp3";
        // "Other.mp3" lies in the same folder, yet it is not offered for "Alone.avi".
        QTest::newRow("none beside the film") << "Alone.avi"
                                              << "";
    }
    void offersNothing()
    {
        QFETCH(QString, film);
        QFETCH(QString, translation);
        TranslationOffer &offer = form->besideOffer();
        QSignalSpy lookedUp(&offer, &TranslationOffer::lookedUp);
        form->openFiles(dir.filePath(film),
                        translation.isEmpty() ? QString() : dir.filePath(translation));
        // A look-up already withdrawn says nothing; one that ran says it found nothing.
        lookedUp.wait(translation.isEmpty() ? 5000 : 300);
        QVERIFY(offer.offered().isEmpty());
        QVERIFY(!offer.line()->isVisible());
        QVERIFY(form->findChild<QLabel *>("Label2")->isVisible());
    }

private:
    // Created with the test object and removed when it is destroyed; all the tests share its
    // files.
    QTemporaryDir dir;
    QStringList log;
    ScriptedFileDialog *dialog = nullptr;
    // Replaced in `init`, which destroys the previous window before the next test runs.
    std::unique_ptr<Form1> form;
};

QTEST_MAIN(TranslationOfferTest)
#include "tst_translationoffer.moc"
