#pragma once
// A gzip stream (a compressed drawing, .svgz) inflated a piece at a time with ISA-L's
// igzip, so that a reader takes only as much of the text as it needs. Shared by the
// program, which reads a drawing's size from the start of its text, and the drawing
// child, which reads the whole text within its bound.
#include <QByteArray>
#include <QByteArrayView>
#include <memory>

#include <isa-l/igzip_lib.h>

inline bool IsGzipBytes(QByteArrayView bytes)
{
    return bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
}

class GzipPieces {
public:
    // Reads the bytes in place: they must outlive this reader.
    explicit GzipPieces(QByteArrayView gzip) : state_(std::make_unique<inflate_state>())
    {
        isal_inflate_init(state_.get());
        state_->crc_flag = ISAL_GZIP; // the gzip header read, the trailer's checksum checked
        state_->next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(gzip.data()));
        state_->avail_in = uint32_t(gzip.size());
    }

    // The next piece of the text, at most most bytes; empty at the end of the stream
    // or where it is damaged or cut short (then Damaged()).
    QByteArray Next(qsizetype most)
    {
        if (ended_ || most <= 0)
            return {};
        QByteArray piece(most, Qt::Uninitialized);
        state_->next_out = reinterpret_cast<uint8_t*>(piece.data());
        state_->avail_out = uint32_t(most);
        const int result = isal_inflate(state_.get());
        piece.truncate(most - qsizetype(state_->avail_out));
        if (result != ISAL_DECOMP_OK) {
            damaged_ = ended_ = true;
        } else if (state_->block_state == ISAL_BLOCK_FINISH) {
            ended_ = true;
        } else if (piece.isEmpty()) {
            // Every byte taken and nothing more comes: the stream was cut short.
            damaged_ = ended_ = true;
        }
        return piece;
    }

    bool Ended() const { return ended_; }
    bool Damaged() const { return damaged_; }

private:
    std::unique_ptr<inflate_state> state_;
    bool ended_ = false;
    bool damaged_ = false;
};
