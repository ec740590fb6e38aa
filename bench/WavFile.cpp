// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/WavFile.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cmath>

// The header is a 44-byte RIFF/WAVE header: the RIFF size is 36 plus the data bytes, the fmt chunk
// is 16 bytes, the format is PCM (1), there is one channel, the byte rate is rate × 2, the block
// align is 2 and there are 16 bits per sample; the le lambda writes each field little-endian. Each
// sample is scaled by 32767, so -1 becomes -32767. The result reports only whether the whole data
// block was written.
bool writeWav(const QString &path, const std::vector<float> &samples, int rate)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto le = [](quint32 v, int bytes) {
        QByteArray b(bytes, '\0');
        for (int i = 0; i < bytes; ++i)
            b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
        return b;
    };
    const auto dataBytes = static_cast<quint32>(samples.size() * 2);
    QByteArray header = "RIFF" + le(36 + dataBytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
                        le(1, 2) + le(static_cast<quint32>(rate), 4) +
                        le(static_cast<quint32>(rate * 2), 4) + le(2, 2) + le(16, 2) + "data" +
                        le(dataBytes, 4);
    file.write(header);
    QByteArray data(static_cast<qsizetype>(samples.size() * 2), '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto v =
            static_cast<qint16>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
        data[static_cast<qsizetype>(2 * i)] = static_cast<char>(v & 0xff);
        data[static_cast<qsizetype>(2 * i + 1)] = static_cast<char>((v >> 8) & 0xff);
    }
    return file.write(data) == data.size();
}
