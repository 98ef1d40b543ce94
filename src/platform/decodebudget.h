#pragma once
// Platform's own: the room the one decoder (DecodePictureBytes) decodes pictures in.
// However many threads decode at once, the pixels their readers hold together stay
// within kDecodeBudgetPixels. Nothing outside platform includes this.
#include <QtGlobal>

// The pixels (of four bytes) being decoded at any moment, over every thread: 640 MiB.
// The largest photo taken is 16384 x 12288 (200 M pixels); decoded at a box size, a
// baseline JPEG holds a few rows and its result; a Huffman-coded progressive one holds
// the coefficients its DCT size reads (a band of rows of them at a time, as many as
// the budget leaves) and a bit a coefficient; an arithmetic-coded progressive one
// holds libjpeg's coefficients for the whole picture, two bytes a sample: 576 MiB for
// 4:2:0 (144 M pixels of four bytes), with its rows and a canvas-sized result within
// the rest.
// Bounded by this, decodes on every thread together stay within 640 MiB, while a
// picture whose reader would hold more (a BMP, TIFF or GIF of more than 160 M
// pixels decoded whole) is refused.
inline constexpr qint64 kDecodeBudgetPixels = 160LL * 1024 * 1024;

// Room for one decode, taken for as long as the object lives. A decode takes its room
// once, before its reader allocates, and holds no other room while it waits: room
// that alone passes the budget is never taken (taken() is false at once); other room
// waits until the decodes holding room give enough of it back. Waiters take room
// first come, first served: none is passed by one that came after it, so a decode
// takes its room no later than when every decode holding or waiting for room as it
// came has given its room back (those holding room never wait, so that time comes).
class DecodeRoom {
public:
    explicit DecodeRoom(qint64 pixels);
    ~DecodeRoom();
    DecodeRoom(const DecodeRoom&) = delete;
    DecodeRoom& operator=(const DecodeRoom&) = delete;

    bool taken() const { return pixels_ > 0; }

private:
    qint64 pixels_ = 0;
};

// The pixels taken at this moment, over every thread (for tests and benchmarks).
qint64 DecodeRoomInUse();
// The decodes waiting for room at this moment (for tests and benchmarks).
int DecodeRoomWaiters();
// The most taken at once since the last call (for tests and benchmarks).
qint64 TakePeakDecodeRoom();
