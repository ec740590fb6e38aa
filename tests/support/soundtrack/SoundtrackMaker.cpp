// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/soundtrack/SoundtrackMaker.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Thirty minutes: how long ffmpeg() lets a run go on before it counts as failed.
constexpr int kProcessTimeoutMs = 30 * 60 * 1000;
// A double, so sample counts divided by it give fractional seconds instead of whole-number
// division.
constexpr double kRate = SoundtrackMaker::kRate;

// Eight sentences for each language code, built on first use; a code not listed yields an empty
// list, which speak() reports as an error.
const QHash<QString, QStringList> &sentences()
{
    static const QHash<QString, QStringList> pool = {
        {"en",
         {"The night was dark and the rain kept falling on the old house by the river.",
          "Nobody knew where the captain had gone.",
          "The letter on the table said only that he would return before the winter.",
          "We waited for many days, and then for many weeks.",
          "Listen to me, there is no time left, we have to leave now.",
          "I told you the bridge would not hold, but you never listen.",
          "Where were you last night when the lights went out?",
          "Give me the key and stay behind the door."}},
        {"fr",
         {"La nuit était sombre et la pluie tombait sur la vieille maison.",
          "Personne ne savait où le capitaine était parti.",
          "La lettre disait seulement qu'il reviendrait avant l'hiver.",
          "Nous avons attendu pendant des jours et des semaines.",
          "Écoute-moi, il ne reste plus de temps, il faut partir.",
          "Je t'avais dit que le pont ne tiendrait pas.",
          "Où étais-tu hier soir quand la lumière s'est éteinte?",
          "Donne-moi la clé et reste derrière la porte."}},
        {"de",
         {"Die Nacht war dunkel und der Regen fiel auf das alte Haus am Fluss.",
          "Niemand wusste, wohin der Kapitän gegangen war.",
          "Der Brief sagte nur, dass er vor dem Winter zurückkehren würde.",
          "Wir warteten viele Tage und dann viele Wochen.",
          "Hör mir zu, es bleibt keine Zeit, wir müssen jetzt gehen.",
          "Ich habe dir gesagt, dass die Brücke nicht hält.",
          "Wo warst du gestern Abend, als das Licht ausging?",
          "Gib mir den Schlüssel und bleib hinter der Tür."}},
        {"es",
         {"La noche era oscura y la lluvia caía sobre la vieja casa del río.",
          "Nadie sabía adónde había ido el capitán.",
          "La carta decía solamente que volvería antes del invierno.",
          "Esperamos muchos días y después muchas semanas.",
          "Escúchame, no queda tiempo, tenemos que irnos ahora.",
          "Te dije que el puente no aguantaría.",
          "¿Dónde estabas anoche cuando se apagaron las luces?",
          "Dame la llave y quédate detrás de la puerta."}},
        {"ru",
         {"Ночь была тёмной, и дождь падал на старый дом у реки.",
          "Никто не знал, куда ушёл капитан.",
          "В письме было сказано только, что он вернётся до зимы.",
          "Мы ждали много дней, а потом много недель.",
          "Послушай меня, времени больше нет, надо уходить.",
          "Я говорил тебе, что мост не выдержит.", "Где ты был вчера вечером, когда погас свет?",
          "Дай мне ключ и стой за дверью."}},
    };
    return pool;
}

// Reads from just past the first "data" tag and its size field to the end of the file, joining
// byte pairs low byte first and dividing by 32768, so 0x8000 becomes -1.0; a trailing odd byte is
// dropped, and a file that cannot be opened or lacks the tag gives an empty vector.
std::vector<float> readWav(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // espeak-ng writes 16-bit mono PCM; the samples follow the "data" chunk's header.
    const qsizetype data = bytes.indexOf("data");
    if (data < 0 || bytes.size() < data + 8)
        return {};
    std::vector<float> samples;
    for (qsizetype i = data + 8; i + 1 < bytes.size(); i += 2) {
        const auto value = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                (static_cast<uint8_t>(bytes[i + 1]) << 8));
        samples.push_back(static_cast<float>(value) / 32768.0f);
    }
    return samples;
}

