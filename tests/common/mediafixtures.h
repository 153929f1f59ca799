#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// Pictures and sounds made at test time, all our own: a plain field of one
// colour, a few sine tones.

// PNG, JPEG and WebP through Qt's own writers.
QByteArray pictureBytes(QSize size, const QColor &color, const char *format = "PNG");
// An SVG of one rectangle, `size` in its width and height.
QByteArray svgBytes(QSize size, const QColor &color);
// A GIF of one transparent pixel.
QByteArray gifBytes();
// A small real PNG whose header claims `claimed` pixels: what a reader that
// trusted it would try to allocate.
QByteArray pngClaiming(QSize claimed);
// A PNG cut short inside its pixel data: its header reads, its pixels do not.
QByteArray truncatedPng();

// A WAV file of 16-bit mono at `sampleRate`: a sine of `frequency` Hz for
// `milliseconds`.
QByteArray wavBytes(int milliseconds, int frequency = 440, int sampleRate = 8000);
// A FLAC file's start, its STREAMINFO block saying `samples` at `sampleRate`.
QByteArray flacHeader(int sampleRate, qint64 samples);
