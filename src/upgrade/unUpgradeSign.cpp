/*
 * Makes Ed25519 keys with libsodium, signs archives and checks them. SignArchiveFile reads the
 * archive, has SignDetached sign its bytes and writes the result as Base64 beside it;
 * VerifyArchiveFile goes the other way and ends in VerifyDetached. Text from a key, a signature
 * file or the settings passes through FromBase64, which insists on the exact decoded length. The
 * functions that use libsodium call InitSodium first and give an empty or false result when it
 * fails.
 */
#include "unUpgradeSign.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace {

bool InitSodium()
{
    // sodium_init returns 0 the first time, 1 when it was already done and -1 on failure. The
    // static keeps the first answer for the whole run, so a failure is not tried again.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Trimming removes the newline that the writers here append. Any other stray character aborts the
// decoding, and a wrong length is refused: 32 bytes are 44 characters of Base64, 64 bytes are 88.
std::optional<QByteArray> FromBase64(const QByteArray &text, int size)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size) {
        return std::nullopt;
    }
    return decoded.decoded;
}

} // namespace

TSigningKeys GenerateSigningKeys()
{
    TSigningKeys keys;
    // Both keys are still empty when the library cannot start, which is how a caller notices the
    // failure.
    if (!InitSodium()) {
        return keys;
    }
    keys.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    keys.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(keys.publicKey.data()),
                        reinterpret_cast<unsigned char *>(keys.secretKey.data()));
    return keys;
}

QByteArray SignDetached(const QByteArray &data, const QByteArray &secretKey)
{
    // libsodium takes the key as a bare pointer and reads a fixed number of bytes, so the length
    // has to be checked here. Only the length is checked, not the content.
    if (!InitSodium() || secretKey.size() != crypto_sign_SECRETKEYBYTES) {
        return {};
    }
    QByteArray sig(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return sig;
}

bool VerifyDetached(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    // Both buffers are read at fixed lengths, so a short signature or key must be turned away
    // before the call.
    if (!InitSodium() || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        return false;
    }
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       quint64(data.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
           == 0;
}

QByteArray PublicKeyOf(const QByteArray &secretKey)
{
    if (!InitSodium() || secretKey.size() != crypto_sign_SECRETKEYBYTES) {
        return {};
    }
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    // Nothing is computed from the seed here: a libsodium secret key carries its public key in the
    // second half.
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(pk.data()),
                                 reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return pk;
}

// `error` must point to a string, as it is written without a null check. The closing flush makes a
// buffered write error count as a failure.
bool WritePrivateKeyFile(const QString &path, const QByteArray &secretKey, QString *error)
{
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("%1 exists already; it is not replaced").arg(path);
        return false;
    }
    QFile f(path);
    // Owner-only from the first byte on.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(secretKey.toBase64() + '\n') < 0 || !f.flush()) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        f.close();
        QFile::remove(path);
        return false;
    }
    return true;
}

std::optional<QByteArray> ReadPrivateKeyFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    // Text that is not Base64 and a key of the wrong length both end in the same message.
    auto key = FromBase64(f.readAll(), crypto_sign_SECRETKEYBYTES);
    if (!key) {
        *error = QStringLiteral("%1 holds no private key").arg(path);
    }
    return key;
}

bool SignArchiveFile(const QString &archivePath, const QByteArray &secretKey, QString *error)
{
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(archivePath, archive.errorString());
        return false;
    }
    // The whole archive is held in memory, because the signature covers its bytes in one piece. An
    // empty result means that libsodium did not start or the key has the wrong length.
    const QByteArray sig = SignDetached(archive.readAll(), secretKey);
    if (sig.isEmpty()) {
        *error = QStringLiteral("the key cannot sign");
        return false;
    }
    // Unlike a private key file, an existing signature is overwritten, so an archive can be signed
    // again after a change.
    QFile out(archivePath + QStringLiteral(".sig"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(sig.toBase64() + '\n') < 0
        || !out.flush()) {
        *error = QStringLiteral("%1: %2").arg(out.fileName(), out.errorString());
        return false;
    }
    return true;
}

// The checks run from the key to the signature file to the archive, and the first problem decides
// the answer: without a key the result is NoKey, even if the signature is missing too.
TSignatureCheck VerifyArchiveFile(const QString &archivePath, const QString &signaturePath,
                                  const QString &publicKeyText)
{
    if (publicKeyText.trimmed().isEmpty()) {
        return TSignatureCheck::NoKey;
    }
    const auto key = FromBase64(publicKeyText.toLatin1(), crypto_sign_PUBLICKEYBYTES);
    if (!key) {
        return TSignatureCheck::BadKey;
    }
    QFile sigFile(signaturePath);
    if (!sigFile.open(QIODevice::ReadOnly)) {
        return TSignatureCheck::Missing;
    }
    // The 88 characters of a signature fit well into 1024 bytes, and the limit keeps a huge file
    // from being loaded.
    const auto sig = FromBase64(sigFile.read(1024), crypto_sign_BYTES);
    if (!sig) {
        return TSignatureCheck::Malformed;
    }
    QFile archive(archivePath);
    // An archive that cannot be opened has no value of its own and counts as Invalid.
    if (!archive.open(QIODevice::ReadOnly)) {
        return TSignatureCheck::Invalid;
    }
    return VerifyDetached(archive.readAll(), *sig, *key) ? TSignatureCheck::Valid : TSignatureCheck::Invalid;
}

QString SignatureCheckMessage(TSignatureCheck check)
{
    switch (check) {
    case TSignatureCheck::Valid:
        return {};
    case TSignatureCheck::NoKey:
        return QStringLiteral("업데이트 확인 키가 설정되어 있지 않아 설치하지 않습니다. (version.ini [UPGRADE] public_key)");
    case TSignatureCheck::BadKey:
        return QStringLiteral("업데이트 확인 키가 올바르지 않아 설치하지 않습니다. (version.ini [UPGRADE] public_key)");
    case TSignatureCheck::Missing:
        return QStringLiteral("업데이트 파일의 서명이 없어 설치하지 않습니다.");
    // Both leave the switch for the general refusal below, which would also answer for a value
    // added to the enum later.
    case TSignatureCheck::Malformed:
    case TSignatureCheck::Invalid:
        break;
    }
    return QStringLiteral("업데이트 파일의 서명이 올바르지 않아 설치하지 않습니다.");
}
