#pragma once
// JPEGs that declare far more than their data codes, made at run time from a 64 x 64
// picture written by libjpeg: the frame header patched to declare a larger picture,
// padded with comments, the first scan cut short or the scans repeated. Each is
// refused before libjpeg takes any room, or its decode ends within what such a
// picture may cost.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <initializer_list>
#include <vector>

#include "smoothphotos.h"

namespace cardtest {

// The offset of the first marker of one of those kinds before the first scan, or -1.
inline qsizetype JpegMarkerAt(const QByteArray& bytes, std::initializer_list<int> kinds)
{
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && uchar(bytes.at(at)) == 0xFF) {
        const int marker = uchar(bytes.at(at + 1));
        for (const int kind : kinds)
            if (marker == kind)
                return at;
        if (marker == 0xDA)
            return -1;
        at += 2 + (uchar(bytes.at(at + 2)) << 8 | uchar(bytes.at(at + 3)));
    }
    return -1;
}

// The picture with its frame header declaring another size.
inline QByteArray JpegDeclaring(QByteArray bytes, QSize size)
{
    const qsizetype frame = JpegMarkerAt(bytes, {0xC0, 0xC1, 0xC2, 0xC9, 0xCA});
    if (frame < 0)
        return {};
    const char declared[4] = {char(size.height() >> 8), char(size.height() & 0xFF), char(size.width() >> 8),
                              char(size.width() & 0xFF)};
    bytes.replace(frame + 5, 4, QByteArray(declared, 4));
    return bytes;
}

// The picture with comments after its start marker, so that it holds at least that
// many bytes.
inline QByteArray JpegPaddedTo(QByteArray bytes, qsizetype size)
{
    QByteArray comment("\xFF\xFE\xFF\xFF", 4);
    comment += QByteArray(0xFFFF - 2, ' ');
    QByteArray padding;
    while (bytes.size() + padding.size() < size)
        padding += comment;
    bytes.insert(2, padding);
    return bytes;
}

// The picture cut that many bytes into its first scan's data, an end marker after.
inline QByteArray JpegFirstScanCut(const QByteArray& bytes, qsizetype kept)
{
    const qsizetype scan = JpegMarkerAt(bytes, {0xDA});
    if (scan < 0)
        return {};
    const qsizetype data = scan + 2 + (uchar(bytes.at(scan + 2)) << 8 | uchar(bytes.at(scan + 3)));
    return bytes.left(data + kept) + QByteArray("\xFF\xD9", 2);
}

// The picture with its scans (all from its first scan header to its end marker)
// repeated that many times.
inline QByteArray JpegScansRepeated(const QByteArray& bytes, int times)
{
    const qsizetype scan = JpegMarkerAt(bytes, {0xDA});
    const qsizetype end = bytes.lastIndexOf(QByteArray("\xFF\xD9", 2));
    if (scan < 0 || end < scan)
        return {};
    const QByteArray scans = bytes.mid(scan, end - scan);
    QByteArray repeated = bytes.left(scan);
    for (int i = 0; i < times; ++i)
        repeated += scans;
    return repeated + QByteArray("\xFF\xD9", 2);
}

// Sensor-like noise over a gradient (or the gradient alone), sides on no block boundary.
inline QImage NoisyPhoto(int width, int height, bool noisy = true)
{
    QImage photo(width, height, QImage::Format_RGB32);
    quint32 seed = 2024;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = noisy ? int(seed >> 27) : 0;
            line[x] = qRgb(40 + x * 150 / width + noise, 60 + y * 120 / height + noise, 200 - x * 90 / width + noise);
        }
    }
    return photo;
}

struct CraftedJpeg {
    const char* what;
    QSize declared;
    QByteArray bytes;
};

// The crafted files: arithmetic-coded ones, whose decoder goes on decoding zero bits
// past the end of their data (giving noise, the costliest blocks there are), and
// Huffman-coded ones; small ones only when padded is false (for a fuzzer's seeds).
inline std::vector<CraftedJpeg> CraftedJpegs(bool padded = true)
{
    enum Sampling { S420, S444, Grey };
    struct Recipe {
        const char* what;
        bool arithmetic;
        bool progressive;
        Sampling sampling;
        QSize declared;
        qsizetype padded; // bytes, 0: none
        qsizetype cut; // bytes of the first scan's data kept, -1: whole
        int repeated; // times the scans are, 1: once
    } const recipes[] = {
        {"arithmetic 4:2:0, 50000 x 50000, 8 MB", true, false, S420, {50000, 50000}, 8 << 20, -1, 1},
        {"arithmetic 4:2:0, 20000 x 20000, 2 MB", true, false, S420, {20000, 20000}, 2 << 20, -1, 1},
        {"arithmetic 4:4:4, 15800 x 15800, 1 MB", true, false, S444, {15800, 15800}, 1 << 20, -1, 1},
        {"arithmetic 4:2:0, 8000 x 6000", true, false, S420, {8000, 6000}, 0, -1, 1},
        {"arithmetic grey, 16000 x 16000", true, false, Grey, {16000, 16000}, 0, -1, 1},
        {"arithmetic grey, 16000 x 16000, cut", true, false, Grey, {16000, 16000}, 0, 100, 1},
        {"arithmetic progressive 4:4:4, 9400 x 9400, 1 MB", true, true, S444, {9400, 9400}, 1100 << 10, -1, 1},
        {"arithmetic progressive 4:2:0, 16384 x 12288, 4 MB", true, true, S420, {16384, 12288}, 4 << 20, -1, 1},
        {"arithmetic progressive 4:2:0, 2000 x 1500", true, true, S420, {2000, 1500}, 0, -1, 1},
        {"arithmetic progressive grey, 4000 x 3000, its scans 200 times", true, true, Grey, {4000, 3000}, 0, -1, 200},
        {"Huffman progressive 4:4:4, 10000 x 10000, cut, 600 KB", false, true, S444, {10000, 10000}, 600 << 10, 16, 1},
        {"Huffman 4:2:0, 65500 x 65500, cut, 13 MB", false, false, S420, {65500, 65500}, 13 << 20, 200, 1},
        {"Huffman progressive 4:2:0, 8000 x 6000, its scans 100 times", false, true, S420, {8000, 6000}, 0, -1, 100},
    };
    const QImage small = NoisyPhoto(64, 64);
    std::vector<CraftedJpeg> crafted;
    for (const Recipe& r : recipes) {
        if (r.padded > 0 && !padded)
            continue;
        JpegCoding coding;
        coding.arithmetic = r.arithmetic;
        coding.progressive = r.progressive;
        coding.components = r.sampling == Grey ? 1 : 3;
        coding.hSample = coding.vSample = r.sampling == S420 ? 2 : 1;
        QByteArray bytes = JpegDeclaring(PictureJpeg(small, coding), r.declared);
        if (r.cut >= 0)
            bytes = JpegFirstScanCut(bytes, r.cut);
        if (r.repeated > 1)
            bytes = JpegScansRepeated(bytes, r.repeated);
        if (r.padded > 0)
            bytes = JpegPaddedTo(bytes, r.padded);
        crafted.push_back({r.what, r.declared, bytes});
    }
    return crafted;
}

} // namespace cardtest
