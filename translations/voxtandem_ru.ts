<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>FileDrop</name>
    <message>
        <source>holds no picture or sound that can be played</source>
        <translation>не содержит ни изображения, ни звука, которые можно воспроизвести</translation>
    </message>
    <message>
        <source>another film was dropped with it</source>
        <translation>вместе с ним перетащен другой фильм</translation>
    </message>
    <message>
        <source>another translation was dropped with it</source>
        <translation>вместе с ним перетащен другой перевод</translation>
    </message>
    <message>
        <source>Not opened:
%1</source>
        <translation>Не открыто:
%1</translation>
    </message>
</context>
<context>
    <name>FindOffsetDialog</name>
    <message>
        <source>Find from the sound</source>
        <translation>Поиск по звуку</translation>
    </message>
    <message>
        <source>Listening to both tracks for where they line up ...</source>
        <translation>Сравниваю звук обеих дорожек и ищу, где они совпадают ...</translation>
    </message>
    <message>
        <source>&amp;Use it</source>
        <translation>&amp;Применить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>No match: the two tracks share no sound that lines up.</source>
        <translation>Совпадений нет: у дорожек не нашлось общего звука.</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation>Отменено.</translation>
    </message>
    <message>
        <source>The sound could not be read: %1</source>
        <extracomment>%1 is what the decoder said, in English.</extracomment>
        <translation>Не удалось прочитать звук: %1</translation>
    </message>
    <message>
        <source>Offset: %1 s (translation minus movie)</source>
        <translation>Смещение: %1 с (перевод минус фильм)</translation>
    </message>
    <message>
        <source>Speed: %1 (the translation runs %2 % faster)</source>
        <extracomment>%1 is the speed, %2 how many percent faster or slower the translation runs.</extracomment>
        <translation>Скорость: %1 (перевод идёт на %2 % быстрее)</translation>
    </message>
    <message>
        <source>Speed: %1 (the translation runs %2 % slower)</source>
        <translation>Скорость: %1 (перевод идёт на %2 % медленнее)</translation>
    </message>
    <message>
        <source>Confidence: %1 %</source>
        <translation>Надёжность: %1 %</translation>
    </message>
    <message numerus="yes">
        <source>Made for another cut of the film: each stretch has its own offset (stretches: %n); the offset above is the longest one&apos;s.</source>
        <translation>
            <numerusform>Перевод сделан для другой версии фильма: в нём %n отрезок, у каждого своё смещение; выше — смещение самого длинного.</numerusform>
            <numerusform>Перевод сделан для другой версии фильма: в нём %n отрезка, у каждого своё смещение; выше — смещение самого длинного.</numerusform>
            <numerusform>Перевод сделан для другой версии фильма: в нём %n отрезков, у каждого своё смещение; выше — смещение самого длинного.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>%1  not in the translation</source>
        <translation>%1  нет в переводе</translation>
    </message>
    <message>
        <source>%1  offset %2</source>
        <translation>%1  смещение %2</translation>
    </message>
    <message>
        <source>The sound could not be read: %1: No such file or directory</source>
        <translation>Не удалось прочитать звук: файл %1 не найден</translation>
    </message>
    <message>
        <source>The sound could not be read: %1: Permission denied</source>
        <translation>Не удалось прочитать звук: нет прав на чтение %1</translation>
    </message>
    <message>
        <source>The sound could not be read: %1: Input/output error</source>
        <translation>Не удалось прочитать звук: ошибка ввода-вывода при чтении %1</translation>
    </message>
    <message>
        <source>The sound could not be read: %1: no sound track</source>
        <translation>Не удалось прочитать звук: в %1 нет звуковой дорожки</translation>
    </message>
    <message>
        <source>The sound could not be read: %1: the file is damaged or in a form FFmpeg cannot decode</source>
        <translation>Не удалось прочитать звук: файл %1 повреждён или в формате, который FFmpeg не может декодировать</translation>
    </message>
    <message>
        <source>The sound could not be read: %1: %2</source>
        <extracomment>%1 is the file, %2 what FFmpeg said, in English.</extracomment>
        <translation>Не удалось прочитать звук: %1: %2</translation>
    </message>
    <message>
        <source>The translation covers %1–%2 of the film; outside that the film plays without it.</source>
        <extracomment>%1 and %2 are film times, H:MM:SS.</extracomment>
        <translation>Перевод охватывает %1–%2 фильма; в остальное время фильм идёт без него.</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Differential between movie and translation: %1</source>
        <translation>Разница между фильмом и переводом: %1</translation>
    </message>
    <message>
        <source>Current position: %1</source>
        <translation>Текущая позиция: %1</translation>
    </message>
    <message>
        <source>Remembered differential: %1</source>
        <translation>Запомненная разница: %1</translation>
    </message>
    <message>
        <source>%1 is not there any more:
