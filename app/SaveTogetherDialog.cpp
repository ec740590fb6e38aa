// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SaveTogetherDialog.h"

#include "app/SaveTogetherPlan.h"
#include "save/FilmSaver.h"
#include "save/TrackPlan.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

namespace {

constexpr int kProgressSteps = 1000;
constexpr int kProgressEveryMs = 200;
const QString kLanguageKey = QStringLiteral("saveTogether/language");
const QString kCodecKey = QStringLiteral("saveTogether/codec");
// Offered first; any other ISO 639-2 code can be typed.
const char *const kLanguages[] = {"und", "eng", "deu", "fra", "spa", "ita", "por",
                                  "rus", "ukr", "pol", "ces", "nld", "swe", "tur",
                                  "ara", "heb", "hin", "jpn", "kor", "zho"};

QString clockText(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// What the worker and the dialog share; the worker keeps it alive after the dialog is gone.
struct SaveTogetherDialog::Shared {
    std::atomic<int> done{0};
    std::atomic<bool> cancel{false};
};

SaveTogetherDialog::SaveTogetherDialog(const save::SaveRequest &pair, QWidget *parent)
    : QDialog(parent), m_request(pair), m_shared(std::make_shared<Shared>())
{
    setObjectName(QStringLiteral("saveTogetherDialog"));
    setWindowTitle(tr("Save film with translation"));
    m_result.status = save::SaveResult::Status::Cancelled;
    const QSettings settings;

    m_output = new QLineEdit(QDir::toNativeSeparators(QString::fromStdString(pair.output)), this);
    m_output->setObjectName(QStringLiteral("saveOutput"));
    m_browse = new QPushButton(tr("&Browse ..."), this);
    m_browse->setObjectName(QStringLiteral("saveBrowse"));
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("saveLanguage"));
    m_language->setEditable(true);
    for (const char *code : kLanguages)
        m_language->addItem(QString::fromLatin1(code));
    m_language->setCurrentText(settings.value(kLanguageKey, QStringLiteral("und")).toString());
    m_codec = new QComboBox(this);
    m_codec->setObjectName(QStringLiteral("saveCodec"));
    m_codec->addItem(tr("Opus"), int(save::AudioCodec::Opus));
    m_codec->addItem(tr("AAC, for players without Opus"), int(save::AudioCodec::Aac));
    m_codec->setCurrentIndex(settings.value(kCodecKey, 0).toInt() == 1 ? 1 : 0);

    m_message = new QLabel(tr("The film's picture and its own tracks are copied; the two sounds "
                              "are mixed as you hear them now, and the translation is added "
                              "alone too."),
                           this);
    m_message->setObjectName(QStringLiteral("saveMessage"));
    m_message->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("saveProgress"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setVisible(false);
    m_timeLeft = new QLabel(this);
    m_timeLeft->setObjectName(QStringLiteral("saveTimeLeft"));
    m_timeLeft->setVisible(false);
    m_save = new QPushButton(tr("&Save"), this);
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnSaveCancel"));

    auto *where = new QHBoxLayout;
    where->addWidget(m_output, 1);
    where->addWidget(m_browse);
    auto *form = new QFormLayout;
    // A row of two controls gets its label made here: one the layout makes leads nowhere,
    // and its access key would do nothing.
    auto *whereLabel = new QLabel(tr("Save &as:"), this);
    whereLabel->setObjectName(QStringLiteral("saveOutputLabel"));
    whereLabel->setBuddy(m_output);
    form->addRow(whereLabel, where);
    form->addRow(tr("&Language of the translation (ISO 639-2):"), m_language);
    form->addRow(tr("S&ound:"), m_codec);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_timeLeft);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    connect(m_browse, &QPushButton::clicked, this, &SaveTogetherDialog::browse);
    connect(m_output, &QLineEdit::textEdited, this, [this] {
        m_replaceConfirmed = false;
        m_save->setText(tr("&Save"));
    });
    connect(m_save, &QPushButton::clicked, this, &SaveTogetherDialog::startSave);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Closed before the end (Cancel, Esc, the title bar): the save stops soon after.
    connect(this, &QDialog::rejected, this, [shared = m_shared] { shared->cancel = true; });
    connect(&m_watcher, &QFutureWatcher<save::SaveResult>::finished, this,
            &SaveTogetherDialog::saveEnded);
    connect(&m_progressTimer, &QTimer::timeout, this, &SaveTogetherDialog::showProgress);
}

SaveTogetherDialog::~SaveTogetherDialog()
{
    m_shared->cancel = true;
}

void SaveTogetherDialog::browse()
{
    auto *chooser = new QFileDialog(this, tr("Save film with translation"),
                                    QDir::fromNativeSeparators(m_output->text()),
                                    tr("Matroska films (*.mkv);;All files (*)"));
    chooser->setObjectName(QStringLiteral("saveChooser"));
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setDefaultSuffix(QStringLiteral("mkv"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &path) {
        m_output->setText(QDir::toNativeSeparators(path));
        // The file dialog has asked about a file that is there already.
        m_replaceConfirmed = true;
        m_save->setText(tr("&Save"));
    });
    chooser->open();
}

QString SaveTogetherDialog::problemText(const save::SaveResult &result) const
{
    using Problem = save::SaveResult::Problem;
    using File = save::SaveResult::File;
    const QString path = QDir::toNativeSeparators(QString::fromStdString(result.path));
    const QString reason = QString::fromStdString(result.reason);
    switch (result.problem) {
    case Problem::NotThere:
        if (result.file == File::Film)
            return tr("the film is not there any more: %1").arg(path);
        if (result.file == File::Translation)
            return tr("the translation is not there any more: %1").arg(path);
        if (result.file == File::OutputFolder)
            return tr("the folder %1 is not there").arg(path);
        break;
    case Problem::NoSound:
        return tr("the translation has no sound: %1").arg(path);
    case Problem::WouldReplace:
        return tr("the output would replace %1").arg(path);
    case Problem::NoEncoder:
        return m_request.codec == save::AudioCodec::Opus
                   ? tr("this FFmpeg has no Opus encoder (libopus)")
                   : tr("this FFmpeg has no AAC encoder");
    case Problem::OutOfMemory:
        return tr("out of memory");
    case Problem::CannotEncode:
        //: %1 is what FFmpeg said, in English.
        return tr("cannot encode the sound: %1").arg(reason);
    default:
        break;
    }

    // Why, said alone or after what could not be done and a colon.
    QString why;
    switch (result.problem) {
    case Problem::DiskFull:
        why = tr("the disk is full");
        break;
    case Problem::QuotaUsedUp:
        why = tr("the disk quota is used up");
        break;
    case Problem::PermissionDenied:
        why = tr("permission denied");
        break;
    case Problem::ReadOnlyDisk:
        why = tr("the disk is read-only");
        break;
    case Problem::NotThere:
        why = tr("the file or folder is not there");
        break;
    case Problem::InputOutput:
        why = tr("the disk could not be read or written (input/output error)");
        break;
    case Problem::CannotDecode:
        why = tr("the file is damaged or in a form FFmpeg cannot decode");
        break;
    default:
        why = reason;
        break;
    }
    QString doing;
    switch (result.file) {
    case File::Film:
        //: What could not be done, said before a colon and why; %1 is the file.
        doing = tr("cannot read the film %1").arg(path);
        break;
    case File::Translation:
        doing = tr("cannot read the translation %1").arg(path);
        break;
    case File::OutputFolder:
        doing = tr("cannot write in the folder %1").arg(path);
        break;
    case File::Output:
        doing = tr("cannot write %1").arg(path);
        break;
    case File::None:
        break;
    }
    // A problem the library gave no parts for keeps its own English.
    if (why.isEmpty())
        return QString::fromStdString(result.error);
    return doing.isEmpty() ? why : doing + QStringLiteral(": ") + why;
}

QString SaveTogetherDialog::leftOutText(const save::LeftOutTrack &track) const
{
    using Kind = save::FilmTrack::Kind;
    using Why = save::LeftOutTrack::Why;
    QString line;
    if (track.why == Why::CoverPicture) {
        line = tr("cover picture");
    } else {
        switch (track.kind) {
        case Kind::Picture:
            line = tr("picture track %1");
            break;
        case Kind::Sound:
            line = tr("sound track %1");
            break;
        case Kind::Subtitle:
            line = tr("subtitle track %1");
            break;
        case Kind::Attachment:
            line = tr("attachment %1");
            break;
        case Kind::Other:
            line = tr("data track %1");
            break;
        }
        line = line.arg(track.numberOfKind);
    }
    QStringList about;
    if (!track.codec.empty())
        about << QString::fromStdString(track.codec);
    if (!track.language.empty() && track.language != "und")
        about << QString::fromStdString(track.language);
    if (!track.title.empty())
        //: A track's title, in quotes.
        about << tr("“%1”").arg(QString::fromStdString(track.title));
    if (!about.isEmpty())
        line += QStringLiteral(" (%1)").arg(about.join(QStringLiteral(", ")));
    QString why;
    switch (track.why) {
    case Why::CoverPicture:
        why = tr("the saved file carries no cover picture");
        break;
    case Why::NotHeld:
        why = track.kind == Kind::Picture    ? tr("Matroska cannot hold it, and the picture is "
                                                     "never encoded again")
              : track.kind == Kind::Subtitle ? tr("Matroska cannot hold these subtitles, and "
                                                  "only text subtitles are converted")
                                             : tr("Matroska has no place for it");
        break;
    case Why::NoDecoder:
        why = tr("Matroska cannot hold it, and this FFmpeg cannot decode it to convert it");
        break;
    case Why::ConversionFailed:
        //: %1 is what FFmpeg said, in English.
        why = track.detail.empty() ? tr("it could not be converted for Matroska")
                                   : tr("it could not be converted for Matroska: %1")
                                         .arg(QString::fromStdString(track.detail));
        break;
    }
    return line + QStringLiteral(": ") + why;
}

void SaveTogetherDialog::say(const QString &text, bool problem)
{
    m_message->setText(text);
    m_message->setStyleSheet(problem ? QStringLiteral("color: #b00020;") : QString());
}

void SaveTogetherDialog::startSave()
{
    const auto language = save::languageCode(m_language->currentText().toStdString());
    if (!language) {
        say(tr("The language must be an ISO 639-2 code of three letters, such as deu for German "
               "or rus for Russian."),
            true);
        m_language->setFocus();
        return;
    }
    const QString output = QDir::fromNativeSeparators(m_output->text().trimmed());
    if (output.isEmpty()) {
        say(tr("Choose where to save the film."), true);
        return;
    }
    if (QFileInfo::exists(output) && !m_replaceConfirmed) {
        say(tr("%1 is there already. Click Replace to write over it.")
                .arg(QDir::toNativeSeparators(output)),
            true);
        m_replaceConfirmed = true;
        m_save->setText(tr("&Replace"));
        return;
    }
    QSettings settings;
    settings.setValue(kLanguageKey, QString::fromStdString(*language));
    settings.setValue(kCodecKey, m_codec->currentIndex());

    m_request.output = QFileInfo(output).absoluteFilePath().toStdString();
    m_request.language = *language;
    m_request.codec = static_cast<save::AudioCodec>(m_codec->currentData().toInt());
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_output, m_browse, m_language, m_codec, m_save})
        w->setEnabled(false);
    say(tr("Saving to %1 ...").arg(QDir::toNativeSeparators(output)), false);
    m_progress->setValue(0);
    m_progress->setVisible(true);
    m_timeLeft->setVisible(true);
    m_clock.start();
    m_watcher.setFuture(QtConcurrent::run([shared = m_shared, request = m_request] {
        return save::saveTogether(request, [shared](double done) {
            shared->done = static_cast<int>(done * kProgressSteps);
            return !shared->cancel.load();
        });
    }));
    m_progressTimer.start(kProgressEveryMs);
}