// A 16-bit mono WAV written block by block; the sizes are filled in at the end.
class WavWriter {
public:
    explicit WavWriter(const QString &path) : m_file(path) {}
    // Reserves 44 zero bytes for the header, whose sizes are known only once every sample is in;
    // close() seeks back and overwrites them.
    bool open()
    {
        if (!m_file.open(QIODevice::WriteOnly))
            return false;
        return m_file.write(QByteArray(44, '\0')) == 44;
    }
    // Clamps to [-1, 1] and rounds after scaling by 32767, so 0.5 gives 16384; m_samples counts
    // the samples for the sizes close() writes.
    void write(const std::vector<float> &block)
    {
        QByteArray bytes(static_cast<qsizetype>(block.size() * 2), '\0');
        for (std::size_t i = 0; i < block.size(); ++i) {
            const auto v =
                static_cast<int16_t>(std::lround(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
            bytes[static_cast<qsizetype>(2 * i)] = static_cast<char>(v & 0xff);
            bytes[static_cast<qsizetype>(2 * i + 1)] = static_cast<char>((v >> 8) & 0xff);
        }
        m_file.write(bytes);
        m_samples += block.size();
    }
    // Puts a header built from the sample count over the placeholder: one second, 22050 samples,
    // gives 44100 data bytes and a RIFF size of 44136.
    bool close()
    {
        auto le32 = [](uint32_t v) {
            QByteArray b(4, '\0');
            for (int i = 0; i < 4; ++i)
                b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
            return b;
        };
        const auto dataBytes = static_cast<uint32_t>(m_samples * 2);
        QByteArray header = "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16);
        header += QByteArray("\x01\x00\x01\x00", 4) + le32(SoundtrackMaker::kRate) +
                  le32(SoundtrackMaker::kRate * 2) + QByteArray("\x02\x00\x10\x00", 4);
        header += "data" + le32(dataBytes);
        const bool ok = m_file.seek(0) && m_file.write(header) == 44;
        m_file.close();
        return ok && m_file.error() == QFile::NoError;
    }

private:
    QFile m_file;
    std::size_t m_samples = 0;
};

// hz is the fundamental, level the amplitude and decay the time constant of the exponential fade,
// all times in seconds.
struct Note {
    double start, seconds, hz, level, decay;
};
// colour shapes the noise from dark near 0.02 to bright near 0.9; seed starts the burst's own
// noise generator, apart from the planning one.
struct Effect {
    double start, seconds, level, colour;
    unsigned seed;
};
struct Line {
    double start;
    int utterance;
    double level;
};

// Frequency ratios over a cue's root, so with roots of 110 to 220 Hz the notes lie between 110 and
// about 733 Hz.
const std::array<double, 10> kScale = {1.0, 9.0 / 8, 5.0 / 4, 3.0 / 2, 5.0 / 3,
                                       2.0, 9.0 / 4, 5.0 / 2, 3.0,     10.0 / 3};

} // namespace

SoundtrackMaker::SoundtrackMaker(const QString &folder) : m_folder(folder) {}

QString SoundtrackMaker::wavPath(const QString &name, const QString &track) const
{
    return QDir(m_folder).filePath(name + QLatin1Char('-') + track + QStringLiteral(".wav"));
}

QString SoundtrackMaker::suffix(Format format)
{
    switch (format) {
    case Format::Wav:
        return QStringLiteral("wav");
    case Format::Mp3Cbr:
    case Format::Mp3Vbr:
        return QStringLiteral("mp3");
    case Format::Mp2:
        return QStringLiteral("mp2");
    case Format::Ac3At44100:
    case Format::Ac3At48000:
        return QStringLiteral("ac3");
    case Format::DtsAt44100:
    case Format::DtsAt48000:
        return QStringLiteral("dts");
    case Format::AacAt44100:
    case Format::AacAt48000:
        return QStringLiteral("aac");
    }
    return {};
}

// Makes one WAV per variant with a pace of 135 to 185 and a pitch of 25 to 75 drawn from seed,
// cycling through the sentences, so variant 9 repeats the second one; it stops at the first
// failure with paths partly filled.
bool SoundtrackMaker::speak(const QString &language, int variants, unsigned seed,
                            QStringList &paths)
{
    const QStringList lines = sentences().value(language);
    if (lines.isEmpty()) {
        m_lastError = QStringLiteral("no sentences in %1").arg(language);
        return false;
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pace(135, 185);
    std::uniform_int_distribution<int> pitch(25, 75);
    for (int i = 0; i < variants; ++i) {
        // Language, seed and index name the file, so a repeated call reuses it without running
        // espeak-ng.
        const QString path = QDir(m_folder).filePath(
            QStringLiteral("speech-%1-%2-%3.wav").arg(language).arg(seed).arg(i));
        // Pace and pitch are drawn before the existence check, so each variant keeps the same
        // draws whether or not its file is made now.
        const QStringList arguments = {"-v",
                                       language,
                                       "-s",
                                       QString::number(pace(random)),
                                       "-p",
                                       QString::number(pitch(random)),
                                       "-w",
                                       path,
                                       lines[i % lines.size()]};
        if (!QFile::exists(path)) {
            QProcess espeak;
            espeak.start(QStringLiteral("espeak-ng"), arguments);
            if (!espeak.waitForStarted() || !espeak.waitForFinished(60000) ||
                espeak.exitCode() != 0) {
                m_lastError = QStringLiteral("espeak-ng failed: %1").arg(espeak.errorString());
                return false;
            }
        }
        paths << path;
    }
    return true;
}

// Speaks the dialogue, plans notes, effects and lines with one generator seeded from the recipe,
// then mixes one-second blocks into the three WAVs; each sound stays in an active list from the
// block it starts in to the block it ends in, so it carries across block edges.
bool SoundtrackMaker::make(const QString &name, const Recipe &recipe)
{
    m_lastError.clear();
    QStringList filmSpeech;
    QStringList translatedSpeech;
    // The translation's seed differs from the film's, so its voices get other paces and pitches.
    if (!speak(recipe.filmLanguage, 24, recipe.seed, filmSpeech) ||
        !speak(recipe.translationLanguage, 24, recipe.seed + 1000, translatedSpeech))
        return false;
    std::vector<std::vector<float>> filmUtterances;
    std::vector<std::vector<float>> translatedUtterances;
    for (const QString &path : filmSpeech)
        filmUtterances.push_back(readWav(path));
    for (const QString &path : translatedSpeech)
        translatedUtterances.push_back(readWav(path));

    std::mt19937 random(recipe.seed);
    // Each call draws from the shared generator, so the order of the calls below fixes the whole
    // plan.
    auto uniform = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(random);
    };

    // Music comes in cues with silence between them, as in a film.
    std::vector<Note> notes;
    // The first cue starts within 10 s, each lasts 20 to 90 s and is followed by 5 to 30 s of
    // silence; a draw of 0.5 gives a root of about 155.6 Hz.
    for (double cue = uniform(0.0, 10.0); cue < recipe.seconds;) {
        const double cueEnd = cue + uniform(20.0, 90.0);
        const double root = 110.0 * std::pow(2.0, uniform(0.0, 1.0));
        // Notes start every 0.12 to 0.6 s but ring 1.5 times that step, so neighbours overlap.
        for (double t = cue; t < cueEnd && t < recipe.seconds;) {
            const double length = uniform(0.12, 0.6);
            // Truncating a draw below 9.99 gives a degree from 0 to 9, inside kScale.
            const auto degree = static_cast<std::size_t>(uniform(0.0, kScale.size() - 0.01));
            notes.push_back(
                {t, length * 1.5, root * kScale[degree], uniform(0.05, 0.15), uniform(0.1, 0.5)});
            // About three notes in ten add a bass note at half the root.
            if (uniform(0.0, 1.0) < 0.3)
                notes.push_back({t, length * 3.0, root / 2.0, uniform(0.05, 0.12), 0.6});
            t += length;
        }
        cue = cueEnd + uniform(5.0, 30.0);
    }
    std::vector<Effect> effects;
    for (double t = uniform(0.0, 3.0); t < recipe.seconds; t += uniform(0.3, 5.0))
        effects.push_back({t, uniform(0.05, 1.2), uniform(0.05, 0.3), uniform(0.02, 0.9),
                           static_cast<unsigned>(random())});
    std::vector<Line> lines;
    std::vector<Line> translatedLines;
    // A translated line follows each film line by 0.3 to 0.7 s; the next film line waits for the
    // utterance plus a 0.4 to 3 s pause, so a 2 s utterance and a 1 s pause put it 3 s on, and
    // film lines never overlap.
    for (double t = uniform(0.5, 3.0); t < recipe.seconds;) {
        const auto u = static_cast<int>(random() % filmUtterances.size());
        lines.push_back({t, u, uniform(0.5, 0.9)});
        translatedLines.push_back({t + uniform(0.3, 0.7),
                                   static_cast<int>(random() % translatedUtterances.size()),
                                   uniform(0.6, 0.9)});
        t += static_cast<double>(filmUtterances[static_cast<std::size_t>(u)].size()) / kRate +
             uniform(0.4, 3.0);
    }

    WavWriter film(wavPath(name, QStringLiteral("film")));
    WavWriter voiceOver(wavPath(name, QStringLiteral("voiceover")));
    WavWriter dub(wavPath(name, QStringLiteral("dub")));
    if (!film.open() || !voiceOver.open() || !dub.open()) {
        m_lastError = QStringLiteral("cannot write into %1").arg(m_folder);
        return false;
    }
    // Decibels to an amplitude gain: 15 dB gives 10^-0.75, about 0.178.
    const double underneath = std::pow(10.0, -recipe.voiceOverDb / 20.0);
    const auto total = static_cast<std::size_t>(recipe.seconds * kRate);
    const std::size_t block = SoundtrackMaker::kRate;
    // Every plan was built in order of start time, so these indexes only move forward.
    std::size_t nextNote = 0, nextEffect = 0, nextLine = 0, nextTranslated = 0;
    // What an active note or effect carries between blocks, so its phase, noise and filter do not
    // jump at a block edge.
    struct Playing {
        std::size_t index;
        double phase = 0.0;
        std::mt19937 noise{};
        double filter = 0.0;
    };
    std::vector<Playing> playingNotes, playingEffects;
    std::vector<std::size_t> playingLines, playingTranslated;
    std::vector<float> speech(block), music(block), sounds(block), voice(block), out(block);
    for (std::size_t first = 0; first < total; first += block) {
        // The last block may be short: 60.5 s is 1334025 samples, leaving 11025 after 60 full
        // blocks.
        const std::size_t n = std::min(block, total - first);
        const double blockStart = static_cast<double>(first) / kRate;
        const double blockEnd = static_cast<double>(first + n) / kRate;
        std::fill(speech.begin(), speech.end(), 0.0f);
        std::fill(music.begin(), music.end(), 0.0f);
        std::fill(sounds.begin(), sounds.end(), 0.0f);
        std::fill(voice.begin(), voice.end(), 0.0f);

        // Sounds starting before the block ends join now; their samples before the start are
        // skipped by the age check.
        while (nextNote < notes.size() && notes[nextNote].start < blockEnd)
            playingNotes.push_back({nextNote++});
        while (nextEffect < effects.size() && effects[nextEffect].start < blockEnd) {
            playingEffects.push_back({nextEffect, 0.0, std::mt19937(effects[nextEffect].seed)});
            ++nextEffect;
        }
        while (nextLine < lines.size() && lines[nextLine].start < blockEnd)
            playingLines.push_back(nextLine++);
        while (nextTranslated < translatedLines.size() &&
               translatedLines[nextTranslated].start < blockEnd)
            playingTranslated.push_back(nextTranslated++);

        for (Playing &p : playingNotes) {
            const Note &note = notes[p.index];
            for (std::size_t i = 0; i < n; ++i) {
                const double age = blockStart + static_cast<double>(i) / kRate - note.start;
                if (age < 0.0 || age > note.seconds)
                    continue;
                // A 10 ms linear attack times an exponential fade; at 5 ms the attack factor is
                // 0.5.
                const double envelope = std::min(1.0, age / 0.01) * std::exp(-age / note.decay);
                // The phase advances only inside the note, by 2π·hz/rate per sample, and the tone
                // adds the second and third harmonics.
                p.phase += 2.0 * std::numbers::pi * note.hz / kRate;
                music[i] += static_cast<float>(note.level * envelope *
                                               (std::sin(p.phase) + 0.4 * std::sin(2 * p.phase) +
                                                0.2 * std::sin(3 * p.phase)));
            }
        }
        // A note ending inside this block was already rendered in full.
        std::erase_if(playingNotes, [&](const Playing &p) {
            return notes[p.index].start + notes[p.index].seconds < blockEnd;
        });
        for (Playing &p : playingEffects) {
            const Effect &effect = effects[p.index];
            std::uniform_real_distribution<float> white(-1.0f, 1.0f);
            for (std::size_t i = 0; i < n; ++i) {
                const double age = blockStart + static_cast<double>(i) / kRate - effect.start;
                if (age < 0.0 || age > effect.seconds)
                    continue;
                // A one-pole low-pass: the output moves a fraction colour towards each new white
                // sample, so a small colour gives darker noise.
                p.filter += effect.colour * (white(p.noise) - p.filter);
                const double envelope =
                    std::min(1.0, age / 0.005) * std::exp(-3.0 * age / effect.seconds);
                // Dividing by the square root of colour partly restores the loudness the filter
                // takes from dark noise.
                sounds[i] += static_cast<float>(effect.level * envelope * p.filter /
                                                std::sqrt(effect.colour));
            }
        }
        std::erase_if(playingEffects, [&](const Playing &p) {
            return effects[p.index].start + effects[p.index].seconds < blockEnd;
        });
        // Adds each active line's utterance at its gain from the sample nearest its start, so a
        // line at 2.5 s begins at sample 55125, then drops lines whose utterance ends before the
        // block does.
        auto speak = [&](std::vector<std::size_t> &playing, const std::vector<Line> &all,
                         const std::vector<std::vector<float>> &utterances,
                         std::vector<float> &into) {
            for (std::size_t index : playing) {
                const Line &line = all[index];
                const auto &samples = utterances[static_cast<std::size_t>(line.utterance)];
                const auto begin = static_cast<long>(std::lround(line.start * kRate));
                for (std::size_t i = 0; i < n; ++i) {
                    const long at = static_cast<long>(first + i) - begin;
                    if (at >= 0 && at < static_cast<long>(samples.size()))
                        into[i] +=
                            static_cast<float>(line.level) * samples[static_cast<std::size_t>(at)];
                }
            }
            std::erase_if(playing, [&](std::size_t index) {
                return all[index].start +
                           static_cast<double>(
                               utterances[static_cast<std::size_t>(all[index].utterance)].size()) /
                               kRate <
                       blockEnd;
            });
        };
        speak(playingLines, lines, filmUtterances, speech);
        speak(playingTranslated, translatedLines, translatedUtterances, voice);

        // Shrunk to n for a short last block so the writers take only real samples.
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = 0.5f * (speech[i] + music[i] + sounds[i]);
        film.write(out);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<float>(
                0.5 * (underneath * (speech[i] + music[i] + sounds[i]) + voice[i]));
        voiceOver.write(out);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = 0.5f * (music[i] + sounds[i] + voice[i]);
        dub.write(out);
        out.resize(block);
    }
    if (!film.close() || !voiceOver.close() || !dub.close()) {
        m_lastError = QStringLiteral("cannot finish the WAV files in %1").arg(m_folder);
        return false;
    }
    return true;
}

QString SoundtrackMaker::translation(const QString &sourceWav, const QString &outName,
                                     Format format, double offset, double speed)
{
    const QString path = QDir(m_folder).filePath(outName + QLatin1Char('.') + suffix(format));
    QString filters =
        QStringLiteral("asetrate=%1,aresample=%2").arg(kRate / speed, 0, 'f', 6).arg(kRate);
    // The offset in whole samples after resampling: 2 s delays all channels by 44100 samples, -2 s
    // trims the first 44100 and restarts the time stamps.
    const long shift = std::lround(offset * kRate);
    if (shift > 0)
        filters += QStringLiteral(",adelay=delays=%1S:all=1").arg(shift);
    else if (shift < 0)
        filters += QStringLiteral(",atrim=start_sample=%1,asetpts=PTS-STARTPTS").arg(-shift);
    QStringList codec;
    switch (format) {
    case Format::Wav:
        codec = {"-ar", "44100", "-c:a", "pcm_s16le"};
        break;
    case Format::Mp3Cbr:
        codec = {"-ar", "44100", "-c:a", "libmp3lame", "-b:a", "128k"};
        break;
    case Format::Mp3Vbr:
        codec = {"-ar", "44100", "-c:a", "libmp3lame", "-q:a", "4"};
        break;
    case Format::Mp2:
        codec = {"-ar", "48000", "-c:a", "mp2", "-b:a", "192k"};
        break;
    case Format::Ac3At44100:
    case Format::Ac3At48000:
        codec = {"-ar", format == Format::Ac3At44100 ? "44100" : "48000", "-c:a", "ac3", "-b:a",
                 "192k"};
        break;
    case Format::DtsAt44100:
    case Format::DtsAt48000:
        // FFmpeg's DTS encoder is marked experimental.
        codec = {"-ar",     format == Format::DtsAt44100 ? "44100" : "48000",
                 "-c:a",    "dca",
                 "-strict", "-2",
                 "-b:a",    "768k"};
        break;
    case Format::AacAt44100:
    case Format::AacAt48000:
        codec = {"-ar",  format == Format::AacAt44100 ? "44100" : "48000",
                 "-c:a", "aac",
                 "-b:a", "128k",
                 "-f",   "adts"};
        break;
    }
    // The mono source goes out as two channels; on failure lastError is set and the path is empty.
    if (!ffmpeg(QStringList{"-i", sourceWav, "-af", filters, "-ac", "2"} + codec +
                QStringList{path}))
        return {};
    return path;
}

// Each piece is a separate input, resampled, cut by sample index and restarted at time zero under
// label p0, p1 and so on, which concat joins in order; a piece from 10 to 20 s keeps samples
// 220500 to 441000.
QString SoundtrackMaker::edited(const QString &outName, const QList<Piece> &pieces)
{
    const QString path = QDir(m_folder).filePath(outName + QStringLiteral(".wav"));
    QStringList arguments;
    QString graph;
    for (int i = 0; i < pieces.size(); ++i) {
        arguments << "-i" << pieces[i].wav;
        graph += QStringLiteral("[%1:a]aresample=%2,atrim=start_sample=%3:end_sample=%4,"
                                "asetpts=PTS-STARTPTS[p%1];")
                     .arg(i)
                     .arg(kRate)
                     .arg(std::lround(pieces[i].from * kRate))
                     .arg(std::lround(pieces[i].to * kRate));
    }
    for (int i = 0; i < pieces.size(); ++i)
        graph += QStringLiteral("[p%1]").arg(i);
    graph += QStringLiteral("concat=n=%1:v=0:a=1[out]").arg(pieces.size());
    if (!ffmpeg(arguments + QStringList{"-filter_complex", graph, "-map", "[out]", "-ac", "1",
                                        "-c:a", "pcm_s16le", path}))
        return {};
    return path;
}

// 0.96 asks for 22968.75 samples per second, which becomes 22969, so the speed made is
// 22050/22969, about 0.95999.
double SoundtrackMaker::realizedSpeed(double speed)
{
    return kRate / static_cast<double>(std::lround(kRate / speed));
}

// A 96×64, 24 fps test picture from ffmpeg's lavfi source with the soundtrack, stopping at the
// shorter input, in fast low-quality H.264.
QString SoundtrackMaker::film(const QString &sourceWav, const QString &outName)
{
    const QString path = QDir(m_folder).filePath(outName + QStringLiteral(".mkv"));
    if (!ffmpeg({"-f",      "lavfi",   "-i",        "testsrc2=size=96x64:rate=24",
                 "-i",      sourceWav, "-shortest", "-c:v",
                 "libx264", "-preset", "ultrafast", "-crf",
                 "40",      "-c:a",    "aac",       "-b:a",
                 "128k",    "-ar",     "48000",     "-ac",
                 "2",       path}))
        return {};
    return path;
}

// Input i's audio becomes output track i, with its default flag cleared and its language set when
// given; the indexes line up only when each file brings one audio stream.
QString SoundtrackMaker::together(const QStringList &files, const QStringList &languages,
                                  const QString &outName, bool withPicture)
{
    const QString path = QDir(m_folder).filePath(
        outName + (withPicture ? QStringLiteral(".mkv") : QStringLiteral(".mka")));
    QStringList arguments;
    for (const QString &file : files)
        arguments << "-i" << file;
    if (withPicture)
        arguments << "-map"
                  << "0:v"
                  << "-c:v"
                  << "copy";
    for (int i = 0; i < files.size(); ++i) {
        const QString track = QStringLiteral(":a:%1").arg(i);
        arguments << "-map" << QStringLiteral("%1:a").arg(i) << "-disposition" + track << "0";
        if (i < languages.size() && !languages.at(i).isEmpty())
            arguments << "-metadata:s" + track << "language=" + languages.at(i);
    }
    arguments << "-c:a" << (withPicture ? "copy" : "flac") << path;
    if (!ffmpeg(arguments))
        return {};
    return path;
}

// Three seconds of silence with one 0.9 sample at index rate; rewritten on every call.
QString SoundtrackMaker::clickWav()
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("click.wav"));
    WavWriter click(path);
    if (!click.open())
        return {};
    std::vector<float> samples(static_cast<std::size_t>(3 * kRate), 0.0f);
    samples[static_cast<std::size_t>(kRate)] = 0.9f; // at exactly 1 s
    click.write(samples);
    return click.close() ? path : QString();
}

