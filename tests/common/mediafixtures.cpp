/*
 * Builds small picture and sound files in memory and returns them as byte arrays. Pictures mostly
 * come from QImage's writers, while the WAV and FLAC headers are put together field by field,
 * little-endian for RIFF and big-endian for FLAC. pngClaiming() combines both ways: it takes a
 * real PNG, rewrites its header and signs it again with crc32(). The functions share no state, so
 * they can be called in any order.
 */
#include "common/mediafixtures.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace {

// The CRC-32 that PNG chunks carry, one bit at a time: the register starts as all ones and is
// inverted at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // Without the cast a char above 0x7f could be sign-extended and disturb the upper 24 bits.
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToBigEndian(value, buffer);
    bytes.append(buffer, 4);
}

void appendLittleEndian(QByteArray &bytes, quint32 value, int size)
{
    // Lowest byte first: 0x1234 with size 2 appends 34, then 12.
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

QByteArray pictureBytes(QSize size, const QColor &color, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot write a %s fixture", format);
    return bytes;
}

QByteArray svgBytes(QSize size, const QColor &color)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"100%\" height=\"100%\" fill=\"%3\"/></svg>\n")
        .arg(QString::number(size.width()), QString::number(size.height()), color.name())
        .toUtf8();
}

QByteArray gifBytes()
{
    return QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
}

QByteArray pngClaiming(QSize claimed)
{
    // The signature (8 bytes), then IHDR: length, type, width, height, ..., CRC.
    QByteArray png = pictureBytes(QSize(2, 2), Qt::red);
    // Offset 12 skips the signature and the length field. The type (4 bytes) and data (13) are
    // exactly what the chunk's CRC covers.
    QByteArray ihdr = png.mid(12, 4 + 13);
    QByteArray dimensions;
    appendBigEndian(dimensions, quint32(claimed.width()));
    appendBigEndian(dimensions, quint32(claimed.height()));
    ihdr.replace(4, 8, dimensions);
    QByteArray crc;
    appendBigEndian(crc, crc32(ihdr));
    // The replacement is as long as the original 21 bytes, so the chunks after it stay intact.
    png.replace(12, 4 + 13 + 4, ihdr + crc);
    return png;
}

QByteArray truncatedPng()
{
    // Noise compresses badly, so the pixel data is long enough to cut.
    QImage image(64, 64, QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run; the unsigned arithmetic wraps around by
    // definition.
    quint32 seed = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.left(bytes.size() / 2);
}

QByteArray wavBytes(int milliseconds, int frequency, int sampleRate)
{
    // Widened before multiplying, since 48000 Hz for 60000 ms would overflow an int. 250 ms at
    // 8000 Hz gives 2000 samples.
    const int samples = int(qint64(sampleRate) * milliseconds / 1000);
    QByteArray data;
    data.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const double value = 0.3 * std::sin(2 * std::numbers::pi * frequency * i / sampleRate);
        appendLittleEndian(data, quint32(qint16(std::lround(value * 32767))) & 0xffff, 2);
    }
    QByteArray wav("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data chunk's header make 36.
    appendLittleEndian(wav, quint32(36 + data.size()), 4);
    wav += "WAVEfmt ";
    appendLittleEndian(wav, 16, 4);
    appendLittleEndian(wav, 1, 2); // PCM
    appendLittleEndian(wav, 1, 2); // mono
    appendLittleEndian(wav, quint32(sampleRate), 4);
    appendLittleEndian(wav, quint32(sampleRate * 2), 4); // bytes a second
    appendLittleEndian(wav, 2, 2);
    appendLittleEndian(wav, 16, 2);
    wav += "data";
    appendLittleEndian(wav, quint32(data.size()), 4);
    return wav + data;
}

QByteArray flacHeader(int sampleRate, qint64 samples)
{
    QByteArray flac("fLaC");
    flac += char(0x80); // the last metadata block, STREAMINFO
    // The block's length, 0x22 = 34 bytes: 10 of sizes, 8 of packed fields and 16 of MD5.
    flac += QByteArray::fromHex("000022");
    flac += QByteArray::fromHex("10001000000000000000"); // block and frame sizes
    const int channels = 2;
    const int bits = 16;
    // Packs 20 bits of rate, 3 of channels less one, 5 of sample bits less one and 36 of sample
    // count. 44100 Hz (0xAC44) with a count below 2^32 gives 0A C4 42 F0, then the count's low 32
    // bits.
    flac += char(sampleRate >> 12);
    flac += char((sampleRate >> 4) & 0xff);
    flac += char(((sampleRate & 0xf) << 4) | ((channels - 1) << 1) | ((bits - 1) >> 4));
    flac += char((((bits - 1) & 0xf) << 4) | int((samples >> 32) & 0xf));
    appendBigEndian(flac, quint32(samples & 0xffffffff));
    flac += QByteArray(16, '\0'); // the MD5 of the audio, unknown
    return flac;
}
