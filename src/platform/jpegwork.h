#pragma once
// Platform's own: the work of a JPEG decode by libjpeg counted as it goes, and the
// decode stopped where it passes what it may cost (JpegCost, platform/jpegrows.h).
// Used by JpegRows (platform/jpegrows.cpp) alone.
#include <QtGlobal>
#include <csetjmp>

#include "platform/jpegrows.h"

extern "C" {
#include <cstdio>
#include <jpeglib.h>
// libjpeg's modules (its entropy decoder, whose decoding of an MCU a decode weighs).
#include <jpegint.h>
}

// ---- libjpeg, C style: every function that sets a jump point holds nothing with a
// destructor, and no C++ frame lies between it and the longjmp out of libjpeg's
// error handler.

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg's error handler: out to the jump point set.
void FailJpeg(j_common_ptr info);

// The work of a decode so far. A Huffman-coded picture's is counted in blocks visited
// by libjpeg's progress monitor, which libjpeg calls before it decodes each row of
// blocks of a scan (each iMCU row) and before it hands over each row of the picture:
// the blocks of every scan, each visited once, are counted as the scan goes on. An
// arithmetic-coded picture's is counted in what its blocks cost to decode
// (kArithmeticVisitWork): the monitor puts its own decoding in the place of libjpeg's
// decoding of each MCU, which weighs every block it decodes. A decode that would
// pass what it is allowed is stopped through the error handler, as is one of more
// than kMostScans scans (platform/jpegwork.cpp); an arithmetic-coded one past the end of its data decodes
// nothing more once it costs more than the flat continuation of a real picture.
struct JpegWork {
    jpeg_progress_mgr mgr; // first, so that libjpeg's pointer to it is one to the whole
    JpegCost cost; // as the walk over the structure derived it
    qint64 allowed;
    qint64 done;
    int scan; // the scan and the row of blocks in it counted up to
    JDIMENSION row;
    qint64 blocksInRow; // of that scan
    qint64 visits; // blocks visited, decoded or not (for tests and benchmarks)
    qint64 coefficients; // decoded of arithmetic-coded blocks, up to each one's last (the same)
    // An arithmetic-coded decode: libjpeg's decoding of an MCU in the scan it was
    // taken for, the MCUs of that scan so far, the work and the blocks decoded since
    // its data ended, whether the decode decodes nothing more, and the blocks an MCU
    // skipped by libjpeg is decoded into.
    boolean (*decode)(j_decompress_ptr, JBLOCKROW*);
    int decodeScan;
    qint64 mcus;
    qint64 pastDataWork;
    qint64 pastDataVisits;
    bool ended;
    JBLOCK scratch[D_MAX_BLOCKS_IN_MCU];
    JBLOCKROW scratchRows[D_MAX_BLOCKS_IN_MCU];
};

// libjpeg's progress monitor over a JpegWork (its mgr): counts the work as the decode
// goes, and stops it through the error handler where it passes what it may cost.
void CountJpegWork(j_common_ptr common);
// Puts the counted decoding of each MCU in the place of the decoding libjpeg set up
// for the arithmetic-coded scan it is in (it sets its own as each scan starts).
void CountArithmeticDecode(j_decompress_ptr info);
// The work a decode did, kept where it is the most since TakeJpegWorkDone.
void KeepJpegWorkDone(const JpegWork& work);
