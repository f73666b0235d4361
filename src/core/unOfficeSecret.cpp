/*
 * Seals short texts with an authenticated cipher and opens them again, under one key that lives as
 * Base64 in an ITEMS row. OfficeKey comes first: it starts libsodium and returns the key that the
 * caller passes to SealOfficeSecret and OpenOfficeSecret. Sealing goes from code-page bytes to
 * nonce, ciphertext and tag, then Base64 behind the mark; opening walks the same layout backwards.
 * OfficeSecretCapacity computes with that layout too, so the three have to change together.
 */
#include "unOfficeSecret.h"

#include "unCodepage.h"

#include <sodium.h>

namespace
{

// The key's row in ITEMS: a list number no code list uses, one fixed key
// column value, so a second PC's insert collides instead of adding a key.
constexpr int kOfficeKeyList = 900;
constexpr char kOfficeKeyOid[] = "OFFICE-SECRET-KEY";

// 12 and 16 bytes, so a sealed value is 28 bytes longer than its message before Base64.
constexpr int kNonceBytes = crypto_aead_chacha20poly1305_IETF_NPUBBYTES;
constexpr int kMacBytes = crypto_aead_chacha20poly1305_IETF_ABYTES;

std::optional<QByteArray> readKey(db::Database &db)
{
    const QVariant v = db.selectValue(
        QStringLiteral("SELECT DOC FROM ITEMS WHERE OID = ? AND ITEMOID = ?"),
        { QString::fromLatin1(kOfficeKeyOid), kOfficeKeyList });
    if (v.isNull()) {
        return std::nullopt;
    }
    const QByteArray key = QByteArray::fromBase64(v.toString().trimmed().toLatin1());
    // fromBase64 skips characters it cannot use, so the size is what shows damage. Throwing
    // matters: nullopt would tell OfficeKey that there is no key yet.
    if (key.size() != crypto_aead_chacha20poly1305_IETF_KEYBYTES) {
        throw db::Error(db::ErrorKind::Usage, QStringLiteral("the office key in ITEMS is damaged"));
    }
    return key;
}

} // namespace

QByteArray OfficeKey(db::Database &db)
{
    if (sodium_init() < 0) {
        throw db::Error(db::ErrorKind::Usage, QStringLiteral("libsodium did not start"));
    }
    if (auto key = readKey(db)) {
        return *key;
    }
    QByteArray key(crypto_aead_chacha20poly1305_IETF_KEYBYTES, Qt::Uninitialized);
    crypto_aead_chacha20poly1305_ietf_keygen(reinterpret_cast<unsigned char *>(key.data()));
    try {
        db.execute(QStringLiteral("INSERT INTO ITEMS (OID, OFFICEID, USERID, ITEMOID, DOC, SORTNO) "
                                  "VALUES (?, '', '', ?, ?, 0)"),
            { QString::fromLatin1(kOfficeKeyOid), kOfficeKeyList, QString::fromLatin1(key.toBase64()) });
    } catch (const db::Error &e) {
        if (e.isLostConnection()) {
            throw;
        }
        // Another PC stored its key first: use that one.
    }
    // Read back even after its own insert, so the PC that lost the race returns the same stored
    // key as the winner.
    if (auto stored = readKey(db)) {
        return *stored;
    }
    throw db::Error(db::ErrorKind::Usage, QStringLiteral("the office key could not be stored"));
}

bool IsOfficeSealed(const QString &stored)
{
    return stored.startsWith(QLatin1String(kOfficeSecretMark));
}

int OfficeSecretCapacity(int columnBytes)
{
    // sizeof counts the closing zero, hence the 1. For 80 bytes: 80 - 5 = 75, 18 whole groups of
    // four hold 54 bytes, less 28 leaves 26.
    const int base64 = columnBytes - int(sizeof(kOfficeSecretMark) - 1);
    return base64 / 4 * 3 - kNonceBytes - kMacBytes;
}

QString SealOfficeSecret(const QByteArray &key, const QString &plain)
{
    if (plain.isEmpty()) {
        return {};
    }
    const QByteArray message = cp949::encode(plain);
    QByteArray out(kNonceBytes + message.size() + kMacBytes, Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // Drawn anew for each value, since a nonce must not repeat under one key; equal texts
    // therefore get different stored forms.
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long written = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &written,
        reinterpret_cast<const unsigned char *>(message.constData()), message.size(), nullptr, 0, nullptr, nonce,
        reinterpret_cast<const unsigned char *>(key.constData()));
    return QString::fromLatin1(kOfficeSecretMark) + QString::fromLatin1(out.toBase64());
}

std::optional<QString> OpenOfficeSecret(const QByteArray &key, const QString &stored)
{
    const QString text = stored.trimmed();
    if (!IsOfficeSealed(text)) {
        return text;
    }
    const QByteArray in = QByteArray::fromBase64(text.mid(int(sizeof(kOfficeSecretMark) - 1)).toLatin1());
    // A shorter input would make the buffer size below negative.
    if (in.size() < kNonceBytes + kMacBytes || key.size() != crypto_aead_chacha20poly1305_IETF_KEYBYTES) {
        return std::nullopt;
    }
    QByteArray plain(in.size() - kNonceBytes - kMacBytes, Qt::Uninitialized);
    unsigned long long length = 0;
    const auto *nonce = reinterpret_cast<const unsigned char *>(in.constData());
    if (crypto_aead_chacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plain.data()), &length,
            nullptr, nonce + kNonceBytes, in.size() - kNonceBytes, nullptr, 0, nonce,
            reinterpret_cast<const unsigned char *>(key.constData()))
        != 0) {
        return std::nullopt;
    }
    plain.truncate(int(length));
    return cp949::decode(plain);
}