%2</source>
        <extracomment>%1 is &quot;The film&quot; or &quot;The translation&quot;, %2 the file&apos;s path.</extracomment>
        <translation>%1 не найден:
%2</translation>
    </message>
    <message>
        <source>The film</source>
        <translation>Файл фильма</translation>
    </message>
    <message>
        <source>The translation</source>
        <translation>Файл перевода</translation>
    </message>
    <message>
        <source>Remove this pair from the Recent list?</source>
        <translation>Убрать эту пару из списка недавних?</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Убрать</translation>
    </message>
    <message>
        <source>&amp;Keep</source>
        <translation>&amp;Оставить</translation>
    </message>
    <message>
        <source>Movie</source>
        <translation>Фильм</translation>
    </message>
    <message>
        <source>Current position:</source>
        <translation>Текущая позиция:</translation>
    </message>
    <message>
        <source>Browse ...</source>
        <translation>Обзор ...</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>Запомнить</translation>
    </message>
    <message>
        <source>Translating</source>
        <translation>Перевод</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Весь экран</translation>
    </message>
    <message>
        <source>Synchronization</source>
        <translation>Подогнать</translation>
    </message>
    <message>
        <source>&amp;Differential ...</source>
        <translation>&amp;Разница ...</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>Вкл.</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>Выкл.</translation>
    </message>
    <message>
        <source>Differential = 0</source>
        <translation>Разница = 0</translation>
    </message>
    <message>
        <source>&amp;Find from the sound ...</source>
        <translation>&amp;Найти по звуку ...</translation>
    </message>
    <message>
        <source>Auto подгон ...</source>
        <extracomment>The menu&apos;s name is the same in every language.</extracomment>
        <translation>Auto подгон ...</translation>
    </message>
    <message>
        <source>Every 1 sec</source>
        <translation>Каждую секунду</translation>
    </message>
    <message>
        <source>Every 2 sec</source>
        <translation>Каждые 2 секунды</translation>
    </message>
    <message>
        <source>Every 3 sec</source>
        <translation>Каждые 3 секунды</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>&amp;Recent</source>
        <translation>&amp;Недавние</translation>
    </message>
    <message>
        <source>&amp;Save film with translation ...</source>
        <translation>&amp;Сохранить фильм с переводом ...</translation>
    </message>
</context>
<context>
    <name>LanguageCodes</name>
    <message>
        <source>Undetermined</source>
        <translation>Не указан</translation>
    </message>
</context>
<context>
    <name>MpvPlayer</name>
    <message>
        <source>Cannot play this file</source>
        <translation>Не удаётся воспроизвести этот файл</translation>
    </message>
    <message>
        <source>No sound output</source>
        <translation>Нет вывода звука</translation>
    </message>
    <message>
        <source>Cannot read the subtitles %1</source>
        <translation>Не удаётся прочитать субтитры %1</translation>
    </message>
</context>
<context>
    <name>MpvTrackChoice</name>
    <message>
        <source>Open subtitles</source>
        <translation>Открыть субтитры</translation>
    </message>
    <message>
        <source>Subtitles (*.srt *.ass *.ssa *.vtt *.sub);;All files (*)</source>
        <translation>Субтитры (*.srt *.ass *.ssa *.vtt *.sub);;Все файлы (*)</translation>
    </message>
</context>
<context>
    <name>OffsetMapStrip</name>
    <message>
        <source>The translation begins at %1 and ends at %2 of the film.</source>
        <extracomment>%1 and %2 are film times, H:MM:SS.</extracomment>
        <translation>Перевод начинается на %1 и кончается на %2 фильма.</translation>
    </message>
