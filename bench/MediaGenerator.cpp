// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/MediaGenerator.h"

#include "bench/SignalLayout.h"
#include "bench/TestSignalSynthesizer.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

// Streams synthesized sound into an ffmpeg command line that reads raw float PCM on stdin.
bool encode(const std::string &command, TestSignalSynthesizer &synth, long totalSamples)
{
    // The synthesized floats are written into ffmpeg's stdin.
    FILE *pipe = popen(command.c_str(), "w");
    if (!pipe)
        return false;
    // Samples go out a second at a time.
    const int block = SignalLayout::sampleRate;
    for (long done = 0; done < totalSamples; done += block) {
        // The last block is what remains: 2.5 s of samples go out as 1 s, 1 s and 0.5 s.
        const auto count = static_cast<int>(std::min<long>(block, totalSamples - done));
        const auto samples = synth.next(count);
        // A short write stops feeding; success then rests on ffmpeg's exit status.
        if (fwrite(samples.data(), sizeof(float), samples.size(), pipe) != samples.size())
            break;
    }
    // Success only when ffmpeg exits with status zero.
    return pclose(pipe) == 0;
}

std::string rawInput()
{
    // Raw 32-bit little-endian float, mono, at the synthesizer's rate, read from stdin.
    return "-f f32le -ar " + std::to_string(SignalLayout::sampleRate) + " -ac 1 -i pipe:0";
}

} // namespace

MediaGenerator::MediaGenerator(std::string cacheDir, int filmSeconds)
    : cacheDir_(std::move(cacheDir)), filmSeconds_(filmSeconds)
{
    // Throws std::filesystem::filesystem_error when the directory cannot be made.
    std::filesystem::create_directories(cacheDir_);
}

std::string MediaGenerator::path(const std::string &file) const
{
    return cacheDir_ + "/" + file;
}

bool MediaGenerator::makeFilm(const std::string &file, const std::string &videoArgs,
                              const std::string &audioArgs)
{
    const std::string target = path(file);
    // A file already in the cache is reused as it stands, with no check of its contents.
    if (std::filesystem::exists(target))
        return true;
    std::cerr << "  making " << file << "\n";
    // Encoding goes to a "partial-" name and is renamed only after ffmpeg succeeds, so an
    // interrupted run leaves nothing under the target name for the check above to accept.
    const std::string partial = path("partial-" + file);
    const std::string size = "320x240";
    // Input 0 is a generated test picture (25 frames per second for .mpg, 10 otherwise), input 1
    // the raw sound from stdin; -shortest ends the file with the shorter stream.
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + size +
                                ":rate=" + (file.ends_with(".mpg") ? "25" : "10") +
                                ":duration=" + std::to_string(filmSeconds_) + " " + rawInput() +
                                " -map 0:v -map 1:a " + videoArgs + " " + audioArgs +
                                " -shortest '" + partial + "'";
    // The film's sound uses the film band; the translation below uses its own band, so bursts from
    // each can be told apart in a mix.
    TestSignalSynthesizer synth({SignalLayout::filmBand, false, false});
    if (!encode(command, synth, static_cast<long>(filmSeconds_) * SignalLayout::sampleRate))
        return false;
    std::filesystem::rename(partial, target);
    return true;
}

bool MediaGenerator::makeTranslation(const std::string &file, const std::string &audioArgs,
                                     int seconds, bool noiseStretches)
{
    const std::string target = path(file);
    if (std::filesystem::exists(target))
        return true;
    std::cerr << "  making " << file << "\n";
    const std::string partial = path("partial-" + file);
    const std::string command =
        "ffmpeg -v error -y " + rawInput() + " " + audioArgs + " '" + partial + "'";
    // The second flag is true only for translations, and the third is passed in as noiseStretches.
    TestSignalSynthesizer synth({SignalLayout::translationBand, true, noiseStretches});
    if (!encode(command, synth, static_cast<long>(seconds) * SignalLayout::sampleRate))
        return false;
    std::filesystem::rename(partial, target);
    return true;
}

// Formats that fail to encode are left out of the list, so fewer than three may come back.
std::vector<MediaGenerator::Media> MediaGenerator::films()
{
    // The film's length is part of the name, so caches made with other lengths do not collide.
    const std::string stem = "film-" + std::to_string(filmSeconds_) + "s";
    std::vector<Media> out;
    if (makeFilm(stem + ".mpg", "-c:v mpeg2video -q:v 6", "-c:a mp2 -b:a 192k -f mpeg"))
        out.push_back({"mpg MPEG-2+MP2", path(stem + ".mpg")});
    if (makeFilm(stem + ".avi", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p",
                 "-c:a libmp3lame -b:a 128k"))
        out.push_back({"avi H.264+MP3", path(stem + ".avi")});
    if (makeFilm(stem + ".mkv", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p",
                 "-c:a aac -b:a 128k"))
        out.push_back({"mkv H.264+AAC", path(stem + ".mkv")});
    return out;
}

std::vector<MediaGenerator::Media> MediaGenerator::translations()
{
    const int seconds = translationSeconds();
    const std::string stem = "translation-" + std::to_string(seconds) + "s";
    std::vector<Media> out;
    if (makeTranslation(stem + ".wav", "-c:a pcm_s16le", seconds, false))
        out.push_back({"wav", path(stem + ".wav")});
    if (makeTranslation(stem + "-cbr.mp3", "-c:a libmp3lame -b:a 128k", seconds, false))
        out.push_back({"mp3 CBR", path(stem + "-cbr.mp3")});
    if (makeTranslation(stem + "-vbr.mp3", "-c:a libmp3lame -q:a 4", seconds, false))
        out.push_back({"mp3 VBR", path(stem + "-vbr.mp3")});
    if (makeTranslation(stem + ".mp2", "-c:a mp2 -b:a 192k", seconds, false))
        out.push_back({"mp2", path(stem + ".mp2")});
    return out;
}

MediaGenerator::Media MediaGenerator::longTranslation()
{
    const std::string file = "translation-2h-vbr.mp3";
    // The only file made with noiseStretches on; on failure an empty Media is returned.
    if (!makeTranslation(file, "-c:a libmp3lame -q:a 2", longTranslationSeconds, true))
        return {};
    return {"mp3 VBR 2 h", path(file)};
}
