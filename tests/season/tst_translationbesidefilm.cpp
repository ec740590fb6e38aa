// SPDX-License-Identifier: GPL-3.0-or-later
#include "season/TranslationBesideFilm.h"

#include <QTest>

class TranslationBesideFilmTest : public QObject {
    Q_OBJECT
private slots:
    // The film is /v/Film.2019.1080p.mkv, whose name without extension is Film.2019.1080p; each
    // row lists the sound files found around it.
    void choosesTheFilmsTranslation_data()
    {
        QTest::addColumn<QStringList>("sounds"); // beside /v/Film.2019.1080p.mkv
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // Other.mp3 does not carry the film's name, so it is passed over.
        QTest::newRow("beside it") << QStringList{"/v/Other.mp3", "/v/Film.2019.1080p.mka"} << "ru"
                                   << "/v/Film.2019.1080p.mka";
        // A candidate in a sub-folder is accepted just like one beside the film.
        QTest::newRow("in a sub-folder") << QStringList{"/v/Rus Sound/Film.2019.1080p.ac3"} << "ru"
                                         << "/v/Rus Sound/Film.2019.1080p.ac3";
        // Names match regardless of case, and the only candidate is taken even though its tag does
        // not match the "en" language.
        QTest::newRow("name in another case") << QStringList{"/v/film.2019.1080P.Rus.mp3"} << "en"
                                              << "/v/film.2019.1080P.Rus.mp3";
        // A language with a region, "ru_RU", is expected to pick the ".rus" file out of three.
        QTest::newRow("several: the viewer's language by its code")
            << QStringList{"/v/Film.2019.1080p.eng.mka", "/v/Film.2019.1080p.rus.mka",
                           "/v/Film.2019.1080p.ukr.mka"}
            << "ru_RU"
            << "/v/Film.2019.1080p.rus.mka";
        // Both names are the same, so only the "Rus Sound" folder name tells the Russian one
        // apart.
        QTest::newRow("several: the viewer's language by its sub-folder")
            << QStringList{"/v/Audio/Film.2019.1080p.mka", "/v/Rus Sound/Film.2019.1080p.mka"}
            << "ru"
            << "/v/Rus Sound/Film.2019.1080p.mka";
        // The language's own name in brackets is expected to mark the Russian file.
        QTest::newRow("several: the language's own name")
            << QStringList{"/v/Film.2019.1080p [English].mp3", "/v/Film.2019.1080p [Русский].mp3"}
            << "ru"
            << "/v/Film.2019.1080p [Русский].mp3";
        // "de" is expected to match the ".ger" tag.
        QTest::newRow("several: German by its other code")
            << QStringList{"/v/Film.2019.1080p.rus.mp3", "/v/Film.2019.1080p.ger.mp3"} << "de"
            << "/v/Film.2019.1080p.ger.mp3";
        // With no language tag on any file, the first by name wins, and "AVO" comes before both
        // "MVO" files.
        QTest::newRow("several, none tagged: the first by name")
            << QStringList{"/v/Film.2019.1080p.MVO 2.mp3", "/v/Film.2019.1080p.MVO 10.mp3",
                           "/v/Film.2019.1080p.AVO.mp3"}
            << "ru"
            << "/v/Film.2019.1080p.AVO.mp3";
        // "Film.2019" and "Film" are only prefixes of the film's name, so neither counts and the
        // result is empty.
        QTest::newRow("a name that only starts like the film's base is not it")
            << QStringList{"/v/Film.2019.mp3", "/v/Film.mp3"} << "ru"
            << "";
        // No candidates give an empty string.
        QTest::newRow("nothing beside it") << QStringList{} << "ru"
                                           << "";
    }
    void choosesTheFilmsTranslation()
    {
        QFETCH(QStringList, sounds);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(season::translationBesideFilm(QStringLiteral("/v/Film.2019.1080p.mkv"), sounds,
                                               language),
                 expected);
    }
};

QTEST_APPLESS_MAIN(TranslationBesideFilmTest)
#include "tst_translationbesidefilm.moc"
