// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/TranslationReader.h"

namespace save {

// The settings are kept so that open() can build the input and the decoder again when readyFor()
// starts over.
TranslationReader::TranslationReader(const std::string &path, int soundTrack, int outputRate,
                                     double pace)
    : m_path(path), m_soundTrack(soundTrack), m_outputRate(outputRate), m_pace(pace)
{
    open();
}

void TranslationReader::open()
{
    m_input = ff::openInput(m_path, ff::File::Translation, false);
    // A negative stream index means no sound track was found; with a track number above 0 the
    // message names that track.
    m_stream = ff::soundStream(*m_input, m_soundTrack);
    if (m_stream < 0)
        throw ff::Failure(m_soundTrack > 0 ? "the translation has no sound track " +
                                                 std::to_string(m_soundTrack) + ": " + m_path
                                           : "the translation has no sound: " + m_path,
                          ff::Problem::NoSound, ff::File::Translation, m_path);
    // Every other stream is set to AVDISCARD_ALL, so the demuxer can drop its packets instead of
    // handing them to the read loop.
    for (unsigned i = 0; i < m_input->nb_streams; ++i) {
        if (static_cast<int>(i) != m_stream)
            m_input->streams[i]->discard = AVDISCARD_ALL;
    }
    // Each open() makes a new decoder whose timeline starts empty, on a clock that begins at the
    // input's start seconds.
    m_decoder =
        std::make_unique<SoundDecoder>(*m_input->streams[m_stream], ff::startSeconds(*m_input),
                                       ff::File::Translation, m_path, m_outputRate, m_pace);
}

// The returned reference belongs to the current decoder, so a later call that reopens the input
// replaces it.
const SoundTimeline &TranslationReader::readyFor(double seconds)
{
    // Asked for what has been let go: only a map whose stretches step back does that.
    if (m_decoder->timeline().letGo(seconds))
        open();
    while (!m_decoder->finished() && !m_decoder->timeline().covers(seconds)) {
        const int status = av_read_frame(m_input.get(), m_packet.get());
        // At the end of input, flush() passes on what the decoder still holds; the timeline may
        // then stop short of `seconds`.
        if (status == AVERROR_EOF) {
            m_decoder->flush();
            break;
        }
        if (status < 0)
            throw ff::failed("cannot read the translation " + m_path, status, ff::File::Translation,
                             m_path);
        if (m_packet->stream_index == m_stream)
            m_decoder->decode(*m_packet);
        // The packet is released after every read, kept or not, so the same packet can be filled
        // again.
        av_packet_unref(m_packet.get());
    }
    return m_decoder->timeline();
}

} // namespace save
