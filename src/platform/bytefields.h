#pragma once
// Little-endian fields of our stored formats (project container, table store):
// appending them to a byte string, and reading them back with every read checked
// against what is really there.
#include <QByteArray>
#include <cstdint>
#include <cstring>

inline void AppendUint32(QByteArray& out, uint32_t value)
{
    char b[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF), char((value >> 24) & 0xFF)};
    out.append(b, 4);
}

inline void PutUint32(QByteArray& out, qsizetype at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xFF);
}

inline void PutUint64(QByteArray& out, qsizetype at, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xFF);
}

inline uint64_t GetUint(const char* p, int size)
{
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | uint8_t(p[i]);
    return value;
}

// Reads fixed fields and byte strings from the front of a byte string. A read past
// the end fails and leaves the reader failed; nothing is read out of bounds.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    qsizetype remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    uint32_t Uint32()
    {
        if (!Need(4))
            return 0;
        const uint32_t v = uint32_t(GetUint(bytes_.constData() + pos_, 4));
        pos_ += 4;
        return v;
    }

    QByteArray Bytes(uint64_t count)
    {
        if (!Need(count))
            return {};
        QByteArray out = bytes_.mid(pos_, qsizetype(count));
        pos_ += qsizetype(count);
        return out;
    }

    // Passes over count bytes without copying them; where they start (0 after a
    // failed read).
    qsizetype Skip(uint64_t count)
    {
        if (!Need(count))
            return 0;
        const qsizetype at = pos_;
        pos_ += qsizetype(count);
        return at;
    }

private:
    bool Need(uint64_t count)
    {
        if (!ok_ || count > uint64_t(remaining()))
            ok_ = false;
        return ok_;
    }

    const QByteArray& bytes_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};
