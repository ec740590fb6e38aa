// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/FfmpegHandles.h"

#include <cerrno>

namespace save::ff {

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
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

Input openInput(const std::string &path, const std::string &what, bool generateTimestamps)
{
    AVFormatContext *opened = avformat_alloc_context();
    if (!opened)
        throw Failure("out of memory");
    if (generateTimestamps)
        opened->flags |= AVFMT_FLAG_GENPTS;
    if (const int status = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);
        status < 0) {
        if (status == AVERROR(ENOENT))
            throw Failure(what + " is not there any more: " + path);
        throw Failure("cannot read " + what + " " + path + ": " + plainError(status));
    }
    Input input(opened);
    if (const int status = avformat_find_stream_info(input.get(), nullptr); status < 0)
        throw Failure("cannot read " + what + " " + path + ": " + plainError(status));
    return input;
}

double startSeconds(const AVFormatContext &file)
{
    return file.start_time != AV_NOPTS_VALUE ? static_cast<double>(file.start_time) / AV_TIME_BASE
                                             : 0.0;
}

} // namespace save::ff
