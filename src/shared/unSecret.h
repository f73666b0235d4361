#pragma once
// Protected settings values (login, gateway, device and account passwords).
//
// Stored form: "{SB1}" + Base64(nonce | crypto_secretbox(value)) under a
// per-installation key kept in the file "settings.key" beside the settings
// files, readable by the user only (0600). It is made at the first protected
// write. Older forms are still read: the "[[]]" mark followed by the value's
// bytes each combined with one fixed byte, the same combination without the
// mark (recognised by a control or high byte among its first four), and
// values typed by hand in the clear. They are rewritten in the new form at
// the next save of their record.
//
// Values are code-page bytes, so a stored value comes back byte for byte.
// No function here logs or returns a value on failure.

#include <QByteArray>
#include <QString>

#include <optional>

class TIniFile;

inline constexpr char kSecretKeyFileName[] = "settings.key";
inline constexpr char kSecretMark[] = "{SB1}";
inline constexpr char kLegacySecretMark[] = "[[]]";
// A protected value holds at most this many bytes of the plain value.
inline constexpr int kSecretMaxBytes = 250;
// The byte of the older form; only ever used to read such values.
inline constexpr unsigned char kLegacyScrambleByte = 0xA5;

// The stored form of `plain` (cut to 250 bytes without splitting a character);
// an empty value stays empty. None when the key file cannot be read or made.
std::optional<QByteArray> ScrambleSetting(const QByteArray &plain, const QString &keyFolder);

// The plain value of a stored one in any of the forms above. A value in the
// current form that does not open (another installation's key, damaged text)
// gives an empty value.
QByteArray UnscrambleSetting(const QByteArray &stored, const QString &keyFolder);

// True when the stored text is already in the current protected form.
bool IsScrambled(const QByteArray &stored);

// A secret key of an INI file, with the key file in the INI file's folder.
QString ReadSecretSetting(const TIniFile &ini, const QString &section, const QString &key, const QString &def);
// False (and the stored value left as it was) when it could not be protected.
bool WriteSecretSetting(TIniFile &ini, const QString &section, const QString &key, const QString &plain);