// Decodes to mono 16-bit at 22050 Hz, the class's rate, so the loudest sample's index over the
// rate is the click's time, 33075 meaning 1.5 s; an empty path from a failed encode or an
// unreadable decode gives NaN, and ties keep the earliest sample.
double SoundtrackMaker::clickTime(const QString &encoded)
{
    const QString decoded = encoded + QStringLiteral(".decoded.wav");
    if (encoded.isEmpty() ||
        !ffmpeg({"-i", encoded, "-vn", "-ac", "1", "-ar", "22050", "-c:a", "pcm_s16le", decoded}))
        return std::nan("");
    const std::vector<float> samples = readWav(decoded);
    // The click rings through a codec's filters; its loudest sample is where it is heard.
    std::size_t loudest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > std::abs(samples[loudest]))
            loudest = i;
    }
    return samples.empty() ? std::nan("") : static_cast<double>(loudest) / kRate;
}

// The click goes through translation() at speed 1 with no offset; the measured time minus the
// click's 1 s is the delay, and NaN from any step carries through.
double SoundtrackMaker::translationDelay(Format format)
{
    const QString click = clickWav();
    if (click.isEmpty())
        return std::nan("");
    return clickTime(
               translation(click, QStringLiteral("click-%1").arg(int(format)), format, 0.0, 1.0)) -
           1.0;
}

double SoundtrackMaker::filmDelay()
{
    const QString click = clickWav();
    if (click.isEmpty())
        return std::nan("");
    return clickTime(film(click, QStringLiteral("click-film"))) - 1.0;
}

// -nostdin keeps ffmpeg off the terminal, -y overwrites and the log shows only errors; merged
// channels put its message into lastError. A failed start, the timeout, a crash or a nonzero exit
// code all return false.
bool SoundtrackMaker::ffmpeg(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{"-nostdin", "-y", "-loglevel", "error"} + arguments);
    if (!process.waitForStarted()) {
        m_lastError = QStringLiteral("ffmpeg did not start: %1").arg(process.errorString());
        return false;
    }
    if (!process.waitForFinished(kProcessTimeoutMs) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_lastError = QStringLiteral("ffmpeg failed: %1")
                          .arg(QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}