</context>
<context>
    <name>OpenFileDialog</name>
    <message>
        <source>All files(*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>Movie Files</source>
        <translation>Файлы фильмов</translation>
    </message>
    <message>
        <source>Music Files</source>
        <translation>Звуковые файлы</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Video files</source>
        <translation>Видеофайлы</translation>
    </message>
</context>
<context>
    <name>PairTracks</name>
    <message>
        <source>the file&apos;s own</source>
        <translation>выбранная самим файлом</translation>
    </message>
    <message>
        <source>Film: %1</source>
        <translation>Фильм: %1</translation>
    </message>
    <message>
        <source>Translation: %1</source>
        <translation>Перевод: %1</translation>
    </message>
</context>
<context>
    <name>PlayerControlsBar</name>
    <message>
        <source>Play</source>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Выключить звук</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Позиция</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Громкость</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
</context>
<context>
    <name>RecentMenu</name>
    <message>
        <source>%1 s</source>
        <extracomment>An offset in seconds: the film&apos;s first stretch&apos;s where it has cuts.</extracomment>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>No recent pairs</source>
        <translation>Недавних пар нет</translation>
    </message>
    <message>
        <source>&amp;Clear the list</source>
        <translation>&amp;Очистить список</translation>
    </message>
    <message numerus="yes">
        <source>, cuts: %n</source>
        <translation>
            <numerusform>, %n склейка</numerusform>
            <numerusform>, %n склейки</numerusform>
            <numerusform>, %n склеек</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SaveTogetherDialog</name>
    <message>
        <source>Save film with translation</source>
        <translation>Сохранить фильм с переводом</translation>
    </message>
    <message>
        <source>&amp;Browse ...</source>
        <translation>&amp;Обзор ...</translation>
    </message>
    <message>
        <source>Opus</source>
        <translation>Opus</translation>
    </message>
    <message>
        <source>AAC, for players without Opus</source>
        <translation>AAC, для плееров без Opus</translation>
    </message>
    <message>
        <source>The film&apos;s picture and its own tracks are copied; the two sounds are mixed as you hear them now, and the translation is added alone too.</source>
        <translation>Изображение фильма и его собственные дорожки копируются; оба звука сводятся так, как вы слышите их сейчас, и перевод добавляется ещё и отдельно.</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Save &amp;as:</source>
        <translation>Сохранить &amp;как:</translation>
    </message>
    <message>
        <source>S&amp;ound:</source>
        <translation>З&amp;вук:</translation>
    </message>
    <message>
        <source>Matroska films (*.mkv);;All files (*)</source>
        <translation>Фильмы Matroska (*.mkv);;Все файлы (*)</translation>
    </message>
    <message>
        <source>The language must be an ISO 639-2 code of three letters, such as deu for German or rus for Russian.</source>
        <translation>Язык указывается трёхбуквенным кодом ISO 639-2, например deu для немецкого или rus для русского.</translation>
    </message>
    <message>
        <source>Choose where to save the film.</source>
        <translation>Выберите, куда сохранить фильм.</translation>
    </message>
    <message>
        <source>%1 is there already. Click Replace to write over it.</source>
        <translation>%1 уже существует. Нажмите «Заменить», чтобы записать поверх.</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Заменить</translation>
    </message>
    <message>
        <source>Saving to %1 ...</source>
        <translation>Сохранение в %1 ...</translation>
    </message>
    <message>
        <source>About %1 left</source>
        <translation>Осталось около %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Saved: %1</source>
        <translation>Сохранено: %1</translation>
    </message>
    <message>
        <source>The film could not be saved: %1.</source>
        <translation>Не удалось сохранить фильм: %1.</translation>
    </message>
    <message>
        <source>the film is not there any more: %1</source>
        <translation>файла фильма больше нет: %1</translation>
    </message>
    <message>
        <source>the translation is not there any more: %1</source>
        <translation>файла перевода больше нет: %1</translation>
    </message>
    <message>
        <source>the folder %1 is not there</source>
        <translation>папка %1 не найдена</translation>
    </message>
    <message>
        <source>the translation has no sound: %1</source>
        <translation>в переводе нет звука: %1</translation>
    </message>
    <message>
        <source>the output would replace %1</source>
        <translation>новый файл заменил бы %1</translation>
    </message>
    <message>
        <source>this FFmpeg has no Opus encoder (libopus)</source>
        <translation>в этом FFmpeg нет кодировщика Opus (libopus)</translation>
    </message>
    <message>
        <source>this FFmpeg has no AAC encoder</source>
        <translation>в этом FFmpeg нет кодировщика AAC</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>не хватило памяти</translation>
    </message>
    <message>
        <source>cannot encode the sound: %1</source>
        <extracomment>%1 is what FFmpeg said, in English.</extracomment>
        <translation>не удаётся закодировать звук: %1</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>the disk quota is used up</source>
        <translation>квота на диске исчерпана</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>нет прав доступа</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>диск доступен только для чтения</translation>
    </message>
    <message>
        <source>the file or folder is not there</source>
        <translation>файл или папка не найдены</translation>
    </message>
    <message>
        <source>the disk could not be read or written (input/output error)</source>
        <translation>не удалось прочитать или записать данные на диске (ошибка ввода-вывода)</translation>
    </message>
    <message>
        <source>the file is damaged or in a form FFmpeg cannot decode</source>
        <translation>файл повреждён или в формате, который FFmpeg не может декодировать</translation>
    </message>
    <message>
        <source>cannot read the film %1</source>
        <extracomment>What could not be done, said before a colon and why; %1 is the file.</extracomment>
        <translation>не удаётся прочитать фильм %1</translation>
    </message>
    <message>
        <source>cannot read the translation %1</source>
        <translation>не удаётся прочитать перевод %1</translation>
    </message>
    <message>
        <source>cannot write in the folder %1</source>
        <translation>не удаётся записать в папку %1</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>не удаётся записать %1</translation>
    </message>
    <message>
        <source>cover picture</source>
        <translation>обложка</translation>
    </message>
    <message>
        <source>picture track %1</source>
        <translation>видеодорожка %1</translation>
    </message>
    <message>
        <source>sound track %1</source>
        <translation>звуковая дорожка %1</translation>
    </message>
    <message>
        <source>subtitle track %1</source>
        <translation>дорожка субтитров %1</translation>
    </message>
    <message>
        <source>attachment %1</source>
        <translation>вложение %1</translation>
    </message>
    <message>
        <source>data track %1</source>
        <translation>дорожка данных %1</translation>
    </message>
    <message>
        <source>“%1”</source>
        <extracomment>A track&apos;s title, in quotes.</extracomment>
        <translation>«%1»</translation>
    </message>
    <message>
        <source>the saved file carries no cover picture</source>
        <translation>обложка в сохранённый файл не переносится</translation>
    </message>
    <message>
        <source>Matroska cannot hold it, and the picture is never encoded again</source>
        <translation>Matroska не вмещает такие дорожки, а изображение никогда не перекодируется</translation>
    </message>
    <message>
        <source>Matroska cannot hold these subtitles, and only text subtitles are converted</source>
        <translation>Matroska не вмещает такие субтитры, а преобразуются только текстовые</translation>
    </message>
    <message>
        <source>Matroska has no place for it</source>
        <translation>в Matroska для такой дорожки нет места</translation>
    </message>
    <message>
        <source>Matroska cannot hold it, and this FFmpeg cannot decode it to convert it</source>
        <translation>Matroska не вмещает такие дорожки, а этот FFmpeg не может их декодировать для преобразования</translation>
    </message>
    <message>
        <source>it could not be converted for Matroska</source>
        <extracomment>%1 is what FFmpeg said, in English.</extracomment>
        <translation>преобразовать для Matroska не удалось</translation>
    </message>
    <message>
        <source>it could not be converted for Matroska: %1</source>
        <translation>преобразовать для Matroska не удалось: %1</translation>
    </message>
    <message>
        <source>These tracks of the film are not in the saved file:</source>
        <translation>Этих дорожек фильма нет в сохранённом файле:</translation>
    </message>
    <message>
        <source>Tracks:</source>
        <translation>Дорожки:</translation>
    </message>
    <message>
        <source>&amp;Language of the translation:</source>
        <translation>&amp;Язык перевода:</translation>
    </message>
</context>
<context>
    <name>ScreenSaverWiring</name>
    <message>
        <source>Playing a film</source>
        <translation>Воспроизводится фильм</translation>
    </message>
</context>
<context>
    <name>SeasonSaveDialog</name>
    <message>
        <source>Save the season with its translations</source>
        <translation>Сохранить сезон с переводами</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The season:</source>
        <translation>Весь сезон:</translation>
    </message>
    <message>
        <source>%1: not found yet, left out</source>
        <translation>%1: смещение ещё не найдено, пропущен</translation>
    </message>
    <message>
        <source>%1: left out, its file would replace one of the season&apos;s</source>
        <translation>%1: пропущен, его файл заменил бы один из файлов сезона</translation>
    </message>
    <message>
        <source>%1: saved as %2</source>
        <translation>%1: сохранён как %2</translation>
    </message>
    <message>
        <source>%1: not saved. %2</source>
        <translation>%1: не сохранён. %2</translation>
    </message>
    <message>
        <source>Cancelled: the pair being saved was not.</source>
        <translation>Отменено: пара, которая сохранялась, не сохранена.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>SeasonSession</name>
    <message>
        <source>There is no folder %1.</source>
        <translation>Папки %1 нет.</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 — не папка.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be read.</source>
        <translation>Папку %1 не удаётся прочитать.</translation>
    </message>
    <message>
        <source>&amp;Open a season ...</source>
        <translation>&amp;Открыть сезон ...</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>С&amp;ледующая</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Предыдущая</translation>
    </message>
    <message>
        <source>finding %1 %</source>
        <translation>поиск %1 %</translation>
    </message>
    <message>
        <source>Open a season: the films&apos; folder</source>
        <translation>Открыть сезон: папка с фильмами</translation>
    </message>
    <message>
        <source>Open a season: the translations&apos; folder</source>
        <translation>Открыть сезон: папка с переводами</translation>
    </message>
    <message>
        <source>There is no film in %1.</source>
        <translation>В папке %1 нет фильмов.</translation>
    </message>
    <message>
        <source>Open a season</source>
        <translation>Открыть сезон</translation>
    </message>
    <message>
        <source>offset %1 s</source>
        <translation>смещение %1 с</translation>
    </message>
    <message numerus="yes">
        <source>%n cut(s)</source>
        <translation>
            <numerusform>%n склейка</numerusform>
            <numerusform>%n склейки</numerusform>
            <numerusform>%n склеек</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>не читается</translation>
    </message>
    <message>
        <source>no match</source>
        <translation>не совпадает</translation>
    </message>
    <message>
        <source>Save the season &amp;with its translations ...</source>
        <translation>Сохранить &amp;весь сезон с переводами ...</translation>
    </message>
    <message>
        <source>Save the season with its translations into</source>
        <translation>Сохранить сезон с переводами в папку</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>ждёт</translation>
    </message>
    <message>
        <source>Choose its translation</source>
        <translation>Выбрать перевод к фильму</translation>
    </message>
</context>
<context>
    <name>SeasonWindow</name>
    <message>
        <source>Season</source>
        <translation>Сезон</translation>
    </message>
    <message>
        <source>Film</source>
        <translation>Фильм</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Перевод</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>ждёт</translation>
    </message>
    <message>
        <source>no translation</source>
        <translation>нет перевода</translation>
    </message>
    <message>
        <source>no film</source>
        <translation>нет фильма</translation>
    </message>
    <message>
        <source>a second translation, left out</source>
        <translation>второй перевод, не взят</translation>
    </message>
    <message>
        <source>Choose its &amp;translation ...</source>
        <translation>Выбрать &amp;перевод ...</translation>
    </message>
</context>
<context>
    <name>TranslationOffer</name>
    <message>
        <source>Open it</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Translation beside the film: %1</source>
        <translation>Рядом с фильмом перевод: %1</translation>
    </message>
</context>
<context>
    <name>TrackMenu</name>
    <message>
        <source>Sound</source>
        <translation>Звук</translation>
    </message>
    <message>
        <source>no sound</source>
        <translation>нет звука</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Субтитры</translation>
    </message>
    <message>
        <source>no subtitles</source>
        <translation>без субтитров</translation>
    </message>
    <message>
        <source>Open subtitles ...</source>
        <translation>Открыть субтитры ...</translation>
    </message>
    <message>
        <source>Sound and subtitle tracks</source>
        <translation>Дорожки звука и субтитров</translation>
    </message>
    <message>
        <source>Sound: %1</source>
        <translation>Звук: %1</translation>
    </message>
    <message>
        <source>Subtitles: %1</source>
        <translation>Субтитры: %1</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>About Voxtandem</source>
        <translation>О программе Voxtandem</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
    <message>
        <source>© 2026 Voxtandem developers</source>
        <translation>© 2026 авторы Voxtandem</translation>
    </message>
    <message>
        <source>Contact: the project pages</source>
        <translation>Связь: страницы проекта</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
