// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/FileCalibration.h"

#include "bench/BurstDetector.h"
#include "bench/SignalLayout.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <vector>

namespace {

// Runs the command through the shell and returns everything it writes to standard output, read in
// pieces of at most 255 characters each. The result is empty when the pipe cannot be opened, and
// also when the command prints nothing.
std::string commandOutput(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    pclose(pipe);
    return out;
}

// Players count positions from the file's start time, which containers such as MPEG-PS do
// not put at zero.
double containerStartTime(const std::string &path)
{
    // Asks ffprobe for the container's start_time alone, printed as the bare value without its
    // key. When the text does not parse as a number, std::stod throws and the start is taken as 0.
    const auto text = commandOutput("ffprobe -v error -show_entries format=start_time -of "
                                    "default=nw=1:nk=1 '" +
                                    path + "'");
    try {
        return std::stod(text);
    } catch (...) {
        return 0.0;
    }
}

} // namespace

FileCalibration FileCalibration::of(const std::string &mediaPath, bool isTranslation)
{
    FileCalibration calibration;
    // The kept result sits beside the media as "<path>.bursts", one "second time" pair per line.
    // It is used only when it is not older than the media. If reading it yields no pairs, the file
    // is decoded again.
    const std::string keptPath = mediaPath + ".bursts";
    if (std::filesystem::exists(keptPath) &&
        std::filesystem::last_write_time(keptPath) >= std::filesystem::last_write_time(mediaPath)) {
        std::ifstream in(keptPath);
        long second;
        double time;
        while (in >> second >> time)
            calibration.burstTimes_[second] = time;
        if (!calibration.empty())
            return calibration;
    }

    // Subtracted from every detected time below, so that burst times count from the file's start
    // the way players report positions.
    const double start = containerStartTime(mediaPath);
    // Keeping the input timestamps and padding from zero puts sample n at timestamp n / rate.
    const std::string command =
        "ffmpeg -v error -copyts -i '" + mediaPath +
        "' -map 0:a:0 -af aresample=async=1:first_pts=0 -f f32le -ac 1 -ar " +
        std::to_string(SignalLayout::sampleRate) + " pipe:1";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return calibration;
    const BurstDetector detector(isTranslation ? SignalLayout::translationBand
                                               : SignalLayout::filmBand);
    // The sound is read in 60 s chunks. After each pass all but the last second is dropped, so a
    // burst that straddles a chunk's end is detected whole on the next pass. bufferStart keeps the
    // absolute sample index of buffer[0]. For example, after a first full chunk, 59 s are dropped
    // and the next pass begins at 59 s. emplace keeps the first time found for a second, so a
    // burst seen again in the overlap keeps its first time.
    const std::size_t chunk = 60 * SignalLayout::sampleRate;
    const std::size_t overlap = SignalLayout::sampleRate;
    std::vector<float> buffer;
    long bufferStart = 0; // sample index of buffer[0]
    bool more = true;
    while (more) {
        const std::size_t have = buffer.size();
        buffer.resize(have + chunk);
        const std::size_t got = fread(buffer.data() + have, sizeof(float), chunk, pipe);
        buffer.resize(have + got);
        // A short read means ffmpeg has finished, so this is the last pass.
        more = got == chunk;
        const double bufferTime = static_cast<double>(bufferStart) / SignalLayout::sampleRate;
        for (const auto &burst : detector.detect(buffer.data(), buffer.size(), bufferTime))
            calibration.burstTimes_.emplace(burst.second, burst.time - start);
        if (buffer.size() > overlap) {
            const std::size_t drop = buffer.size() - overlap;
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(drop));
            bufferStart += static_cast<long>(drop);
        }
    }
    // A nonzero exit from ffmpeg discards every burst found, so a failed decode reads as empty and
    // nothing is kept on disk.
    if (pclose(pipe) != 0)
        calibration.burstTimes_.clear();
    if (!calibration.empty()) {
        std::ofstream out(keptPath);
        out << std::setprecision(12);
        for (const auto &[second, time] : calibration.burstTimes_)
            out << second << ' ' << time << '\n';
    }
    return calibration;
}

double FileCalibration::timeOf(long second) const
{
    const auto it = burstTimes_.find(second);
    // Yields -1 for a second with no burst found.
    return it == burstTimes_.end() ? -1.0 : it->second;
}

double FileCalibration::meanShift() const
{
    if (burstTimes_.empty())
        return 0.0;
    double sum = 0.0;
    // Each burst's decoded time minus its synthesized time (its second plus burstStart), averaged
    // over all bursts. The mean is positive when the decoded sound lies later; it is 0 when there
    // are no bursts.
    for (const auto &[second, time] : burstTimes_)
        sum += time - (static_cast<double>(second) + SignalLayout::burstStart);
    return sum / static_cast<double>(burstTimes_.size());
}
