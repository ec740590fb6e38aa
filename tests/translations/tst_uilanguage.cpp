// SPDX-License-Identifier: GPL-3.0-or-later
// The window in the desktop's language. CTest runs this twice, under a Russian desktop and
// under the C locale (VOXTANDEM_EXPECTED_UI_LANGUAGE names the language each run expects),
// since the desktop's language is read once per process, as the program reads it.
#include "app/FindOffsetDialog.h"
#include "app/Form1.h"
#include "app/SaveTogetherDialog.h"
#include "player/MediaPlayerControl.h"
#include "player/MediaPlayerFactory.h"
#include "player/PlayerControlsBar.h"
#include "tests/app/ScriptedFileDialog.h"
#include "tests/support/fake/FakePlayer.h"
#include "tests/support/media/TestMedia.h"
#include "tests/support/session/Requirement.h"
#include "translations/UiLanguage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <clocale>
#include <memory>
#include <unistd.h>

namespace {
// The tracks a dialog names, as long as a real release's are.
const QString kTracks = QStringLiteral(
    "Фильм: 2 — rus — Дубляж, многоголосый закадровый — AC3 5.1\nПеревод: 3 — rus — Voice-over "
    "— E-AC3 5.1");
} // namespace

namespace {

// Strips the access-key markers the way a label draws them. A doubled "&&" shows as one "&", so it
// is parked as \x01 before single "&"s are removed and then restored. For example, "Save && &Quit"
// becomes "Save \x01 &Quit", then "Save \x01 Quit", then "Save & Quit".
QString withoutAccessKey(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The letter after a single "&", lower case; empty without one.
QString accessKey(const QString &text)
{
    // The loop stops one short of the end because a trailing "&" has no letter to mark. Only the
    // first single "&" counts; for example, "Fish && &Chips" gives "c".
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        // A doubled "&" is a literal ampersand, so both characters are skipped by the extra step.
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // Lower case lets "&Save" and "&save" count as the same key, as Alt with the letter does.
        return text.at(i + 1).toLower();
    }
    return {};
}

// Why a control's text would be cut, empty when it is shown whole. A label's size hint is
// its text with its frame. A push button's is no guide, since the style gives every button
// with text a minimum width wider than the window's buttons; its text is cut where it
// leaves the button, so that is what is measured.
QString clipped(QWidget *widget)
{
    // Each finding starts with the widget's and window's object names, so an unnamed control reads
    // " in Form1: ".
    const QString where = widget->objectName() + QStringLiteral(" in ") +
                          widget->window()->objectName() + QStringLiteral(": ");
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        // Controls the window would not show are skipped, even before the window itself is shown,
        // since the check is against the window rather than the screen.
        if (label->text().isEmpty() || !label->isVisibleTo(label->window()))
            return {};
        // Both the width and the height are checked, so a text that fits across but needs two
        // lines still counts as cut.
        QSize hint = label->sizeHint();
        // A wrapped text takes the width it is given and asks for the height it then needs.
        if (label->wordWrap())
            hint = QSize(label->width(), label->heightForWidth(label->width()));
        if (hint.width() > label->width() || hint.height() > label->height())
            return where + QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                               .arg(label->text())
                               .arg(hint.width())
                               .arg(hint.height())
                               .arg(label->width())
                               .arg(label->height());
        return {};
    }
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        if (button->text().isEmpty() || !button->isVisibleTo(button->window()))
            return {};
        // The button's whole rectangle is the room. TextShowMnemonic measures the text as drawn,
        // without the marking "&" and with "&&" as one character.
        const QRect room = button->rect();
        const QSize text =
            button->fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, button->text());
        if (text.width() > room.width() || text.height() > room.height())
            return where + QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                               .arg(button->text())
                               .arg(text.width())
                               .arg(text.height())
                               .arg(room.width())
                               .arg(room.height());
        return {};
    }
    // Group boxes are checked whether visible or not. The style is asked where it draws the title
    // for this box's font and text.
    if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        // horizontalAdvance would also measure the "&" markers, which are not drawn.
        const int needed = box->fontMetrics().horizontalAdvance(withoutAccessKey(box->title()));
        // The title fails if its text is wider than the style's title area, or if that area
        // reaches the box's last column or beyond (right() is inclusive).
        if (needed > title.width() || title.right() >= box->width())
            return where + QStringLiteral("title \"%1\" does not fit").arg(box->title());
    }
    // Any other kind of widget is never reported.
    return {};
}

