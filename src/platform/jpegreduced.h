#pragma once
// Platform's own: a Huffman-coded progressive JPEG handed to libjpeg as one sequential
// scan of the same frame, holding only the coefficients the decode reads. Used by
// JpegRows (platform/jpegrows.cpp) alone; nothing outside platform includes this.
//
// libjpeg keeps every coefficient of every block of a progressive picture for the
// whole decode (two bytes each: 6 bytes a pixel at 4:4:4, 8 for CMYK), though its
// inverse DCT at a reduced size reads only some of them (at 1/8 only the DC). Here
// the picture's scans are decoded by our own entropy decoder into a store of only
// what the size decoded reads (platform/jpegprogressive.h). libjpeg is handed the
// frame as one of a single interleaved sequential scan, through its source manager,
// with the frame's own quantisation tables, sampling and colour markers; the blocks
// of its MCUs are then given straight from the store, in the place of its entropy
// decoder's, so that libjpeg's inverse DCT, upsampling and colour conversion give the
// very pixels of its own decode of the picture (a picture whose scans are complete;
// one cut short before its last scans, which libjpeg smooths, is left to libjpeg). When the rows needed pass the band the store holds, every scan is
// decoded again for the next band: room is bounded by the band, not by the picture.
#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
#include <cstdio>
#include <jpeglib.h>
}

class ReducedJpeg {
public:
    // The picture's bytes (kept by the caller for the object's life) and the most
    // blocks one decode of its scans may visit.
    ReducedJpeg(const QByteArray& bytes, qint64 allowedVisits);
    ~ReducedJpeg();
    ReducedJpeg(const ReducedJpeg&) = delete;
    ReducedJpeg& operator=(const ReducedJpeg&) = delete;

    // Whether the frame read: a Huffman-coded progressive frame of 8-bit samples and
    // one to four components.
    bool Valid() const;
    // Whether its scans leave coefficients libjpeg would estimate from the blocks
    // around them (a picture cut short before its last scans): libjpeg's own decode
    // smooths such a picture, which this stream does not.
    bool Incomplete() const;
    int Components() const;
    // Rows of MCUs (iMCU rows) of the frame.
    int McuRows() const;

    // The coefficients each component keeps, as the side of its inverse DCT at the
    // size decoded (1 to 8, libjpeg's DCT_scaled_size).
    void KeepFor(int component, int dctSide);
    // The bytes the store holds for a row of MCUs, and the bytes of the nonzero bits
    // (none when the picture has no refinement scan of an AC band).
    qint64 StoreBytesPerRow() const;
    qint64 NonzeroBytes() const;
    // What the frame handed to libjpeg holds besides, in bytes.
    static qint64 StreamBytes();
    // The rows of MCUs whose blocks are wanted, [from, to), the rest given as zero
    // blocks, and the rows of MCUs the store holds at once (at least one).
    void Plan(int from, int to, int bandRows);

    // The source libjpeg reads the sequential frame from.
    jpeg_source_mgr* Source();
    // Once libjpeg has started decoding that frame (jpeg_start_decompress): its MCUs
    // given from the store in the place of its entropy decoder's decoding.
    void GiveMcus(j_decompress_ptr info);
    // Whether a decode of the scans failed (bad tables or scan headers, or more blocks
    // visited than allowed): libjpeg was then given zero blocks from there on.
    bool Failed() const;
    // The blocks the decodes of the scans visited.
    qint64 Visits() const;

    struct Frame;

private:
    std::unique_ptr<Frame> frame_;
};
