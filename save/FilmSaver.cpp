// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/FilmSaver.h"

#include "save/AudioTrackEncoder.h"
#include "save/BackgroundEncoder.h"
#include "save/FfmpegHandles.h"
#include "save/PeakLimiter.h"
#include "save/SamplePlacement.h"
#include "save/SaveTarget.h"
#include "save/SoundDecoder.h"
#include "save/TrackConverter.h"
#include "save/TrackPlan.h"
#include "save/TranslationCopy.h"
#include "save/TranslationReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

namespace save {
namespace {

// The mix and any re-encoded translation share the encoder's rate and channel count; every buffer
// here holds interleaved frames of kChannels floats.
constexpr int kRate = AudioTrackEncoder::kRate;
constexpr int kChannels = AudioTrackEncoder::kChannels;
// Samples mixed at a time.
constexpr int64_t kBlock = 1024;
// A film without sound has its mix made this far behind the picture read.
constexpr double kSilentFilmLag = 1.0;
// Progress is asked of the caller once per this many film packets read, and this is also when a
// cancel can take effect during the main loop.
constexpr int kProgressEveryPackets = 64;

// Closes the I/O handle only if one was opened, so a failure before avio_open still frees the
// context. On success run closes pb itself, which leaves it null here.
struct OutputCloser {
    void operator()(AVFormatContext *c) const
    {
        if (c->pb)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

// A bare file name has no parent, so its folder is the current one.
std::string folderOf(const std::string &path)
{
    const auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Uses the non-throwing overload: any error, such as a path that does not exist yet, counts as not
// the same file.
bool samePath(const std::string &a, const std::string &b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// Takes FFmpeg's media type to the kinds planTracks works with; data and unknown streams are
// Other.
FilmTrack::Kind kindOf(const AVStream &stream)
{
    switch (stream.codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        return FilmTrack::Kind::Picture;
    case AVMEDIA_TYPE_AUDIO:
        return FilmTrack::Kind::Sound;
    case AVMEDIA_TYPE_SUBTITLE:
        return FilmTrack::Kind::Subtitle;
    case AVMEDIA_TYPE_ATTACHMENT:
        return FilmTrack::Kind::Attachment;
    default:
        return FilmTrack::Kind::Other;
    }
}

// A tag that is missing reads as an empty string.
std::string tag(const AVDictionary *metadata, const char *key)
{
    const AVDictionaryEntry *entry = av_dict_get(metadata, key, nullptr, 0);
    return entry ? entry->value : "";
}

// Everything one save holds; torn down in reverse, the output first closed.
class Saver {
public:
    // The temporary path comes from the output path; saveTogether derives the same path so it can
    // discard the file after a failure.
    Saver(const SaveRequest &request, const SaveProgress &progress)
        : m_request(request), m_progress(progress), m_temporary(temporaryPathFor(request.output))
    {
    }

    SaveResult run();

private:
    void check();
    void openFilm();
    void decideTranslation();
    void openOutput();
    void copyChapters();
    void copyFilmPacket(AVPacket &packet);
    void writeFilmPacket(AVPacket &packet, int outputIndex, AVRational from);
    TrackConverter::PacketSink convertedSink(int filmIndex)
    {
        return [this, filmIndex](AVPacket &packet, AVRational from) {
            writeFilmPacket(packet, m_outputOf[static_cast<std::size_t>(filmIndex)], from);
        };
    }
    std::vector<FilmTrack> filmTracks() const;
    void writeCopiedTranslation(double untilFilmSeconds);
    void produceMix(double untilFilmSeconds);
    void mixBlock(int64_t first, int64_t count);
    void writeEncoded();
    void write(AVPacket &packet, int outputIndex, AVRational from);
    bool reportProgress(double filmSeconds);

    const SaveRequest &m_request;
    const SaveProgress &m_progress;
    std::string m_temporary;
    std::string m_language;

    ff::Input m_film;
    double m_filmStart = 0.0;
    double m_filmDuration = 0.0;
    // The film's chosen sound stream, or -1 for a silent film, in which case m_filmDecoder stays
    // null.
    int m_filmSound = -1;
    std::vector<int> m_outputOf; // film stream -> output stream, or -1
    // Film stream -> what converts it for the output, or none.
    std::vector<std::unique_ptr<TrackConverter>> m_converters;
    std::vector<LeftOutTrack> m_leftOut;
    std::unique_ptr<SoundDecoder> m_filmDecoder;

    bool m_copyTranslation = false;
    ff::Input m_translationCopy;
    int m_translationCopyStream = -1;
    double m_translationStart = 0.0;
    // One translation packet read ahead. decideTranslation reads the first to learn its timing,
    // and writeCopiedTranslation keeps back one lying beyond what it may write yet.
    // m_translationPacketHeld says whether it holds data.
    ff::Packet m_nextTranslationPacket = ff::newPacket();
    bool m_translationPacketHeld = false;
    bool m_translationCopyEnded = false;
    std::unique_ptr<TranslationReader> m_translation;

    Output m_output;
    int m_mixStream = -1;
    int m_translationStream = -1;
    std::unique_ptr<BackgroundEncoder> m_mixEncoder;
    std::unique_ptr<BackgroundEncoder> m_translationEncoder;
    PeakLimiter m_limiter{kChannels};
    // Film seconds at which the mix's first sample is heard, taken from the mix encoder's timing;
    // mix frame n is placed at m_heardStart + n / kRate.
    double m_heardStart = 0.0;
    // Frames of mix made so far: a multiple of kBlock until the last, short block is made.
    int64_t m_mixed = 0;
    // Latest end (pts plus duration) of any film packet written, in seconds; the mix is made to
    // reach it.
    double m_filmEnd = 0.0;
    // Latest start of any film packet written. It paces a silent film's mix and the copied
    // translation.
    double m_lastFilmTime = 0.0;
    // Reused by each block so that mixing does not allocate them anew.
    std::vector<float> m_filmPart;
    std::vector<float> m_translationPart;
};

// Checks what can be known before anything is opened: the language code, that neither source is
// the output itself, and that the output's folder exists.
void Saver::check()
{
    const auto language = languageCode(m_request.language);
    if (!language)
        throw ff::Failure("the language must be an ISO 639-2 code of three letters, such as "
                          "\"deu\" or \"rus\": " +
                          m_request.language);
    m_language = *language;
    for (const std::string *source : {&m_request.film.path, &m_request.translation.path}) {
        if (samePath(*source, m_request.output))
            throw ff::Failure(
                "the output would replace " + *source, ff::Problem::WouldReplace,
                source == &m_request.film.path ? ff::File::Film : ff::File::Translation, *source);
    }
    const std::string folder = folderOf(m_request.output);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        throw ff::Failure("the folder " + folder + " is not there", ff::Problem::NotThere,
                          ff::File::OutputFolder, folder);
}

// The film is read with generated time stamps because its packets are copied. A sound track number
// that the film lacks is an error; with 0 and no sound at all, the save goes on silent.
void Saver::openFilm()
{
    m_film = ff::openInput(m_request.film.path, ff::File::Film, true);
    m_filmStart = ff::startSeconds(*m_film);
    // The duration stays 0 when the file states none. Progress then reports 0, and the film's end
    // is left to its packets.
    if (m_film->duration != AV_NOPTS_VALUE && m_film->duration > 0)
        m_filmDuration = static_cast<double>(m_film->duration) / AV_TIME_BASE;
    m_filmSound = ff::soundStream(*m_film, m_request.film.soundTrack);
    if (m_filmSound < 0 && m_request.film.soundTrack > 0)
        throw ff::Failure("the film has no sound track " +
                              std::to_string(m_request.film.soundTrack) + ": " +
                              m_request.film.path,
                          ff::Problem::NoSound, ff::File::Film, m_request.film.path);
    // The decoder is given m_filmStart, so the film's sound is placed on the film's time line.
    if (m_filmSound >= 0)
        m_filmDecoder =
            std::make_unique<SoundDecoder>(*m_film->streams[m_filmSound], m_filmStart,
                                           ff::File::Film, m_request.film.path, kRate, 1.0);
}

// The translation is opened twice: once through TranslationReader for decoded samples, and once
// raw to see whether its packets can go into the file unchanged. The raw handle is kept only if
// canCopyTranslation agrees.
void Saver::decideTranslation()
{
    // The pace given to the reader is never below 1.
    const double pace = std::max(m_request.map.speed(), 1.0);
    const media::MediaSource &translation = m_request.translation;
    m_translation =
        std::make_unique<TranslationReader>(translation.path, translation.soundTrack, kRate, pace);

    m_translationCopy = ff::openInput(translation.path, ff::File::Translation, false);
    m_translationStart = ff::startSeconds(*m_translationCopy);
    m_translationCopyStream = ff::soundStream(*m_translationCopy, translation.soundTrack);
    if (m_translationCopyStream < 0)
        throw ff::Failure("the translation has no sound: " + translation.path, ff::Problem::NoSound,
                          ff::File::Translation, translation.path);
    const AVStream &stream = *m_translationCopy->streams[m_translationCopyStream];
    // Other streams are set aside, but av_read_frame can still return them, hence the stream check
    // when reading.
    for (unsigned i = 0; i < m_translationCopy->nb_streams; ++i) {
        if (static_cast<int>(i) != m_translationCopyStream)
            m_translationCopy->streams[i]->discard = AVDISCARD_ALL;
    }

    CopyFacts facts;
    const AVOutputFormat *matroska = av_guess_format("matroska", nullptr, nullptr);
    facts.codecFitsContainer =
        avformat_query_codec(matroska, stream.codecpar->codec_id, FF_COMPLIANCE_NORMAL) == 1;
    // Any of three signs counts as the decoder dropping start samples: the stream's initial
    // padding, skip-samples side data on the first packet, or the first packet's discard flag.
    facts.dropsStartSamples = stream.codecpar->initial_padding > 0;
    // The first packet tells what the container has the decoder drop.
    ff::Packet &first = m_nextTranslationPacket;
    while (true) {
        // Reading the first packet consumes it, so it stays held in m_nextTranslationPacket, and
        // writeCopiedTranslation writes it before reading any further.
        const int status = av_read_frame(m_translationCopy.get(), first.get());
        if (status < 0) {
            // A translation with no packet of its own stream is never copied.
            facts.codecFitsContainer = false;
            break;
        }
        if (first->stream_index != m_translationCopyStream) {
            av_packet_unref(first.get());
            continue;
        }
        m_translationPacketHeld = true;
        size_t skipSize = 0;
        // Skip-samples side data starts with a 32-bit count of start samples to skip, so 4 bytes
        // is the least that carries one.
        if (av_packet_get_side_data(first.get(), AV_PKT_DATA_SKIP_SAMPLES, &skipSize) &&
            skipSize >= 4)
            facts.dropsStartSamples = true;
        if (first->flags & AV_PKT_FLAG_DISCARD)
            facts.dropsStartSamples = true;
        const int64_t stamp = first->pts != AV_NOPTS_VALUE ? first->pts : first->dts;
        const double seconds =
            stamp != AV_NOPTS_VALUE ? static_cast<double>(stamp) * av_q2d(stream.time_base) : 0.0;
        // Example: a first packet at 2.0 s, translation start 0.5 s, offset 0.5 s and speed 1
        // gives film time 1.0 s.
        facts.firstPacketFilmTime =
            (seconds - m_translationStart - m_request.map.offsetAt(0.0)) / m_request.map.speed();
        break;
    }
    m_copyTranslation = canCopyTranslation(m_request.map, facts);
    // When not copying, the raw handle is dropped and writeCopiedTranslation returns at once.
    if (!m_copyTranslation)
        m_translationCopy.reset();
}

// Describes each film stream that the reader still delivers, with what planTracks needs to copy,
// convert or leave it out. m_output must already exist, because fitsContainer asks the Matroska
// writer.
std::vector<FilmTrack> Saver::filmTracks() const
{
    std::vector<FilmTrack> tracks;
    for (unsigned i = 0; i < m_film->nb_streams; ++i) {
        const AVStream &s = *m_film->streams[i];
        // What the reader has set aside it has taken as something else (an MP4's chapter
        // titles are the file's chapters): not a track a player offers.
        if (s.discard == AVDISCARD_ALL)
            continue;
        FilmTrack t;
        t.index = static_cast<int>(i);
        t.kind = kindOf(s);
        t.language = tag(s.metadata, "language");
        t.title = tag(s.metadata, "title");
        t.isDefault = (s.disposition & AV_DISPOSITION_DEFAULT) != 0;
        t.coverPicture = (s.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        // Attachments count as fitting without asking the writer.
        t.fitsContainer = t.kind == FilmTrack::Kind::Attachment ||
                          avformat_query_codec(m_output->oformat, s.codecpar->codec_id,
                                               FF_COMPLIANCE_NORMAL) == 1;
        t.codec = avcodec_get_name(s.codecpar->codec_id);
        t.decodable = avcodec_find_decoder(s.codecpar->codec_id) != nullptr;
        const AVCodecDescriptor *descriptor = avcodec_descriptor_get(s.codecpar->codec_id);
        t.textSubtitle = descriptor && (descriptor->props & AV_CODEC_PROP_TEXT_SUB);
        tracks.push_back(t);
    }
    return tracks;
}

// The output context is made first because filmTracks asks it which codecs Matroska takes. The
// planned tracks then become output streams, chapters and tags are copied, the file is opened, and
// the header is written, after which no stream may be added.
void Saver::openOutput()
{
    AVFormatContext *made = nullptr;
    const int status =
        avformat_alloc_output_context2(&made, nullptr, "matroska", m_temporary.c_str());
    if (status < 0 || !made)
        throw ff::Failure("cannot set up the Matroska writer",
                          status < 0 ? ff::problemOf(status, ff::File::Output)
                                     : ff::Problem::OutOfMemory,
                          ff::File::Output, m_request.output,
                          status < 0 ? ff::plainError(status) : std::string());
    m_output.reset(made);
    // Every time stamp written is placed here, none before 0 but an encoder's own dropped
    // start, which the container states; the muxer must not move the tracks to suit it.
    m_output->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;

    const std::vector<FilmTrack> tracks = filmTracks();
    m_outputOf.assign(m_film->nb_streams, -1);
    // Both tables are indexed by film stream. Streams left unplanned stay -1 and null, so run
    // passes over their packets.
    m_converters.resize(m_film->nb_streams);
    m_leftOut = tracksLeftOut(tracks);

    // Each planned track takes the next output stream index, so the plan's order is the order of
    // tracks in the file.
    for (const PlannedTrack &planned : planTracks(tracks, m_language)) {
        std::unique_ptr<TrackConverter> converter;
        if (planned.source == PlannedTrack::Source::ConvertedFromFilm) {
            // The converter is made before the stream, so a conversion that fails leaves no empty
            // stream behind.
            try {
                converter = makeConverter(*m_film->streams[planned.filmIndex], m_filmStart);
            } catch (const ff::Failure &failure) {
                // The save goes on without this track, and says so.
                m_leftOut.push_back(leftOut(tracks, planned.filmIndex,
                                            LeftOutTrack::Why::ConversionFailed, failure.what()));
                continue;
            }
        }
        AVStream *out = avformat_new_stream(m_output.get(), nullptr);
        if (!out)
            throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
        const int index = out->index;
        switch (planned.source) {
        case PlannedTrack::Source::CopiedFromFilm: {
            const AVStream &in = *m_film->streams[planned.filmIndex];
            if (const int status = avcodec_parameters_copy(out->codecpar, in.codecpar); status < 0)
                throw ff::Failure("cannot copy a track of the film",
                                  ff::problemOf(status, ff::File::Output), ff::File::Output,
                                  m_request.output, ff::plainError(status));
            // The film container's codec tag is cleared so that the Matroska muxer chooses its
            // own.
            out->codecpar->codec_tag = 0;
            // The muxer may change the stream's time base when the header is written. write
            // rescales each packet to whatever base the stream ends up with.
            out->time_base = in.time_base;
            out->disposition = in.disposition;
            av_dict_copy(&out->metadata, in.metadata, 0);
            m_outputOf[static_cast<std::size_t>(planned.filmIndex)] = index;
            break;
        }
        case PlannedTrack::Source::ConvertedFromFilm: {
            const AVStream &in = *m_film->streams[planned.filmIndex];
            converter->describe(*out);
            out->disposition = in.disposition;
            av_dict_copy(&out->metadata, in.metadata, 0);
            m_outputOf[static_cast<std::size_t>(planned.filmIndex)] = index;
            m_converters[static_cast<std::size_t>(planned.filmIndex)] = std::move(converter);
            break;
        }
        case PlannedTrack::Source::Mix:
            m_mixStream = index;
            // The encoder describes the stream at once, before the header is written.
            m_mixEncoder = std::make_unique<BackgroundEncoder>(m_request.codec, *m_output, *out);
            m_heardStart = m_mixEncoder->timing().heardStart;
            break;
        case PlannedTrack::Source::Translation:
            m_translationStream = index;
            // A copied translation takes the source's codec parameters. Otherwise it is re-encoded
            // with the mix's codec.
            if (m_copyTranslation) {
                const AVStream &in = *m_translationCopy->streams[m_translationCopyStream];
                if (const int status = avcodec_parameters_copy(out->codecpar, in.codecpar);
                    status < 0)
                    throw ff::Failure("cannot copy the translation",
                                      ff::problemOf(status, ff::File::Output), ff::File::Output,
                                      m_request.output, ff::plainError(status));
                out->codecpar->codec_tag = 0;
                out->time_base = in.time_base;
            } else {
                m_translationEncoder =
                    std::make_unique<BackgroundEncoder>(m_request.codec, *m_output, *out);
            }
            break;
        }
        if (!planned.title.empty())
            av_dict_set(&out->metadata, "title", planned.title.c_str(), 0);
        av_dict_set(&out->metadata, "language",
                    planned.language.empty() ? "und" : planned.language.c_str(), 0);
        // The plan alone decides the default flag, overriding any flag copied from the film.
        if (planned.isDefault)
            out->disposition |= AV_DISPOSITION_DEFAULT;
        else
            out->disposition &= ~AV_DISPOSITION_DEFAULT;
    }
    // Tracks whose conversion failed were appended after the others; sorting puts the list back in
    // film order.
    std::sort(m_leftOut.begin(), m_leftOut.end(), [](const LeftOutTrack &a, const LeftOutTrack &b) {
        return a.filmIndex < b.filmIndex;
    });

    // Chapters and file tags must be in place before avformat_write_header, which writes them.
    copyChapters();
    // The file is opened at the temporary path, and an error here is blamed on the output folder.
    if (const int status = avio_open(&m_output->pb, m_temporary.c_str(), AVIO_FLAG_WRITE);
        status < 0)
        throw ff::failed("cannot write in the folder " + folderOf(m_request.output), status,
                         ff::File::OutputFolder, folderOf(m_request.output));
    if (const int status = avformat_write_header(m_output.get(), nullptr); status < 0)
        throw ff::failed("cannot write " + m_request.output, status, ff::File::Output,
                         m_request.output);
}

// The film's chapters, on the saved file's time line, and its own tags (a title): a save
// that lost them would leave a film the viewer can no longer find a scene in.
void Saver::copyChapters()
{
    // File tags are copied before the early return, so a film without chapters still keeps its
    // title.
    av_dict_copy(&m_output->metadata, m_film->metadata, 0);
    if (m_film->nb_chapters == 0)
        return;
    // The array is attached to the output before any chapter is made, and nb_chapters grows only
    // as each one is stored. The output context therefore frees exactly what was stored if a later
    // allocation fails.
    auto **chapters =
        static_cast<AVChapter **>(av_calloc(m_film->nb_chapters, sizeof(AVChapter *)));
    if (!chapters)
        throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
    m_output->chapters = chapters;
    for (unsigned i = 0; i < m_film->nb_chapters; ++i) {
        const AVChapter &in = *m_film->chapters[i];
        auto *out = static_cast<AVChapter *>(av_mallocz(sizeof(AVChapter)));
        if (!out)
            throw ff::Failure("out of memory", ff::Problem::OutOfMemory);
        m_output->chapters[m_output->nb_chapters++] = out;
        // Chapters move back by the film's start, rounded in the chapter's time base and clamped
        // at 0. Example: a start of 10 s in a 1/1000 base gives 10000, so a chapter at 5000–15000
        // becomes 0–5000.
        const auto start = static_cast<int64_t>(std::llround(m_filmStart / av_q2d(in.time_base)));
        out->id = in.id;
        out->time_base = in.time_base;
        out->start = std::max<int64_t>(0, in.start - start);
        // A chapter's end is never before its start.
        out->end = std::max(out->start, in.end - start);
        av_dict_copy(&out->metadata, in.metadata, 0);
    }
}

// Every packet bound for the file passes here. It is moved from its source time base to the output
// stream's, and pos is cleared since that byte offset belongs to the input.
void Saver::write(AVPacket &packet, int outputIndex, AVRational from)
{
    packet.stream_index = outputIndex;
    av_packet_rescale_ts(&packet, from, m_output->streams[outputIndex]->time_base);
    packet.pos = -1;
    if (const int status = av_interleaved_write_frame(m_output.get(), &packet); status < 0)
        throw ff::failed("cannot write " + m_request.output, status, ff::File::Output,
                         m_request.output);
}

// A packet without pts takes its dts; one with neither is dropped, as it cannot be placed.
void Saver::copyFilmPacket(AVPacket &packet)
{
    const AVStream &in = *m_film->streams[packet.stream_index];
    if (packet.pts == AV_NOPTS_VALUE)
        packet.pts = packet.dts;
    if (packet.pts == AV_NOPTS_VALUE)
        return;
    // The film's first time stamp becomes 0 in the output, as for chapters. Example: m_filmStart
    // 1.4 s in a 1/1000 base takes 1400 off pts and dts.
    const auto start = static_cast<int64_t>(std::llround(m_filmStart / av_q2d(in.time_base)));
    packet.pts -= start;
    if (packet.dts != AV_NOPTS_VALUE)
        packet.dts -= start;
    writeFilmPacket(packet, m_outputOf[static_cast<std::size_t>(packet.stream_index)],
                    in.time_base);
}

// A packet of the film's, copied or converted, its time stamps on the saved file's time line.
void Saver::writeFilmPacket(AVPacket &packet, int outputIndex, AVRational from)
{
    // A negative duration counts as 0. The end is measured before write rescales the packet.
    const double end =
        static_cast<double>(packet.pts + std::max<int64_t>(packet.duration, 0)) * av_q2d(from);
    m_filmEnd = std::max(m_filmEnd, end);
    m_lastFilmTime = std::max(m_lastFilmTime, static_cast<double>(packet.pts) * av_q2d(from));
    write(packet, outputIndex, from);
}

// Writes translation packets in order up to the given film time, and keeps the first one beyond it
// for the next call. Once end of file is seen it never reads again.
void Saver::writeCopiedTranslation(double untilFilmSeconds)
{
    if (!m_copyTranslation || m_translationCopyEnded)
        return;
    const AVStream &in = *m_translationCopy->streams[m_translationCopyStream];
    // Packets are placed by the map's offset at 0 alone, with no speed applied.
    const double offset = m_request.map.offsetAt(0.0);
    while (true) {
        if (!m_translationPacketHeld) {
            const int status =
                av_read_frame(m_translationCopy.get(), m_nextTranslationPacket.get());
            if (status == AVERROR_EOF) {
                m_translationCopyEnded = true;
                return;
            }
            if (status < 0)
                throw ff::failed("cannot read the translation " + m_request.translation.path,
                                 status, ff::File::Translation, m_request.translation.path);
            if (m_nextTranslationPacket->stream_index != m_translationCopyStream) {
                av_packet_unref(m_nextTranslationPacket.get());
                continue;
            }
            m_translationPacketHeld = true;
        }
        AVPacket &packet = *m_nextTranslationPacket;
        if (packet.pts == AV_NOPTS_VALUE)
            packet.pts = packet.dts;
        const double seconds = static_cast<double>(packet.pts) * av_q2d(in.time_base);
        const double film = seconds - m_translationStart - offset;
        // A packet past the limit stays held, and the next call starts with it.
        if (film > untilFilmSeconds)
            return;
        m_translationPacketHeld = false;
        // Placed in the output's own time base, rounded once.
        const AVRational to = m_output->streams[m_translationStream]->time_base;
        // Time stamps are rebuilt from film seconds rather than rescaled, so the start and offset
        // are rounded only once, into the output's base. dts is set equal to pts.
        const int64_t duration = av_rescale_q(packet.duration, in.time_base, to);
        packet.pts = static_cast<int64_t>(std::llround(film / av_q2d(to)));
        packet.dts = packet.pts;
        packet.duration = duration;
        packet.stream_index = m_translationStream;
        packet.pos = -1;
        const int status = av_interleaved_write_frame(m_output.get(), &packet);
        // The packet is unreferenced whatever the write's status, leaving it empty for the next
        // read.
        av_packet_unref(&packet);
        if (status < 0)
            throw ff::failed("cannot write " + m_request.output, status, ff::File::Output,
                             m_request.output);
    }
}

// Makes count frames of mix from mix frame first. The film's sound at its volume and the
// translation, placed by the map in runs, are summed and limited for the mix encoder. The
// translation alone goes to its own encoder when there is one.
void Saver::mixBlock(int64_t first, int64_t count)
{
    const auto samples = static_cast<std::size_t>(count * kChannels);
    // Both parts start as silence, so frames no run covers, and a silent film, contribute zero.
    m_filmPart.assign(samples, 0.0f);
    m_translationPart.assign(samples, 0.0f);
    // Film seconds of the block's first frame: first / kRate after the moment the mix is first
    // heard.
    const double start = m_heardStart + static_cast<double>(first) / kRate;
    if (m_filmDecoder) {
        m_filmDecoder->timeline().readInto(start, 1.0 / kRate, count,
                                           static_cast<float>(mixGain(m_request.filmVolume)),
                                           m_filmPart.data(), kChannels);
        // Film sound before this block is no longer needed, so it is released to bound memory.
        m_filmDecoder->timeline().dropBefore(start);
    }
    double earliest = std::numeric_limits<double>::infinity();
    // Each run covers frames begin..end of the block and reads the translation from
    // translationStart, step seconds per frame. Its last frame reads at translationStart + (length
    // − 1) × step.
    for (const SourceRun &run : placeRuns(m_request.map, m_heardStart, kRate, first, count)) {
        const int64_t length = run.end - run.begin;
        const double last = run.translationStart + static_cast<double>(length - 1) * run.step;
        // readyFor makes the translation available up to the last moment this run reads.
        const SoundTimeline &translation = m_translation->readyFor(last);
        translation.readInto(run.translationStart, run.step, length, 1.0f,
                             m_translationPart.data() + (run.begin - first) * kChannels, kChannels);
        earliest = std::min(earliest, last);
    }
    // Translation before the smallest of the runs' last moments is released; a block with no run
    // releases nothing.
    if (std::isfinite(earliest))
        m_translation->dropBefore(earliest);

    std::vector<float> mix(samples);
    const auto volume = static_cast<float>(mixGain(m_request.translationVolume));
    for (std::size_t i = 0; i < samples; ++i)
        mix[i] = m_filmPart[i] + volume * m_translationPart[i];
    // The limiter may hold samples back and return fewer or none; what it holds comes out of
    // finish at the end.
    const std::vector<float> limited = m_limiter.push(std::move(mix));
    if (!limited.empty())
        m_mixEncoder->push(limited.data(), static_cast<int64_t>(limited.size() / kChannels));
    // The translation track gets the translation unscaled and unlimited, frame for frame with the
    // block.
    if (m_translationEncoder)
        m_translationEncoder->push(m_translationPart.data(), count);
    // Packets are written as soon as the encoders hand them over, keeping the file interleaved.
    writeEncoded();
}

void Saver::writeEncoded()
{
    // Encoder packets are stamped in samples, so their time base is 1/kRate.
    m_mixEncoder->takePackets([this](AVPacket &p) { write(p, m_mixStream, AVRational{1, kRate}); });
    if (m_translationEncoder)
        m_translationEncoder->takePackets([this](AVPacket &p) {
            write(p, m_translationStream, AVRational{1, kRate});
        });
}

// Makes whole blocks while a block's end lies at or before untilFilmSeconds; a partial block waits
// for a later call. Example: with m_heardStart 0 and m_mixed 0, the first block is made once
// untilFilmSeconds reaches 1024 / kRate.
void Saver::produceMix(double untilFilmSeconds)
{
    while (true) {
        const double blockEnd = m_heardStart + static_cast<double>(m_mixed + kBlock) / kRate;
        if (blockEnd > untilFilmSeconds)
            return;
        mixBlock(m_mixed, kBlock);
        m_mixed += kBlock;
    }
}

bool Saver::reportProgress(double filmSeconds)
{
    // Without a callback the save is never cancelled.
    if (!m_progress)
        return true;
    // The fraction of the film's duration clamped to 0..1, or 0 when the duration is unknown. A
    // false return from the callback cancels the save.
    const double done =
        m_filmDuration > 0.0 ? std::clamp(filmSeconds / m_filmDuration, 0.0, 1.0) : 0.0;
    return m_progress(done);
}

// The order matters: the translation decision must come before openOutput, which builds a copied
// or an encoded translation track from it.
SaveResult Saver::run()
{
    check();
    openFilm();
    decideTranslation();
    openOutput();

    SaveResult result;
    result.translationCopied = m_copyTranslation;
    ff::Packet packet = ff::newPacket();
    int sinceProgress = 0;
    while (true) {
        const int status = av_read_frame(m_film.get(), packet.get());
        if (status == AVERROR_EOF)
            break;
        if (status < 0)
            throw ff::failed("cannot read the film " + m_request.film.path, status, ff::File::Film,
                             m_request.film.path);
        const int index = packet->stream_index;
        // A film sound stream can be both decoded for the mix and written to the file.
        if (index == m_filmSound)
            m_filmDecoder->decode(*packet);
        if (index >= 0 && static_cast<std::size_t>(index) < m_outputOf.size() &&
            m_outputOf[static_cast<std::size_t>(index)] >= 0) {
            if (TrackConverter *converter = m_converters[static_cast<std::size_t>(index)].get())
                converter->convert(*packet, convertedSink(index));
            else
                copyFilmPacket(*packet);
        }
        av_packet_unref(packet.get());

        // A silent film's mix is made kSilentFilmLag behind the latest film packet start.
        const double ready =
            m_filmDecoder ? m_filmDecoder->timeline().end() - m_filmDecoder->timeline().reach()
                          : m_lastFilmTime - kSilentFilmLag;
        produceMix(ready);
        // The copied translation is written up to the latest film packet start, interleaving it
        // with the film.
        writeCopiedTranslation(m_lastFilmTime);
        if (++sinceProgress >= kProgressEveryPackets) {
            sinceProgress = 0;
            // A cancel returns before the trailer is written; the result is not done, so
            // saveTogether discards the temporary file.
            if (!reportProgress(m_lastFilmTime)) {
                result.status = SaveResult::Status::Cancelled;
                return result;
            }
        }
    }
    // The decoder's and converters' last output is flushed before the mix's final length is known,
    // since it may extend m_filmEnd.
    if (m_filmDecoder)
        m_filmDecoder->flush();
    for (std::size_t index = 0; index < m_converters.size(); ++index) {
        if (m_converters[index])
            m_converters[index]->finish(convertedSink(static_cast<int>(index)));
    }
    // If no packet gave an end, the stated duration is used.
    if (m_filmEnd <= 0.0)
        m_filmEnd = m_filmDuration;
    // The last block reaches to the film's end.
    const auto total = static_cast<int64_t>(std::ceil((m_filmEnd - m_heardStart) * kRate));
    produceMix(m_heardStart + static_cast<double>(total / kBlock * kBlock) / kRate);
    if (total > m_mixed) {
        mixBlock(m_mixed, total - m_mixed);
        m_mixed = total;
    }
    // The limiter's held samples go to the encoder before the encoder is finished.
    const std::vector<float> last = m_limiter.finish();
    if (!last.empty())
        m_mixEncoder->push(last.data(), static_cast<int64_t>(last.size() / kChannels));
    m_mixEncoder->finish();
    if (m_translationEncoder)
        m_translationEncoder->finish();
    writeEncoded();
    // The last translation packets are written up to the film's end; any later ones are left out.
    writeCopiedTranslation(m_filmEnd);

    if (const int status = av_write_trailer(m_output.get()); status < 0)
        throw ff::failed("cannot write " + m_request.output, status, ff::File::Output,
                         m_request.output);
    // pb->error is read before avio_closep frees pb. Either an earlier write error or a failed
    // close fails the save.
    const int pending = m_output->pb->error;
    const int closed = avio_closep(&m_output->pb);
    if (pending < 0 || closed < 0)
        throw ff::failed("cannot write " + m_request.output, pending < 0 ? pending : closed,
                         ff::File::Output, m_request.output);
    // A cancel at this point still leaves the finished file at the temporary path, where
    // saveTogether discards it.
    if (!reportProgress(m_filmDuration)) {
        result.status = SaveResult::Status::Cancelled;
        return result;
    }
    // The error_code's value is turned into an AVERROR code so that problemOf sorts it like
    // FFmpeg's own errors.
    if (std::error_code error; !moveIntoPlace(m_temporary, m_request.output, error)) {
        const ff::Problem problem = ff::problemOf(AVERROR(error.value()), ff::File::Output);
        throw ff::Failure("cannot give the saved file its name " + m_request.output + ": " +
                              error.message(),
                          problem, ff::File::Output, m_request.output,
                          problem == ff::Problem::Other ? error.message() : std::string());
    }
    result.status = SaveResult::Status::Done;
    result.seconds = m_filmEnd;
    result.leftOut = m_leftOut;
    return result;
}

} // namespace

// Runs one save and turns its Failure or bad_alloc into a result; other exceptions pass through.
// The Saver is destroyed on leaving the try block, even by an exception, so its output is closed
// before discard runs for any result not done.
SaveResult saveTogether(const SaveRequest &request, const SaveProgress &progress)
{
    const std::string temporary = temporaryPathFor(request.output);
    SaveResult result;
    try {
        auto saver = std::make_unique<Saver>(request, progress);
        result = saver->run();
    } catch (const ff::Failure &failure) {
        result.status = SaveResult::Status::Error;
        result.error = failure.what();
        result.problem = failure.problem;
        result.file = failure.file;
        result.path = failure.path;
        result.reason = failure.reason;
    } catch (const std::bad_alloc &) {
        result.status = SaveResult::Status::Error;
        result.error = "out of memory";
        result.problem = SaveResult::Problem::OutOfMemory;
    }
    if (!result.done())
        discard(temporary);
    return result;
}

} // namespace save
