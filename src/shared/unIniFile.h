#pragma once
// The product's INI files: code page 949, CR LF, section and key names matched
// case-blind while keys keep the case they were stored with. Values are kept as
// the bytes stored (texts are decoded and encoded through cp949 only at the
// typed accessors), so a protected value comes back byte for byte.
//
// A TIniFile reads the whole file when it is made; writes change the copy in
// memory and are remembered. updateFile() (also run by the destructor) reads
// the file afresh, replays the remembered writes onto it and writes it back
// only when the bytes differ: keys another program wrote in between survive,
// the last writer of a key wins, and a file whose values did not change is
// never rewritten. Unknown keys, comments and the order of lines are kept.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class TIniFile {
public:
    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    const QString &fileName() const { return m_fileName; }

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    // Key names of the first section of that name, as stored.
    QStringList keys(const QString &section) const;

    // The stored bytes, with blanks around them and one pair of enclosing
    // quotes removed; `def` when the key is absent. A present empty value is empty.
    QByteArray readBytes(const QString &section, const QString &key, const QByteArray &def = {}) const;
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // Decimal (or "$"/"0x" hexadecimal) text; empty or not wholly a number gives `def`.
    // Values up to 0xFFFFFFFF wrap into int, as colour values are stored either way.
    int readInteger(const QString &section, const QString &key, int def) const;
    // Any non-zero number is true.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // '.' or ',' as decimal separator.
    double readFloat(const QString &section, const QString &key, double def) const;

    // False (and nothing written) for a value holding a line break or NUL, or a
    // name that cannot be stored in a line.
    bool writeBytes(const QString &section, const QString &key, const QByteArray &value);
    bool writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);

    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // True when the file now holds every write (also when there was nothing to
    // do). On failure the file on disk is left as it was and the writes stay
    // pending. A file that exists but cannot be read is never overwritten.
    bool updateFile();
    bool hasPendingWrites() const;

private:
    struct Impl;
    QString m_fileName;
    std::unique_ptr<Impl> d;
};

// Multi-line values under numbered keys "<key>_0", "<key>_1" ... closed by the
// value "END_OF_ITEM". Reading stops at the first "END_OF_ITEM" or missing key,
// so keys left over from a longer earlier text are ignored, not removed.
inline constexpr char kEndOfItem[] = "END_OF_ITEM";
inline constexpr int kMultiLineMaxBytes = 2000;

// Lines are joined by CR LF; an empty line before any text is dropped.
QString ReadMultiLine(const TIniFile &ini, const QString &section, const QString &key);
// Any lone LF or CR counts as CR LF; each line is cut to 2000 code-page bytes.
void WriteMultiLine(TIniFile &ini, const QString &section, const QString &key, const QString &text);
