#include "platform/projectcipher.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "platform/bytefields.h"
#include "platform/files.h"
#include "platform/programstate.h"

namespace {

// The built-in project key; the setting overrides it.
constexpr char kBuiltInProjectKey[] = "q4m8z1t7k2w9c5r3h6n0b8xv";
static_assert(sizeof(kBuiltInProjectKey) == 25);

// The key handed over by SetProjectKey.
QString projectKey = QString::fromLatin1(kBuiltInProjectKey);
[[maybe_unused]] const bool kRegistered =
    RegisterStateReset([] { projectKey = QString::fromLatin1(kBuiltInProjectKey); });

// The magic and the format version, authenticated with the cipher text.
constexpr char kHeader[] = {'C', 'D', 'P', 'X', 1};
constexpr qsizetype kHeaderSize = sizeof kHeader;
constexpr qsizetype kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Where the cipher text starts.
constexpr qsizetype kCipherAt = kHeaderSize + kNonceSize;

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

struct DerivedKey {
    unsigned char bytes[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    ~DerivedKey() { sodium_memzero(bytes, sizeof bytes); }
};

void DeriveKey(int algorithm, DerivedKey& key)
{
    QByteArray input("card project key", 17); // with its NUL separator
    AppendUint32(input, uint32_t(algorithm));
    input.append(ProjectKey().toUtf8());
    crypto_generichash(key.bytes, sizeof key.bytes, reinterpret_cast<const unsigned char*>(input.constData()),
                       size_t(input.size()), nullptr, 0);
    sodium_memzero(input.data(), size_t(input.size()));
}

QByteArrayView Header()
{
    return QByteArrayView(kHeader, kHeaderSize);
}

const unsigned char* U(const char* p)
{
    return reinterpret_cast<const unsigned char*>(p);
}

// Whether bytes could be a file of this format: the header and room for a nonce
// and a tag.
bool LooksSealed(const QByteArray& bytes)
{
    return bytes.size() >= kCipherAt + kTagSize && bytes.startsWith(Header());
}

// Checks the tag of the sealed file in sealed (size bytes) and deciphers it into
// plain, which may be the cipher text itself: the library checks the tag over the
// whole cipher text before it writes a byte, then writes each plain byte over the
// cipher byte it came from. False, with nothing deciphered, when the check fails.
bool OpenSealed(const char* sealed, qsizetype size, char* plain, int algorithm)
{
    DerivedKey key;
    DeriveKey(algorithm, key);
    return crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain), nullptr, nullptr,
                                                      U(sealed + kCipherAt), size_t(size - kCipherAt), U(sealed),
                                                      size_t(kHeaderSize), U(sealed + kHeaderSize), key.bytes) == 0;
}

} // namespace

QString ProjectKey()
{
    return projectKey;
}

void SetProjectKey(const QString& key)
{
    projectKey = key.isEmpty() ? QString::fromLatin1(kBuiltInProjectKey) : key;
}

QByteArrayView SealedProjectStart()
{
    return Header();
}

qint64 SealedProjectSize(qint64 plainSize)
{
    return kCipherAt + plainSize + kTagSize;
}

QByteArray EncipherProject(const QByteArray& plain, int algorithm)
{
    return EncipherProject(plain.size(), [&](QByteArray& out) { out.append(plain); }, algorithm);
}

QByteArray EncipherProject(qsizetype plainSize, const std::function<void(QByteArray& out)>& appendPlain,
                           int algorithm)
{
    if (!SodiumReady())
        return {};
    // The whole file's room at once: the plain text is appended after the header and
    // the nonce and leaves room for the tag, so nothing moves afterwards.
    QByteArray out(qsizetype(SealedProjectSize(plainSize)), Qt::Uninitialized);
    AskForLargePages(out);
    out.truncate(0); // keeps its room
    out.append(kHeader, kHeaderSize);
    out.resize(kCipherAt);
    appendPlain(out);
    if (out.size() != kCipherAt + plainSize)
        return {};
    out.resize(kCipherAt + plainSize + kTagSize);
    DerivedKey key;
    DeriveKey(algorithm, key);
    unsigned char* nonce = reinterpret_cast<unsigned char*>(out.data()) + kHeaderSize;
    randombytes_buf(nonce, size_t(kNonceSize));
    // The library enciphers a message in place when the cipher text starts where it
    // does, and writes the tag after it.
    unsigned char* text = nonce + kNonceSize;
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(text, &written, text, size_t(plainSize), U(kHeader),
                                               size_t(kHeaderSize), nullptr, nonce, key.bytes);
    out.resize(kCipherAt + qsizetype(written));
    return out;
}

