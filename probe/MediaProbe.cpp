// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe/MediaProbe.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>

namespace probe {

// The first moving video stream decides at once. Still pictures are passed over, so a song with
// cover art is Sound, and an empty list, as readStreams gives on failure, is Unplayable.
FileKind decideKind(const std::vector<StreamFacts> &streams)
{
    bool sound = false;
    for (const StreamFacts &stream : streams) {
        if (stream.type == StreamFacts::Type::Video && !stream.stillPicture)
            return FileKind::Film;
        if (stream.type == StreamFacts::Type::Audio)
            sound = true;
    }
    return sound ? FileKind::Sound : FileKind::Unplayable;
}

namespace {
struct FormatCloser {
    // Closes the input on every return once the unique_ptr holds it.
    void operator()(AVFormatContext *format) const { avformat_close_input(&format); }
};
} // namespace

std::vector<StreamFacts> readStreams(const std::string &path)
{
    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0)
        return {};
    const std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    // Some containers (MPEG program streams, raw streams) name their streams only once
    // their first packets are read.
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};

    std::vector<StreamFacts> streams;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        StreamFacts facts;
        // Streams other than video and audio stay Other but are still kept, so the list has one
        // entry per stream.
        switch (stream->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            facts.type = StreamFacts::Type::Video;
            // Any one of the three dispositions marks a picture that does not move, such as
            // embedded cover art.
            facts.stillPicture =
                (stream->disposition & (AV_DISPOSITION_ATTACHED_PIC | AV_DISPOSITION_STILL_IMAGE |
                                        AV_DISPOSITION_TIMED_THUMBNAILS)) != 0;
            break;
        case AVMEDIA_TYPE_AUDIO:
            facts.type = StreamFacts::Type::Audio;
            break;
        default:
            break;
        }
        streams.push_back(facts);
    }
    return streams;
}

FileKind probeFile(const std::string &path)
{
    return decideKind(readStreams(path));
}

} // namespace probe