void SaveTogetherDialog::showProgress()
{
    const int done = m_shared->done.load();
    m_progress->setValue(done);
    const auto left = SaveTogetherPlan::secondsLeft(static_cast<double>(m_clock.elapsed()) / 1000.0,
                                                    static_cast<double>(done) / kProgressSteps);
    m_timeLeft->setText(left ? tr("About %1 left").arg(clockText(*left)) : QString());
}

void SaveTogetherDialog::saveEnded()
{
    m_progressTimer.stop();
    if (m_shared->cancel)
        return;
    m_result = m_watcher.result();
    m_progress->setVisible(false);
    m_timeLeft->setVisible(false);
    m_save->setVisible(false);
    m_cancel->setText(tr("Close"));
    m_cancel->setFocus();
    if (m_result.done()) {
        QString text =
            tr("Saved: %1").arg(QDir::toNativeSeparators(QString::fromStdString(m_request.output)));
        // The viewer chose every track of the film; one that could not come along is told.
        if (!m_result.leftOut.empty()) {
            text += QLatin1Char('\n') + tr("These tracks of the film are not in the saved file:");
            for (const save::LeftOutTrack &track : m_result.leftOut)
                text += QStringLiteral("\n") + leftOutText(track);
        }
        say(text, false);
    } else {
        say(tr("The film could not be saved: %1.").arg(problemText(m_result)), true);
    }
    emit ended();
}