bool EncipherProjectInParts(qint64 plainSize, const std::function<void(const PlainSink& take)>& plainPieces,
                            int algorithm, const std::function<bool(QByteArrayView part)>& write)
{
    if (!SodiumReady())
        return false;
    DerivedKey key;
    DeriveKey(algorithm, key);
    unsigned char nonce[kNonceSize];
    randombytes_buf(nonce, sizeof nonce);
    // XChaCha20-Poly1305 as the library's one call makes it, a part at a time: a
    // subkey and a 12-byte nonce from HChaCha20 over the nonce's first 16 bytes;
    // Poly1305 keyed by block 0 of the stream, over the header, the cipher text
    // (ChaCha20 from block 1 on) and their two lengths, each of the first two padded
    // to 16 bytes.
    DerivedKey subkey;
    crypto_core_hchacha20(subkey.bytes, nonce, key.bytes, nullptr);
    unsigned char streamNonce[crypto_stream_chacha20_ietf_NONCEBYTES] = {};
    std::memcpy(streamNonce + 4, nonce + crypto_core_hchacha20_INPUTBYTES, 8);
    unsigned char block0[64];
    crypto_stream_chacha20_ietf(block0, sizeof block0, streamNonce, subkey.bytes);
    crypto_onetimeauth_poly1305_state mac;
    crypto_onetimeauth_poly1305_init(&mac, block0);
    sodium_memzero(block0, sizeof block0);
    static const unsigned char zeros[16] = {};
    crypto_onetimeauth_poly1305_update(&mac, U(kHeader), size_t(kHeaderSize));
    crypto_onetimeauth_poly1305_update(&mac, zeros, size_t((0x10 - kHeaderSize) & 0xf));
    bool ok = write(Header()) && write(QByteArrayView(reinterpret_cast<const char*>(nonce), kNonceSize));

    // Whole parts are a whole number of blocks, so each part goes on from the block
    // after the one before; only the last may end within a block.
    constexpr qsizetype kPart = qsizetype(1) << 20;
    static_assert(kPart % 64 == 0);
    QByteArray part(kPart, Qt::Uninitialized);
    qsizetype filled = 0;
    uint32_t block = 1;
    qint64 taken = 0;
    const auto encipherPart = [&] {
        auto* text = reinterpret_cast<unsigned char*>(part.data());
        crypto_stream_chacha20_ietf_xor_ic(text, text, size_t(filled), streamNonce, block, subkey.bytes);
        crypto_onetimeauth_poly1305_update(&mac, text, size_t(filled));
        ok = ok && write(QByteArrayView(part.constData(), filled));
        block += uint32_t(filled / 64);
        filled = 0;
    };
    plainPieces([&](QByteArrayView piece) {
        taken += piece.size();
        while (ok && !piece.isEmpty()) {
            const qsizetype take = std::min(kPart - filled, piece.size());
            std::memcpy(part.data() + filled, piece.data(), size_t(take));
            filled += take;
            piece = piece.sliced(take);
            if (filled == kPart)
                encipherPart();
        }
    });
    if (filled > 0)
        encipherPart();
    sodium_memzero(part.data(), size_t(part.size()));
    if (!ok || taken != plainSize)
        return false;
    unsigned char lengths[16];
    for (int i = 0; i < 8; ++i) {
        lengths[i] = uint8_t(uint64_t(kHeaderSize) >> (8 * i));
        lengths[8 + i] = uint8_t(uint64_t(taken) >> (8 * i));
    }
    crypto_onetimeauth_poly1305_update(&mac, zeros, size_t((0x10 - taken) & 0xf));
    crypto_onetimeauth_poly1305_update(&mac, lengths, sizeof lengths);
    unsigned char tag[kTagSize];
    crypto_onetimeauth_poly1305_final(&mac, tag);
    return write(QByteArrayView(reinterpret_cast<const char*>(tag), kTagSize));
}

QByteArray DecipherProject(const QByteArray& sealed, int algorithm, bool* ok)
{
    *ok = false;
    if (!SodiumReady() || !LooksSealed(sealed))
        return {};
    QByteArray plain(sealed.size() - kCipherAt - kTagSize, Qt::Uninitialized);
    if (!OpenSealed(sealed.constData(), sealed.size(), plain.data(), algorithm))
        return {};
    *ok = true;
    return plain;
}

QByteArray DecipherProject(QByteArray&& sealed, int algorithm, bool* ok)
{
    QByteArray bytes = std::move(sealed);
    *ok = false;
    if (!SodiumReady() || !LooksSealed(bytes))
        return {};
    // data() makes the buffer this one's alone, so the deciphering never shows in
    // another QByteArray that shared it.
    char* start = bytes.data();
    if (!OpenSealed(start, bytes.size(), start + kCipherAt, algorithm))
        return {};
    const qsizetype plainSize = bytes.size() - kCipherAt - kTagSize;
    // Dropping the front of a buffer held alone only moves where it starts.
    bytes.remove(0, kCipherAt);
    bytes.truncate(plainSize);
    *ok = true;
    return bytes;
}