// findChildren searches recursively, so every control in nested layouts and group boxes is
// checked. The window itself is not among them.
QStringList clippedTexts(QWidget *window)
{
    QStringList found;
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (const QString why = clipped(widget); !why.isEmpty())
            found.append(why);
    return found;
}

// Two entries of one menu, or two buttons of one dialog, with the same access key.
QStringList sharedAccessKeys(const QList<QString> &texts, const QString &where)
{
    QStringList found;
    QMap<QString, QString> byKey;
    for (const QString &text : texts) {
        const QString key = accessKey(text);
        if (key.isEmpty())
            continue;
        if (byKey.contains(key))
            found.append(QStringLiteral("%1: \"%2\" and \"%3\" share %4")
                             .arg(where, byKey.value(key), text, key));
        // insert replaces the earlier text, so three entries sharing "s" give two findings, the
        // first with the second and the second with the third.
        byKey.insert(key, text);
    }
    return found;
}

// The dialog's buttons and the labels that name a field and lead to it.
QStringList dialogAccessKeyTexts(const QWidget *dialog)
{
    QStringList texts;
    for (const QPushButton *button : dialog->findChildren<QPushButton *>())
        texts.append(button->text());
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        if (label->buddy())
            texts.append(label->text());
    return texts;
}

// A label whose access key leads nowhere: Alt and its letter do nothing, and the "&" may
// show. Labels a layout makes for a row of several controls are the usual cause.
QStringList labelsWithoutBuddy(const QWidget *window)
{
    QStringList found;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisibleTo(window) && !accessKey(label->text()).isEmpty() && !label->buddy())
            found.append(QStringLiteral("\"%1\" in %2 leads to no field")
                             .arg(label->text(), window->objectName()));
    return found;
}

// For a menu bar these are its menus' entries on the bar; for a menu they are its own entries.
// Separators have empty text and so carry no key.
QStringList actionTexts(const QWidget *owner)
{
    QStringList texts;
    for (const QAction *action : owner->actions())
        texts.append(action->text());
    return texts;
}

} // namespace

