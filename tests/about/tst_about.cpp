// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/frmAbout.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <clocale>

// Each test gets a fresh owner window and an About box parented to it, and the owner's reset in
// cleanup() ends the test; the box is held by a QPointer, which owns nothing and turns null once
// the box is deleted.
class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        owner = std::make_unique<QWidget>();
        // A fixed, known owner rectangle gives the centring check a definite centre to compare the
        // box against.
        owner->setGeometry(200, 100, 489, 653);
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
        // The box is made only after the owner is exposed, and each test shows it itself when it
        // needs it on screen.
        box = new frmAbout(owner.get());
    }

    void cleanup() { owner.reset(); }

    void contents()
    {
        QCOMPARE(box->windowTitle(), QStringLiteral("About Voxtandem"));
        QCOMPARE(box->size(), QSize(383, 201));
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(box->minimumSize(), box->maximumSize());
        const Qt::WindowFlags flags = box->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Masking with Qt::WindowType_Mask keeps only the window type, so the hint flags do not
        // disturb the comparison with Qt::Dialog.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);

        QCOMPARE(label("lblTitle1")->text(), QStringLiteral("Voxtandem"));
        QVERIFY(label("lblTitle1")->font().bold());
        QCOMPARE(label("lblTitle1")->font().pointSizeF(), 9.75);
        QCOMPARE(label("lblVersion")->text(), QStringLiteral("Version 1.3"));
        // Both lines fit their labels.
        for (const char *name : {"Label1", "Label2"}) {
            QLabel *line = label(name);
            QVERIFY(!line->text().isEmpty());
            // The label's name is the failure message, so a line too wide for its label names that
            // label.
            QVERIFY2(line->fontMetrics().horizontalAdvance(line->text()) <= line->width(), name);
        }
        QVERIFY(label("Label1")->text().contains(QStringLiteral("©")));

        // The picture box is exactly its 126 x 114 picture inside its border.
        QLabel *picture = label("picIcon");
        QCOMPARE(picture->pixmap().size(), QSize(126, 114));
        QCOMPARE(picture->contentsRect().size(), QSize(126, 114));
        QCOMPARE(picture->pos(), QPoint(8, 8));
        // Drawn, not blank.
        const QImage image = picture->pixmap().toImage();
        // A blank pixmap would give the same colour inside the picture and near its corner, so
        // different colours show something was drawn.
        QVERIFY(image.pixelColor(63, 30) != image.pixelColor(2, 2));

        auto *ok = box->findChild<QPushButton *>("cmdOK");
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(ok->geometry(), QRect(144, 160, 84, 23));
        QVERIFY(ok->isDefault());

        // The etched line: grey above white on the same row.
        auto *grey = box->findChild<QFrame *>("Line1_1");
        auto *white = box->findChild<QFrame *>("Line1_0");
        QCOMPARE(grey->palette().color(QPalette::Window), QColor(128, 128, 128));
        QCOMPARE(white->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(grey->y(), 144);
        QCOMPARE(white->y(), 144);
    }

    void opensCentredOverItsOwnerWithoutBlockingIt()
    {
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.data()));
        // A Manhattan distance of at most 1 allows a single pixel of rounding when the two centres
        // are worked out from integer rectangles.
        QVERIFY((box->geometry().center() - owner->geometry().center()).manhattanLength() <= 1);
        QVERIFY(!box->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        // A transient of the main window: no taskbar entry of its own.
        QCOMPARE(box->windowHandle()->transientParent(), owner->windowHandle());
    }

    // Key 0 stands for a click on OK rather than a key press.
    void closesAndGoesAway_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("OK clicked") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void closesAndGoesAway()
    {
        QFETCH(int, key);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.data()));
        box->activateWindow();
        if (key == 0)
            box->findChild<QPushButton *>("cmdOK")->click();
        else
            QTest::keyClick(box.data(), Qt::Key(key));
        // QTRY_VERIFY polls until the QPointer is null, so the box must really be deleted, not
        // merely hidden.
        QTRY_VERIFY(box.isNull());
        // Closing the box must leave the owner window open.
        QVERIFY(owner->isVisible());
    }

private:
    QLabel *label(const char *name) { return box->findChild<QLabel *>(QString::fromLatin1(name)); }

    std::unique_ptr<QWidget> owner;
    QPointer<frmAbout> box;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The numeric locale is set back to "C" after QApplication is created, so number formatting
    // follows C conventions whatever the environment says.
    std::setlocale(LC_NUMERIC, "C");
    AboutBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_about.moc"
