// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/FfmpegHandles.h"

#include <cerrno>

namespace save::ff {

// Gives a few file-system codes fixed English wording; every other code, ENOMEM included, falls
// through to FFmpeg's own text from av_strerror.
std::string plainError(int code)
{
    switch (code) {
    case AVERROR(ENOSPC):
        return "the disk is full";
    case AVERROR(EDQUOT):
        return "the disk quota is used up";
    case AVERROR(EACCES):
    case AVERROR(EPERM):
        return "permission denied";
    case AVERROR(EROFS):
        return "the disk is read-only";
    case AVERROR(ENOENT):
        return "the file or folder is not there";
    case AVERROR(EIO):
        return "the disk could not be read or written (input/output error)";
    default:
        break;
    }
    // The buffer is zeroed and sized by FFmpeg's own limit, so the text stays terminated even if
    // av_strerror writes nothing into it.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Takes the same codes as plainError, plus ENOMEM, to Problem kinds; anything else is Other.
Problem problemOf(int code, File file)
{
    switch (code) {
    case AVERROR(ENOSPC):
        return Problem::DiskFull;
    case AVERROR(EDQUOT):
        return Problem::QuotaUsedUp;
    case AVERROR(EACCES):
    case AVERROR(EPERM):
        return Problem::PermissionDenied;
    case AVERROR(EROFS):
        return Problem::ReadOnlyDisk;
    case AVERROR(ENOENT):
        return Problem::NotThere;
    case AVERROR(EIO):
        return Problem::InputOutput;
    case AVERROR(ENOMEM):
        return Problem::OutOfMemory;
    case AVERROR_INVALIDDATA:
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR_DECODER_NOT_FOUND:
        // Said of what is written, these are FFmpeg's own business.
        return file == File::Film || file == File::Translation ? Problem::CannotDecode
                                                               : Problem::Other;
    default:
        return Problem::Other;
    }
}

// The reason is filled in only for Problem::Other, so a window that words the known kinds in its
// own language gets FFmpeg's text just when it has no wording of its own.
Failure failed(const std::string &doing, int code, File file, const std::string &path)
{
    const Problem problem = problemOf(code, file);
    return Failure(doing + ": " + plainError(code), problem, file, path,
                   problem == Problem::Other ? plainError(code) : std::string());
}

// Any File other than Film, Output and None included, reads as "the translation".
std::string nameOf(File file)
{
    return file == File::Film ? "the film" : "the translation";
}

// Allocating the context first lets AVFMT_FLAG_GENPTS be set before the file is opened. A file
// that has vanished (ENOENT) gets its own message; any other failure goes through failed.
Input openInput(const std::string &path, File file, bool generateTimestamps)
{
    const std::string what = nameOf(file);
    AVFormatContext *opened = avformat_alloc_context();
    if (!opened)
        throw Failure("out of memory", Problem::OutOfMemory);
    if (generateTimestamps)
        opened->flags |= AVFMT_FLAG_GENPTS;
    if (const int status = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
        status < 0) {
        if (status == AVERROR(ENOENT))
            throw Failure(what + " is not there any more: " + path, Problem::NotThere, file, path);
        throw failed("cannot read " + what + " " + path, status, file, path);
    }
    // From here Input owns the context, so a failed stream probe closes it while the exception
    // unwinds.
    Input input(opened);
    if (const int status = avformat_find_stream_info(input.get(), nullptr); status < 0)
        throw failed("cannot read " + what + " " + path, status, file, path);
    return input;
}

// start_time is in AV_TIME_BASE units; a file that states none starts at 0.
double startSeconds(const AVFormatContext &file)
{
    return file.start_time != AV_NOPTS_VALUE ? static_cast<double>(file.start_time) / AV_TIME_BASE
                                             : 0.0;
}

// Only audio streams are counted. Example: for streams video, audio, audio, soundTrack 2 gives
// index 2. With soundTrack 0 and no default flag it gives 1, the first audio stream.
int soundStream(const AVFormatContext &input, int soundTrack)
{
    int counted = 0;
    int first = -1;
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        const AVStream &stream = *input.streams[i];
        if (stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        ++counted;
        // A track number asked for never falls back: past the last sound track the result is -1.
        if (soundTrack > 0) {
            if (counted == soundTrack)
                return static_cast<int>(i);
            continue;
        }
        // With soundTrack 0, the first audio stream flagged default wins even when an unflagged
        // one came before it, which is only kept in reserve.
        if (stream.disposition & AV_DISPOSITION_DEFAULT)
            return static_cast<int>(i);
        if (first < 0)
            first = static_cast<int>(i);
    }
    return soundTrack > 0 ? -1 : first;
}

} // namespace save::ff
