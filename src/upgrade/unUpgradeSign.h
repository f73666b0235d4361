#pragma once
// Signed update archives: an Ed25519 signature (libsodium) of the whole
// archive in a file beside it, "<archive>.sig", checked against the public
// key of version.ini before anything of the archive is used. Keys and
// signatures are kept as Base64 text; a private key file holds the 64-byte
// libsodium secret key and is readable by its owner only.

#include <QByteArray>
#include <QString>

#include <optional>

struct TSigningKeys {
    QByteArray publicKey; // 32 bytes
    QByteArray secretKey; // 64 bytes
};

TSigningKeys GenerateSigningKeys();
// The 64-byte detached signature of `data`.
QByteArray SignDetached(const QByteArray &data, const QByteArray &secretKey);
bool VerifyDetached(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);
// The public half of a secret key.
QByteArray PublicKeyOf(const QByteArray &secretKey);

// Writes a new private key file (mode 0600); refuses to replace one.
bool WritePrivateKeyFile(const QString &path, const QByteArray &secretKey, QString *error);
std::optional<QByteArray> ReadPrivateKeyFile(const QString &path, QString *error);
// Writes "<archive>.sig"; the error says why not.
bool SignArchiveFile(const QString &archivePath, const QByteArray &secretKey, QString *error);

enum class TSignatureCheck {
    Valid,
    NoKey,     // version.ini holds no public key
    BadKey,    // the key is not a Base64 Ed25519 public key
    Missing,   // no signature file came with the archive
    Malformed, // the signature file holds no signature
    Invalid,   // the signature does not fit the archive and key
};

TSignatureCheck VerifyArchiveFile(const QString &archivePath, const QString &signaturePath,
                                  const QString &publicKeyText);
// The user's message for a failed check.
QString SignatureCheckMessage(TSignatureCheck check);
