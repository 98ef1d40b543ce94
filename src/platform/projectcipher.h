#pragma once
// The cipher of project files: authenticated encryption of the whole file with a
// key derived from the project key text and an algorithm number, so a paper file
// never opens as an electronic one and any damaged byte is detected.
//
// Enciphered form:
//   "CDPX" (4 bytes), format version 1 (1 byte), nonce (24 random bytes),
//   then XChaCha20-Poly1305 ciphertext with its 16-byte tag; the magic and the
//   version are authenticated with it.
// key = BLAKE2b-256("card project key" NUL, algorithm as 32-bit LE, key text UTF-8)
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

enum ProjectAlgorithm : int { kPaperProjectAlgorithm = 1, kElectronicProjectAlgorithm = 2 };

// The project key text the cipher uses: the built-in key until a key is handed over
// (start-up hands over the setting "project/key", see ProjectKeySetting), and again
// after the program state reset. The cipher itself reads no file. Never log or show it.
QString ProjectKey();
// Hands the cipher the project key text; an empty text gives the built-in key.
void SetProjectKey(const QString& key);

// The bytes every enciphered file starts with (the magic and the version): a file
// that starts otherwise is no project file, whatever follows.
QByteArrayView SealedProjectStart();
// The size of the enciphered file of plainSize bytes.
qint64 SealedProjectSize(qint64 plainSize);

// Empty bytes only when the cipher library cannot start.
QByteArray EncipherProject(const QByteArray& plain, int algorithm);
// The same on a plain text of plainSize bytes that appendPlain appends to the buffer
// it is handed: the text is written straight into the file's buffer and enciphered
// where it lies, so the file is made without a second buffer of its size. Empty, too,
// when appendPlain does not append plainSize bytes.
QByteArray EncipherProject(qsizetype plainSize, const std::function<void(QByteArray& out)>& appendPlain,
                           int algorithm);
// The same file handed to write a part at a time (the header and the nonce, the
// cipher text in parts of 1 MiB, the tag), with no buffer of its size: plainPieces
// hands its take the plain text's pieces in order, plainSize bytes in all. False
// when the cipher cannot start, the pieces come to another size, or write refuses
// a part.
using PlainSink = std::function<void(QByteArrayView piece)>;
bool EncipherProjectInParts(qint64 plainSize, const std::function<void(const PlainSink& take)>& plainPieces,
                            int algorithm, const std::function<bool(QByteArrayView part)>& write);
// ok is false, and the result empty, for anything that is not a file enciphered
// with this key and algorithm, untouched.
QByteArray DecipherProject(const QByteArray& sealed, int algorithm, bool* ok);
// The same on bytes handed over, deciphered where they lie: the plain text is the
// file's own buffer, with no second buffer made (bytes shared with another
// QByteArray are copied first, and the other keeps them unchanged). sealed is left
// empty either way, and a refused file's buffer is let go: no part of it, neither
// cipher text nor plain text, reaches the caller.
QByteArray DecipherProject(QByteArray&& sealed, int algorithm, bool* ok);
