// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Film soundtracks and their translations made on the spot: dialogue spoken by espeak-ng,
// music-like note sequences and noise effects synthesised here, mixed and then encoded with
// ffmpeg. Everything goes into one folder that the caller owns.
//
// A soundtrack comes as three mono WAV files at the same pace:
//   film      dialogue + music + effects
//   voiceover the film 12-20 dB down + a translated voice, each line a little after the
//             original one
//   dub       music + effects + the translated voice
class SoundtrackMaker {
public:
    struct Recipe {
        double seconds = 60.0;
        unsigned seed = 1;
        QString filmLanguage = QStringLiteral("en");
        QString translationLanguage = QStringLiteral("de");
        // How far the film is turned down under the voice-over.
        double voiceOverDb = 15.0;
    };
    // The raw streams (AC3, DTS, AAC in ADTS) hold no time stamps of their own: a demuxer
    // makes them up, at 44.1 kHz not exactly.
    enum class Format {
        Wav,
        Mp3Cbr,
        Mp3Vbr,
        Mp2,
        Ac3At44100,
        Ac3At48000,
        DtsAt44100,
        DtsAt48000,
        AacAt44100,
        AacAt48000
    };
    static constexpr int kRate = 22050;

    explicit SoundtrackMaker(const QString &folder);

    // Writes <name>-film.wav, <name>-voiceover.wav and <name>-dub.wav. False on failure
    // (see lastError()).
    bool make(const QString &name, const Recipe &recipe);
    QString wavPath(const QString &name, const QString &track) const;

    // The track re-timed as a translation made for another release: played `speed`
    // translation seconds per film second (resampled, so the pitch moves with it), then
    // started `offset` seconds later (or earlier, cut), and encoded. Film time t is then
    // heard at speed * t + offset (plus what the codec adds). Empty on failure.
    QString translation(const QString &sourceWav, const QString &outName, Format format,
                        double offset, double speed);
    // A stretch of a WAV, from `from` up to `to` seconds.
    struct Piece {
        QString wav;
        double from = 0.0;
        double to = 0.0;
    };
    // The pieces one after the other in one mono WAV, <outName>.wav, cut to the sample: a
    // track edited for another release (a scene taken out, a logo put in), to be made into
    // a translation by translation(). Empty on failure.
    QString edited(const QString &outName, const QList<Piece> &pieces);
    // The speed translation() really makes: ffmpeg takes the resampling rate in whole
    // samples per second.
    static double realizedSpeed(double speed);
    // A film file: a small moving picture with the soundtrack as AAC in Matroska.
    QString film(const QString &sourceWav, const QString &outName);

    // The sound tracks of several files in one, in the order given, each tagged with its
    // language (an empty one untagged) and none flagged default: a film made by film() with
    // the picture of the first (.mkv, the sound copied as it is), or a pack of voice-overs
    // (.mka, each made FLAC, so a WAV keeps its timing to the sample). Empty on failure.
    QString together(const QStringList &files, const QStringList &languages, const QString &outName,
                     bool withPicture);

    // Where a player's time line puts the sound of a file made by translation() or film()
    // against the source WAV: the encoder's start-up delay, and for a film what its
    // container does about it. Measured by passing a click through the same steps and
    // decoding it with ffmpeg. NaN on failure.
    double translationDelay(Format format);
    double filmDelay();

    // Runs ffmpeg with these arguments (after its quiet, overwrite options).
    bool ffmpeg(const QStringList &arguments);

    QString lastError() const { return m_lastError; }
    static QString suffix(Format format);

private:
    QString clickWav();
    double clickTime(const QString &encoded);
    bool speak(const QString &language, int variants, unsigned seed, QStringList &paths);

    QString m_folder;
    QString m_lastError;
};
