#include "platform/projectcipher.h"

#include <sodium.h>

#include "platform/bytefields.h"
#include "platform/programstate.h"

namespace {

// The built-in project key; the setting overrides it.
constexpr char kBuiltInProjectKey[] = "q4m8z1t7k2w9c5r3h6n0b8xv";
static_assert(sizeof(kBuiltInProjectKey) == 25);

// The key handed over by SetProjectKey.
QString projectKey = QString::fromLatin1(kBuiltInProjectKey);
[[maybe_unused]] const bool kRegistered =
    RegisterStateReset([] { projectKey = QString::fromLatin1(kBuiltInProjectKey); });

const QByteArray kMagic = QByteArrayLiteral("CDPX");
constexpr char kVersion = 1;
constexpr qsizetype kHeaderSize = 5;
constexpr qsizetype kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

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

QByteArray Header()
{
    return kMagic + QByteArray(1, kVersion);
}

const unsigned char* U(const char* p)
{
    return reinterpret_cast<const unsigned char*>(p);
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

QByteArray EncipherProject(const QByteArray& plain, int algorithm)
{
    if (!SodiumReady())
        return {};
    DerivedKey key;
    DeriveKey(algorithm, key);
    const QByteArray header = Header();
    QByteArray out = header;
    out.resize(kHeaderSize + kNonceSize + plain.size() + kTagSize);
    unsigned char* nonce = reinterpret_cast<unsigned char*>(out.data()) + kHeaderSize;
    randombytes_buf(nonce, size_t(kNonceSize));
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceSize, &written, U(plain.constData()), size_t(plain.size()),
                                               U(header.constData()), size_t(header.size()), nullptr, nonce, key.bytes);
    out.resize(kHeaderSize + kNonceSize + qsizetype(written));
    return out;
}

QByteArray DecipherProject(const QByteArray& sealed, int algorithm, bool* ok)
{
    *ok = false;
    if (!SodiumReady() || sealed.size() < kHeaderSize + kNonceSize + kTagSize || !sealed.startsWith(Header()))
        return {};
    DerivedKey key;
    DeriveKey(algorithm, key);
    const char* nonce = sealed.constData() + kHeaderSize;
    const char* cipher = nonce + kNonceSize;
    const qsizetype cipherSize = sealed.size() - kHeaderSize - kNonceSize;
    QByteArray plain(cipherSize - kTagSize, Qt::Uninitialized);
    unsigned long long read = 0;
    const QByteArray header = Header();
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &read, nullptr,
                                                   U(cipher), size_t(cipherSize), U(header.constData()),
                                                   size_t(header.size()), U(nonce), key.bytes) != 0)
        return {};
    plain.resize(qsizetype(read));
    *ok = true;
    return plain;
}
