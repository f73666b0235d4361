/*
 * Seals setting values with libsodium's secretbox and opens them again, under a key file kept in
 * the INI file's own folder. ReadSecretSetting and WriteSecretSetting take that folder from the
 * INI path, convert between text and code-page bytes, and leave the rest to UnscrambleSetting and
 * ScrambleSetting. Both of these get the key through obtainKey, which readies libsodium and then
 * reads the file; only sealing may go on to create it. The key is fetched anew for each value and
 * held in a KeyHolder, so no copy stays in memory between calls.
 */
#include "unSecret.h"

#include "unCodepage.h"
#include "unIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSecret, "vudovor.shared.secret")

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyHolder {
    Key key {};
    ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

// sodium_init gives 0 the first time, 1 when already done and -1 on failure. The static runs it
// once, so a failed start is not retried.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool readKey(const QString &path, Key &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Asks for one byte more than the key, so a file that is too long shows as well: of 40 bytes
    // it gets 33, not 32, and refuses the file.
    const QByteArray bytes = f.read(qint64(key.size()) + 1);
    if (bytes.size() != qsizetype(key.size())) {
        qCWarning(lcSecret) << "key file" << path << "is damaged";
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), key.begin());
    // A copy restored from a backup may have lost its mode; only the user reads it.
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // On Unix Qt reports the owner's rights a second time as the User flags, so both sets are let
    // through. A mode of 0644 still has group and other bits left over and is set back to 0600.
    if ((f.permissions() & ~(own | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0) {
        f.setPermissions(own);
    }
    return true;
}

// Written to a private temporary file and linked into place, so a second
// program making the key at the same moment never sees half a file: the one
// whose link fails reads the winner's key.
bool createKey(const QString &path, Key &key)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    crypto_secretbox_keygen(key.data());
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".tmp" + QByteArray::number(qint64(::getpid()));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // A short write counts as a failure, and the bytes are flushed before the link gives them
    // their final name.
    const bool written = ::write(fd, key.data(), key.size()) == ssize_t(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link fails when the target exists, where a rename would replace it and leave values sealed
    // under the other program's key impossible to open.
    const bool linked = written && ::link(temp.constData(), target.constData()) == 0;
    // Saved at once, because unlink may change errno.
    const int linkError = errno;
    ::unlink(temp.constData());
    if (linked) {
        return true;
    }
    return written && linkError == EEXIST && readKey(path, key);
}

// With `create` false a missing key is a plain failure: a new key could not open anything sealed
// earlier.
bool obtainKey(const QString &keyFolder, bool create, Key &key)
{
    if (!sodiumReady()) {
        return false;
    }
    const QString path = QDir(keyFolder).filePath(QString::fromLatin1(kSecretKeyFileName));
    if (readKey(path, key)) {
        return true;
    }
    if (!create || QFileInfo::exists(path)) {
        // A damaged key file is kept: it may be repaired from a backup.
        return false;
    }
    if (!createKey(path, key)) {
        qCWarning(lcSecret) << "cannot make key file" << path;
        return false;
    }
    return true;
}

// XOR undoes itself: 'a' (0x61) was stored as 0xC4, and 0xC4 ^ 0xA5 gives 0x61 again.
QByteArray xorBytes(QByteArrayView bytes)
{
    QByteArray out = bytes.toByteArray();
    for (char &c : out) {
        c = char(static_cast<unsigned char>(c) ^ kLegacyScrambleByte);
    }
    return out;
}

// Needs at least four bytes, which the caller checks. XOR with 0xA5 sets the high bit of an ASCII
// character ('p', 0x70, becomes 0xD5), while a typed "pass" stays within 0x21 to 0x7F.
bool looksLegacyUnmarked(QByteArrayView stored)
{
    for (qsizetype i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(stored[i]);
        if (c < 0x21 || c >= 0x80) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsScrambled(const QByteArray &stored)
{
    return stored.startsWith(kSecretMark);
}

std::optional<QByteArray> ScrambleSetting(const QByteArray &plain, const QString &keyFolder)
{
    const QByteArray value = cp949::cutBytes(plain, kSecretMaxBytes);
    // Settled before the key is asked for, so saving an empty value makes no key file.
    if (value.isEmpty()) {
        return QByteArray();
    }
    KeyHolder k;
    if (!obtainKey(keyFolder, true, k.key)) {
        return std::nullopt;
    }
    // Nonce (24 bytes), MAC (16) and ciphertext in one buffer: an 8-byte value takes 48 bytes, 64
    // characters in Base64.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + value.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(value.constData()),
                          static_cast<unsigned long long>(value.size()), nonce, k.key.data());
    return QByteArray(kSecretMark) + box.toBase64();
}

QByteArray UnscrambleSetting(const QByteArray &stored, const QString &keyFolder)
{
    if (stored.size() < 4) {
        return stored;
    }
    if (stored.startsWith(kSecretMark)) {
        const auto decoded = QByteArray::fromBase64Encoding(stored.sliced(qstrlen(kSecretMark)),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
        KeyHolder k;
        // A box shorter than 40 bytes would give `plain` a negative size. The key file comes last,
        // so malformed text never touches it.
        if (!decoded || decoded.decoded.size() < overhead || !obtainKey(keyFolder, false, k.key)) {
            qCWarning(lcSecret) << "a protected setting cannot be opened in" << keyFolder;
            return {};
        }
        const auto *nonce = reinterpret_cast<const unsigned char *>(decoded.decoded.constData());
        QByteArray plain(decoded.decoded.size() - overhead, '\0');
        // The MAC is checked first; a wrong key or a changed byte gives non-zero.
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                       nonce + crypto_secretbox_NONCEBYTES,
                                       static_cast<unsigned long long>(decoded.decoded.size()
                                                                       - crypto_secretbox_NONCEBYTES),
                                       nonce, k.key.data())
            != 0) {
            qCWarning(lcSecret) << "a protected setting does not open with the key in" << keyFolder;
            return {};
        }
        return plain;
    }
    if (stored.startsWith(kLegacySecretMark)) {
        return xorBytes(QByteArrayView(stored).sliced(qstrlen(kLegacySecretMark)));
    }
    return looksLegacyUnmarked(stored) ? xorBytes(stored) : stored;
}

QString ReadSecretSetting(const TIniFile &ini, const QString &section, const QString &key, const QString &def)
{
    // `def` stands in only for an absent key, not for a value that fails to open.
    if (!ini.valueExists(section, key)) {
        return def;
    }
    const QString folder = QFileInfo(ini.fileName()).absolutePath();
    return cp949::decode(UnscrambleSetting(ini.readBytes(section, key), folder));
}

bool WriteSecretSetting(TIniFile &ini, const QString &section, const QString &key, const QString &plain)
{
    const QString folder = QFileInfo(ini.fileName()).absolutePath();
    // Cut here as ScrambleSetting cuts, or a 300-byte password would never equal its stored 250
    // bytes and would be sealed again at every save.
    const QByteArray value = cp949::cutBytes(cp949::encode(plain), kSecretMaxBytes);
    // Every sealing takes a fresh nonce; an unchanged password keeps its
    // stored text, so saving an unchanged record does not rewrite the file.
    const QByteArray current = ini.readBytes(section, key);
    // Values in an older form or in the clear fail this test even when equal, which is how they
    // get rewritten.
    if (ini.valueExists(section, key) && (IsScrambled(current) || current.isEmpty())
        && UnscrambleSetting(current, folder) == value) {
        return true;
    }
    const std::optional<QByteArray> stored = ScrambleSetting(value, folder);
    if (!stored) {
        qCWarning(lcSecret) << "protected setting" << section << key << "not saved";
        return false;
    }
    return ini.writeBytes(section, key, *stored);
}
