// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe/FileTracks.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace probe {
namespace {

struct FormatCloser {
    // avformat_close_input needs the pointer's address, so the deleter takes it by value and
    // passes its own copy.
    void operator()(AVFormatContext *format) const { avformat_close_input(&format); }
};

std::string tag(const AVDictionary *metadata, const char *key)
{
    const AVDictionaryEntry *entry = av_dict_get(metadata, key, nullptr, 0);
    // An absent tag gives an empty string, so callers need not check.
    return entry ? entry->value : "";
}

std::string channelsOf(const AVCodecParameters &codec)
{
    // The result is empty when FFmpeg knows no channels or cannot describe the layout. Otherwise
    // it is FFmpeg's layout name, cut to the 64-byte buffer.
    if (codec.ch_layout.nb_channels <= 0)
        return {};
    char text[64] = {};
    if (av_channel_layout_describe(&codec.ch_layout, text, sizeof text) < 0)
        return {};
    return text;
}

} // namespace

FileTracks readTracks(const std::string &path)
{
    FileTracks tracks;
    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0)
        return tracks;
    const std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    // The result stays not opened when the streams cannot be read out.
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return tracks;
    tracks.opened = true;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream &stream = *format->streams[i];
        const AVMediaType type = stream.codecpar->codec_type;
        if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        std::vector<media::TrackFacts> &list =
            type == AVMEDIA_TYPE_AUDIO ? tracks.sound : tracks.subtitles;
        media::TrackFacts facts;
        // Numbers run per kind: in a file with video, audio, subtitle and audio streams, the audio
        // tracks get 1 and 2 and the subtitle 1, as mpv counts them.
        facts.number = static_cast<int>(list.size()) + 1;
        facts.language = tag(stream.metadata, "language");
        facts.title = tag(stream.metadata, "title");
        facts.codec = avcodec_get_name(stream.codecpar->codec_id);
        if (type == AVMEDIA_TYPE_AUDIO)
            facts.channels = channelsOf(*stream.codecpar);
        facts.isDefault = (stream.disposition & AV_DISPOSITION_DEFAULT) != 0;
        list.push_back(facts);
    }
    return tracks;
}

} // namespace probe
