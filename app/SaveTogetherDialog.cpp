// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SaveTogetherDialog.h"

#include "app/LanguageCodes.h"
#include "app/SaveResultText.h"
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

// The bar runs from 0 to 1000, so progress moves in tenths of a percent: 0.4567 done becomes 456.
constexpr int kProgressSteps = 1000;
// The GUI thread polls every 200 ms. The worker only writes an atomic and never touches a widget.
constexpr int kProgressEveryMs = 200;
// The language is kept as its code and the encoder as the combo box's index, both read back the
// next time the dialog is built.
const QString kLanguageKey = QStringLiteral("saveTogether/language");
const QString kCodecKey = QStringLiteral("saveTogether/codec");
// Offered first; any other ISO 639-2 code can be typed.
const char *const kLanguages[] = {"und", "eng", "deu", "fra", "spa", "ita", "por",
                                  "rus", "ukr", "pol", "ces", "nld", "swe", "tur",
                                  "ara", "heb", "hin", "jpn", "kor", "zho"};

// Minutes, then seconds padded to two digits: 125 gives "2:05".
QString clockText(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// What the worker and the dialog share; the worker keeps it alive after the dialog is gone.
struct SaveTogetherDialog::Shared {
    // Written by the worker in kProgressSteps units and read by showProgress.
    std::atomic<int> done{0};
    // Set by the dialog when it is rejected or destroyed, and read by the worker at each progress
    // report.
    std::atomic<bool> cancel{false};
};

SaveTogetherDialog::SaveTogetherDialog(const save::SaveRequest &pair, const QString &tracks,
                                       QWidget *parent)
    : QDialog(parent), m_request(pair), m_shared(std::make_shared<Shared>())
{
    setObjectName(QStringLiteral("saveTogetherDialog"));
    setWindowTitle(tr("Save film with translation"));
    // Until a save ends and saveEnded stores its result, result() reports Cancelled.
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
        m_language->addItem(languageChoiceLabel(QString::fromLatin1(code)),
                            QString::fromLatin1(code));
    // The chosen translation track's own language, else the one kept from the last save,
    // else the viewer's.
    QString language = QString::fromStdString(pair.language);
    if (language.isEmpty())
        language = settings.value(kLanguageKey).toString();
    if (language.isEmpty())
        language = matroskaLanguageCode(viewerLocale().language());
    if (language.isEmpty())
        language = QStringLiteral("und");
    // A code among the offered ones selects its item. Any other code is put into the editable box
    // as its label, which startSave reads back through languageCodeOfChoice.
    if (const int index = m_language->findData(language); index >= 0)
        m_language->setCurrentIndex(index);
    else
        m_language->setCurrentText(languageChoiceLabel(language));
    m_codec = new QComboBox(this);
    m_codec->setObjectName(QStringLiteral("saveCodec"));
    m_codec->addItem(tr("Opus"), int(save::AudioCodec::Opus));
    m_codec->addItem(tr("AAC, for players without Opus"), int(save::AudioCodec::Aac));
    // A stored index of 1 selects AAC; any other or missing value falls back to Opus at index 0.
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
    if (!tracks.isEmpty()) {
        auto *tracksLabel = new QLabel(tracks, this);
        tracksLabel->setObjectName(QStringLiteral("saveTracks"));
        form->addRow(tr("Tracks:"), tracksLabel);
    }
    form->addRow(tr("&Language of the translation:"), m_language);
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
    // Editing the path by hand withdraws an earlier Replace confirmation, so a newly typed file
    // that already exists is asked about again.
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

// This also cancels when the dialog is destroyed without being rejected. The worker's copy of
// m_shared keeps the flag alive for it to read.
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
    // Opened with open() rather than exec(), so the dialog does not block; it deletes itself once
    // it closes.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &path) {
        m_output->setText(QDir::toNativeSeparators(path));
        // The file dialog has asked about a file that is there already.
        m_replaceConfirmed = true;
        m_save->setText(tr("&Save"));
    });
    chooser->open();
}

void SaveTogetherDialog::say(const QString &text, bool problem)
{
    m_message->setText(text);
    // Problems are shown in red; any other message clears the style.
    m_message->setStyleSheet(problem ? QStringLiteral("color: #b00020;") : QString());
}

// Checks the language, then the path, then an existing file. For a file that exists, the first
// click turns the button into Replace and the second click saves.
void SaveTogetherDialog::startSave()
{
    const auto language =
        save::languageCode(languageCodeOfChoice(m_language->currentText()).toStdString());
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

    // Made absolute now, so a relative path resolves against the current working directory, and
    // the Saved message shows the full path.
    m_request.output = QFileInfo(output).absoluteFilePath().toStdString();
    m_request.language = *language;
    m_request.codec = static_cast<save::AudioCodec>(m_codec->currentData().toInt());
    // Cancel stays enabled, so the save can still be stopped.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_output, m_browse, m_language, m_codec, m_save})
        w->setEnabled(false);
    say(tr("Saving to %1 ...").arg(QDir::toNativeSeparators(output)), false);
    m_progress->setValue(0);
    m_progress->setVisible(true);
    m_timeLeft->setVisible(true);
    m_clock.start();
    // The worker gets copies of the request and the shared pointer, so nothing it reads belongs to
    // the dialog, and it can go on after the dialog is gone.
    m_watcher.setFuture(QtConcurrent::run([shared = m_shared, request = m_request] {
        return save::saveTogether(request, [shared](double done) {
            shared->done = static_cast<int>(done * kProgressSteps);
            return !shared->cancel.load();
        });
    }));
    // The timer starts only after the future is set, so saveEnded's stop always meets a running
    // timer.
    m_progressTimer.start(kProgressEveryMs);
}

void SaveTogetherDialog::showProgress()
{
    const int done = m_shared->done.load();
    m_progress->setValue(done);
    // The elapsed milliseconds and the bar's steps are turned back into seconds and a fraction for
    // the estimate; nullopt clears the label.
    const auto left = SaveTogetherPlan::secondsLeft(static_cast<double>(m_clock.elapsed()) / 1000.0,
                                                    static_cast<double>(done) / kProgressSteps);
    m_timeLeft->setText(left ? tr("About %1 left").arg(clockText(*left)) : QString());
}

void SaveTogetherDialog::saveEnded()
{
    m_progressTimer.stop();
    // A cancelled save leaves m_result as Cancelled and emits no ended signal.
    if (m_shared->cancel)
        return;
    m_result = m_watcher.result();
    m_progress->setVisible(false);
    m_timeLeft->setVisible(false);
    // The Save button is hidden and Cancel becomes Close, so one dialog writes at most one file.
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
                text += QStringLiteral("\n") + leftOutTrackText(track);
        }
        say(text, false);
    } else {
        say(tr("The film could not be saved: %1.").arg(saveProblemText(m_result, m_request.codec)),
            true);
    }
    emit ended();
}