// A single object runs every slot. installed and expected are fixed for the process, while each
// test that needs the window builds a fresh one through makeWindow.
class UiLanguageTest : public QObject {
    Q_OBJECT
public:
    UiLanguageTest(QString installed, QString expected)
        : installed(std::move(installed)), expected(std::move(expected))
    {
    }

private slots:
    // Preferred languages come hyphenated, as QLocale::uiLanguages() gives them, and catalogs
    // underscored, as their file names are. An empty chosen value means the window stays in
    // English.
    void theCatalogFollowsThePreferredLanguages_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QStringList>("catalogs");
        QTest::addColumn<QString>("chosen");
        const QStringList ru{QStringLiteral("ru")};
        QTest::newRow("Russian desktop") << QStringList{"ru-RU"} << ru << "ru";
        QTest::newRow("Russian of another country") << QStringList{"ru-UA"} << ru << "ru";
        QTest::newRow("Russian with a script") << QStringList{"ru-Cyrl-RU"} << ru << "ru";
        // "C" counts as the source language, so nothing is chosen even though a Russian catalog
        // exists.
        QTest::newRow("C locale") << QStringList{"C"} << ru << "";
        QTest::newRow("English desktop") << QStringList{"en-US"} << ru << "";
        QTest::newRow("nothing known") << QStringList{} << ru << "";
        QTest::newRow("a language without a catalog") << QStringList{"uk-UA"} << ru << "";
        QTest::newRow("Russian after one without a catalog")
            << QStringList{"uk-UA", "ru-RU"} << ru << "ru";
        // English first ends the search before "ru" is reached.
        QTest::newRow("English preferred to Russian") << QStringList{"en-GB", "ru"} << ru << "";
        // "pt_BR" is tried before "pt" whatever the catalogs' order, because the candidate is only
        // shortened after every catalog has been compared.
        QTest::newRow("the country's own catalog first")
            << QStringList{"pt-BR"} << QStringList{"pt", "pt_BR"} << "pt_BR";
        // "pt_PT" matches nothing; shortened to "pt", it matches the second catalog.
        QTest::newRow("the language's catalog for another country")
            << QStringList{"pt-PT"} << QStringList{"pt_BR", "pt"} << "pt";
        QTest::newRow("no catalogs") << QStringList{"ru-RU"} << QStringList{} << "";
    }

    void theCatalogFollowsThePreferredLanguages()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QStringList, catalogs);
        QFETCH(QString, chosen);
        // This runs the same in both processes because it does not read the desktop.
        QCOMPARE(chooseUiLanguage(preferred, catalogs), chosen);
    }

    // The catalog is read from the program's resources, so this fails if voxtandem_ru.qm was not
    // built in.
    void theProgramCarriesTheRussianCatalog()
    {
        QVERIFY(builtInUiLanguages().contains(QStringLiteral("ru")));
    }

    // If the environment variable is unset, expected is empty, so this passes only when no catalog
    // was installed.
    void theDesktopsLanguageIsInstalled() { QCOMPARE(installed, expected); }

    // The standard dialogs' buttons come from Qt's own catalog (qt6-translations-l10n).
    void qtsOwnCatalogComesAlong()
    {
        // Qt's own strings for the standard buttons live under the "QPlatformTheme" context. With
        // no catalog installed, translate returns the source text.
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        if (expected != QLatin1String("ru")) {
            QCOMPARE(cancel, QStringLiteral("Cancel"));
            return;
        }
        // Only the Russian run needs qtbase_ru.qm in Qt's translations folder.
        VOXTANDEM_REQUIRE(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                            QStringLiteral("/qtbase_ru.qm")),
                          "Qt's Russian catalog is needed (qt6-translations-l10n)");
        QCOMPARE(cancel, QStringLiteral("Отмена"));
    }

    void windowTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // The row's tag doubles as the control's object name. fromUtf8 is needed for the Cyrillic
        // literals, while fromLatin1 suffices for the ASCII names.
        const auto row = [](const char *name, const char *english, const char *russian) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(english)
                                << QString::fromUtf8(russian);
        };
        row("Frame2", "Movie", "Фильм");
        row("Frame1", "Translating", "Перевод");
        // The value 7.5 comes from the translation's position set in windowTexts, and the Russian
        // text must use the decimal comma.
        row("Label2", "Current position: 7.5", "Текущая позиция: 7,5");
        // The value 12.5 is the movie's 20.0 minus the translation's 7.5.
        row("Label3", "Differential between movie and translation: 12.5",
            "Разница между фильмом и переводом: 12,5");
        row("Browse2", "Browse ...", "Обзор ...");
        row("btnPlay", "Play", "Пуск");
        row("btnRemember", "Remember", "Запомнить");
        row("btnSynchronization", "Synchronization", "Подогнать");
        row("mnuRemember", "&Differential ...", "&Разница ...");
        row("mnuFindOffset", "&Find from the sound ...", "&Найти по звуку ...");
        // This text is the same in both languages.
        row("Auto", "Auto подгон ...", "Auto подгон ...");
        row("mnuSec1", "Every 1 sec", "Каждую секунду");
        row("About", "About", "О программе");
        // No pair has been recorded, so the menu, filled by makeWindow, holds only this entry.
        row("mnuRecentNone", "No recent pairs", "Недавних пар нет");
    }

    // The control is looked up first as a widget and then as an action. Each widget kind is read
    // through the property it shows: text, title or menu title.
    void windowTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        std::unique_ptr<Form1> form = makeWindow();
        // The fake players' positions must be set before the tick, because the labels are filled
        // from them.
        movie->position = 20.0;
        translation->position = 7.5;
        tickDisplay(*form);
        QString shown;
        if (auto *widget = form->findChild<QWidget *>(name)) {
            if (auto *label = qobject_cast<QLabel *>(widget))
                shown = label->text();
            else if (auto *button = qobject_cast<QPushButton *>(widget))
                shown = button->text();
            else if (auto *box = qobject_cast<QGroupBox *>(widget))
                shown = box->title();
            else if (auto *menu = qobject_cast<QMenu *>(widget))
                shown = menu->title();
        } else if (auto *action = form->findChild<QAction *>(name)) {
            shown = action->text();
        } else {
            QFAIL("no such control");
        }
        // Any expected value other than "ru", including empty, compares against the English text.
        QCOMPARE(shown, expected == QLatin1String("ru") ? russian : english);
    }

    // Russian counts take one of three forms, by the number's last digits.
    void countsTakeTheLanguagesPluralForms_data()
    {
        // In Russian, 1 and 21 end in 1 and take one form, 3 takes the second, and 5 and 12 (the
        // teens included) take the third.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("1") << 1 << ", cuts: 1"
                           << ", 1 склейка";
        QTest::newRow("3") << 3 << ", cuts: 3"
                           << ", 3 склейки";
        QTest::newRow("5") << 5 << ", cuts: 5"
                           << ", 5 склеек";
        QTest::newRow("12") << 12 << ", cuts: 12"
                            << ", 12 склеек";
        QTest::newRow("21") << 21 << ", cuts: 21"
                            << ", 21 склейка";
    }

    void countsTakeTheLanguagesPluralForms()
    {
        QFETCH(int, count);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // The count fills %n and, in a catalog with plural forms, chooses the form. Without a
        // catalog, the English source comes back with %n replaced.
        QCOMPARE(QCoreApplication::translate("RecentMenu", ", cuts: %n", nullptr, count),
                 expected == QLatin1String("ru") ? russian : english);
    }

    // Long values in the labels: a film over an hour in, a differential with every digit.
    void everyTextFitsTheMainWindow()
    {
        std::unique_ptr<Form1> form = makeWindow();
        // These positions give a film time past an hour (3723.456 s is 1:02:03.456) and a
        // differential of 3723.456 − 3711.067 = 12.389.
        movie->position = 3723.456;
        translation->position = 3711.067;
        tickDisplay(*form);
        // Layouts give controls their real sizes only once the window is shown and exposed.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QStringList clippedInWindow = clippedTexts(form.get());
        QVERIFY2(clippedInWindow.isEmpty(), qPrintable(clippedInWindow.join(u'\n')));

        // Every entry of the bar on the bar, none pushed behind its overflow button.
        QMenuBar *bar = form->menuBar();
        // An entry's geometry ending at or past the bar's width means it did not fit on the bar.
        for (QAction *entry : bar->actions())
            QVERIFY2(bar->actionGeometry(entry).right() < bar->width(), qPrintable(entry->text()));
        // This is the object name Qt gives the bar's extension button. The check passes if no such
        // button exists or if it is hidden.
        auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(!overflow || !overflow->isVisible());
    }

    void accessKeysAreUniqueInEveryMenu()
    {
        std::unique_ptr<Form1> form = makeWindow();
        // Recording a pair gives the recent-pairs menu an entry beyond the empty-list text, so its
        // keys are checked too.
        form->recordRecentPair(OffsetMap(1.5));
        QStringList shared = sharedAccessKeys(actionTexts(form->menuBar()), "the menu bar");
        // Keys only have to be unique within one menu, so each menu is checked apart and named by
        // its title.
        for (QMenu *menu : form->findChildren<QMenu *>())
            shared += sharedAccessKeys(actionTexts(menu), menu->title());
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(u'\n')));
        const QStringList astray = labelsWithoutBuddy(form.get());
        QVERIFY2(astray.isEmpty(), qPrintable(astray.join(u'\n')));
    }

    void everyTextFitsTheAboutBox()
    {
        std::unique_ptr<Form1> form = makeWindow();
        // The box is opened through its menu action, as the user opens it, and then fetched from
        // the window.
        form->findChild<QAction *>(QStringLiteral("About"))->trigger();
        QWidget *about = form->aboutBox();
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowExposed(about));
        const QStringList clippedInBox = clippedTexts(about);
        QVERIFY2(clippedInBox.isEmpty(), qPrintable(clippedInBox.join(u'\n')));
        const QStringList astray = labelsWithoutBuddy(about);
        QVERIFY2(astray.isEmpty(), qPrintable(astray.join(u'\n')));
    }

    // The search ends at once on files that are not there, with the error in the dialog.
    void everyTextFitsTheFindDialog()
    {
        // The folder is empty, so neither file exists.
        QTemporaryDir folder;
        FindOffsetDialog dialog(
            media::MediaSource(folder.filePath(QStringLiteral("film.mpg")).toStdString(), 2),
            media::MediaSource(folder.filePath(QStringLiteral("translation.mp3")).toStdString()),
            kTracks);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The dialog is measured twice: while searching, and again once the error has replaced the
        // progress.
        QStringList clippedInDialog = clippedTexts(&dialog);
        QTRY_VERIFY(!dialog.searching());
        // The short wait lets the error text be laid out before it is measured.
        QTest::qWait(50);
        clippedInDialog += clippedTexts(&dialog);
        QVERIFY2(clippedInDialog.isEmpty(), qPrintable(clippedInDialog.join(u'\n')));
        const QStringList shared =
            sharedAccessKeys(dialogAccessKeyTexts(&dialog), "the find dialog");
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(u'\n')));
        const QStringList astray = labelsWithoutBuddy(&dialog);
        QVERIFY2(astray.isEmpty(), qPrintable(astray.join(u'\n')));
    }

    void everyTextFitsTheSaveDialog()
    {
        QTemporaryDir folder;
        save::SaveRequest pair;
        pair.film = media::MediaSource(folder.filePath(QStringLiteral("film.mpg")).toStdString());
        pair.translation =
            media::MediaSource(folder.filePath(QStringLiteral("translation.mp3")).toStdString());
        pair.output = folder.filePath(QStringLiteral("film with translation.mkv")).toStdString();
        // The dialog is only laid out here; no save is started.
        SaveTogetherDialog dialog(pair, kTracks);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList clippedInDialog = clippedTexts(&dialog);
        QVERIFY2(clippedInDialog.isEmpty(), qPrintable(clippedInDialog.join(u'\n')));
        const QStringList shared =
            sharedAccessKeys(dialogAccessKeyTexts(&dialog), "the save dialog");
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(u'\n')));
        const QStringList astray = labelsWithoutBuddy(&dialog);
        QVERIFY2(astray.isEmpty(), qPrintable(astray.join(u'\n')));
    }

    // A save that cannot be done is told in the viewer's language; only the path is the
    // viewer's own.
    void saveProblemsAreSaidInTheViewersLanguage_data()
    {
        QTest::addColumn<bool>("filmThere");
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // %1 is filled with the path by expectSaidInTheViewersLanguage.
        QTest::newRow("unwritable folder")
            << true << false
            << "The film could not be saved: cannot write in the folder %1: permission denied."
            << QString::fromUtf8(
                   "Не удалось сохранить фильм: не удаётся записать в папку %1: нет прав доступа.");
        QTest::newRow("missing film")
            << false << true << "The film could not be saved: the film is not there any more: %1."
            << QString::fromUtf8("Не удалось сохранить фильм: файла фильма больше нет: %1.");
    }

    void saveProblemsAreSaidInTheViewersLanguage()
    {
        QFETCH(bool, filmThere);
        QFETCH(bool, folderWritable);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        VOXTANDEM_REQUIRE(media.isUsable(), "ffmpeg is missing");
        // A missing film takes a path that does not exist, while the translation is always real.
        const QString film =
            filmThere ? media.create(TestMedia::Kind::H264Film, 2.0) : media.missingPath();
        const QString translation = media.create(TestMedia::Kind::Wav, 2.0);
        QVERIFY2(!film.isEmpty() && !translation.isEmpty(), qPrintable(media.lastError()));
        QTemporaryDir folder;
        QString where = folder.path();
        // Owner read and execute without write makes the folder unwritable to an ordinary user.
        if (!folderWritable) {
            // Root writes in any folder whose mode forbids it, but not in the kernel's.
            where = folder.filePath(QStringLiteral("locked"));
            // The mode would not stop root, so root is given /sys instead.
            if (::geteuid() == 0)
                where = QStringLiteral("/sys");
            else
                QVERIFY(QDir().mkdir(where, QFile::ReadOwner | QFile::ExeOwner));
        }
        save::SaveRequest pair;
        pair.film = media::MediaSource(film.toStdString());
        pair.translation = media::MediaSource(translation.toStdString());
        pair.output = (where + QStringLiteral("/film with translation.mkv")).toStdString();
        SaveTogetherDialog dialog(pair);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The spy is attached before the click so that an end signalled at once is not missed.
        QSignalSpy ended(&dialog, &SaveTogetherDialog::ended);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnSave")),
                          Qt::LeftButton);
        // The save runs ffmpeg-made media and may take time, so up to 30 seconds are allowed.
        QVERIFY(ended.wait(30000));
        const QString said = dialog.findChild<QLabel *>(QStringLiteral("saveMessage"))->text();
        // The unwritable-folder message names the folder; the missing-film message names the film.
        // Both are compared in the platform's separators.
        const QString path = QDir::toNativeSeparators(filmThere ? where : film);
        expectSaidInTheViewersLanguage(said, path, english, russian);
    }

    // A search that cannot read a file is told in the viewer's language too.
    void findProblemsAreSaidInTheViewersLanguage_data()
    {
        QTest::addColumn<bool>("filmThere");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("missing film")
            << false << "The sound could not be read: %1: No such file or directory"
            << QString::fromUtf8("Не удалось прочитать звук: файл %1 не найден");
        QTest::newRow("a film without sound")
            << true << "The sound could not be read: %1: no sound track"
            << QString::fromUtf8("Не удалось прочитать звук: в %1 нет звуковой дорожки");
    }

    void findProblemsAreSaidInTheViewersLanguage()
    {
        QFETCH(bool, filmThere);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        VOXTANDEM_REQUIRE(media.isUsable(), "ffmpeg is missing");
        const QString film =
            filmThere ? media.create(TestMedia::Kind::SilentFilm, 2.0) : media.missingPath();
        const QString translation = media.create(TestMedia::Kind::Wav, 2.0);
        QVERIFY2(!film.isEmpty() && !translation.isEmpty(), qPrintable(media.lastError()));
        FindOffsetDialog dialog(media::MediaSource(film.toStdString()),
                                media::MediaSource(translation.toStdString()), kTracks);
        // The result is shown from the event loop once the search has ended.
        QTRY_VERIFY_WITH_TIMEOUT(
            dialog.findChild<QProgressBar *>(QStringLiteral("findProgress"))->isHidden(), 30000);
        auto *message = dialog.findChild<QLabel *>(QStringLiteral("findMessage"));
        expectSaidInTheViewersLanguage(message->text(), QDir::toNativeSeparators(film), english,
                                       russian);
    }

    // The real players at the sizes the window gives them, with a file they cannot play,
    // the longest times and the sound-output notice in their controls.
    void everyTextFitsThePlayers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        QTest::newRow("film") << int(MediaKind::Video) << QSize(454, 337);
        QTest::newRow("translation") << int(MediaKind::AudioOnly) << QSize(457, 65);
    }

    void everyTextFitsThePlayers()
    {
        QFETCH(int, kind);
        QFETCH(QSize, size);
        QWidget holder;
        holder.setObjectName(QStringLiteral("holder"));
        holder.resize(size);
        // The real player is built here, not the fake that makeWindow uses.
        MediaPlayerControl *player = createMediaPlayer(static_cast<MediaKind>(kind), &holder);
        player->setObjectName(QStringLiteral("player"));
        player->setGeometry(QRect(QPoint(), size));
        QTemporaryDir folder;
        // Opening must fail so that the controls show their state for an unplayable file.
        QVERIFY(!player->open(folder.filePath(QStringLiteral("missing.mp3"))));
        auto *controls = player->findChild<PlayerControlsBar *>();
        QVERIFY(controls);
        // 35999 s is 9:59:59, the longest time the controls are given.
        controls->showPosition(35999.0, 35999.0);
        // The notice is translated under the same context the player uses, so its Russian length
        // is measured.
        controls->showNotice(QCoreApplication::translate("MpvPlayer", "No sound output"));
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        // The holder's descendants include the player and its controls bar.
        const QStringList clippedInPlayer = clippedTexts(&holder);
        QVERIFY2(clippedInPlayer.isEmpty(), qPrintable(clippedInPlayer.join(u'\n')));
    }


private:
    // The player maker hands the window fake players and keeps them in movie and translation, so
    // tests can set positions. The players share log. Each call replaces both pointers with the
    // new window's players.
    std::unique_ptr<Form1> makeWindow()
    {
        const PlayerMaker makePlayer = [this](MediaKind kind, QWidget *parent) {
            const bool isMovie = kind == MediaKind::Video;
            auto *player = new FakePlayer(
                isMovie ? QStringLiteral("movie") : QStringLiteral("translation"), &log, parent);
            (isMovie ? movie : translation) = player;
            return player;
        };
        auto form = std::make_unique<Form1>(
            makePlayer, [](QWidget *) { return std::make_unique<ScriptedFileDialog>(); });
        QMenu *recent = form->findChild<QMenu *>(QStringLiteral("mnuRecent"));
        // The menu is filled as it opens.
        emit recent->aboutToShow();
        return form;
    }

    // `said` is the row's sentence about `path` in the language expected; in Russian no word
    // of the libraries' English is left beside the path.
    void expectSaidInTheViewersLanguage(const QString &said, const QString &path,
                                        const QString &english, const QString &russian) const
    {
        // The sentence must match exactly. In Russian, it must also keep no Latin letter once the
        // path is removed, since a temporary path may hold Latin letters.
        const bool inRussian = expected == QLatin1String("ru");
        QCOMPARE(said, (inRussian ? russian : english).arg(path));
        if (inRussian)
            QVERIFY2(!QString(said).remove(path).contains(
                         QRegularExpression(QStringLiteral("[A-Za-z]"))),
                     qPrintable(said));
    }

    // The timer is stopped so it cannot change the labels later. Emitting timeout once refreshes
    // the display now from the players' positions.
    static void tickDisplay(Form1 &form)
    {
        auto *timer1 = form.findChild<QTimer *>(QStringLiteral("Timer1"));
        timer1->stop();
        QMetaObject::invokeMethod(timer1, "timeout");
    }

    // installed is the language main installed, empty for English.
    const QString installed;
    // expected comes from VOXTANDEM_EXPECTED_UI_LANGUAGE.
    const QString expected;
    QStringList log;
    // These are set by makeWindow and are owned by the window's widgets; they are not deleted
    // here.
    FakePlayer *movie = nullptr;
    FakePlayer *translation = nullptr;
    // Makes the media files that the save and find tests read.
    TestMedia media;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // QApplication takes the C library's locale from the environment. This puts number formatting
    // back to C, so "." stays the decimal point under the Russian desktop too.
    std::setlocale(LC_NUMERIC, "C");
    // The catalog must be installed before any test runs, since the texts are translated as they
    // are read.
    const QString installed = installSystemUiLanguage(app);
    UiLanguageTest test(installed, qEnvironmentVariable("VOXTANDEM_EXPECTED_UI_LANGUAGE"));
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uilanguage.moc"
