/*
 * Parses an INI file into lines that keep their stored text, answers reads from them and logs each
 * accepted write as an operation. record() applies an operation to the copy in memory at once and
 * then appends it to the log, so reads see unsaved writes. updateFile() parses the file again,
 * replays the log in order through the same apply(), saves when a line changed and takes the
 * merged lines as the new copy. Names are handled inside as code-page bytes and become text again
 * when listed. The multi-line helpers at the end are built on the public reads and writes.
 */
#include "unIniFile.h"

#include "unCodepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <cctype>
#include <climits>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcIni, "vudovor.shared.ini")

namespace {

// The UTF-8 byte order mark. It is cut off before parsing, since a '[' behind it would not be the
// first character of its line, and put back on saving.
const QByteArray kBom("\xEF\xBB\xBF");

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimBlanks(QByteArrayView v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && isBlank(v[b])) {
        ++b;
    }
    while (e > b && isBlank(v[e - 1])) {
        --e;
    }
    return v.sliced(b, e - b).toByteArray();
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Names are matched the way the old platform did for ASCII letters; a
// two-byte character compares exactly, trail byte included (its trail byte
// may look like an ASCII letter: 햏 and 핪 differ only in its case).
bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        // A byte from 0x81 up starts a two-byte character. Both bytes are compared exactly and the
        // extra ++i steps over the trail byte, so that it is not folded as a letter.
        if (uchar(a[i]) >= 0x81) {
            if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1])) {
                return false;
            }
            ++i;
        } else if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// Section and key names as text and back, losslessly: a byte that is no
// whole character of the code page (half a character at the end of a name)
// stands for itself as a private-use character, so a listed name always
// finds its line again.
constexpr char16_t kRawByteBase = 0xF700;

QString nameText(QByteArrayView bytes)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80) {
            out += QChar(c);
            continue;
        }
        // The pair counts when it decodes to exactly one real character. The bytes B0 A1 give one
        // Hangul syllable, while a lone B0 at the end of a name falls through and becomes U+F7B0.
        if (c >= 0x81 && i + 1 < bytes.size()) {
            const QString pair = cp949::decode(bytes.sliced(i, 2));
            if (pair.size() == 1 && pair.front() != QChar::ReplacementCharacter) {
                out += pair;
                ++i;
                continue;
            }
        }
        out += QChar(char16_t(kRawByteBase + c));
    }
    return out;
}

QByteArray nameBytes(const QString &name)
{
    QByteArray out;
    qsizetype from = 0;
    // Runs one step past the last character so that the text after the final raw byte is encoded
    // too. For "A" followed by U+F7B0 the run "A" is encoded, the byte B0 is appended, and the
    // last step adds an empty run.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const bool raw = i < name.size() && name.at(i).unicode() >= kRawByteBase + 0x80
            && name.at(i).unicode() <= kRawByteBase + 0xFF;
        if (raw || i == name.size()) {
            out += cp949::encode(QStringView(name).sliced(from, i - from));
            if (raw) {
                out += char(name.at(i).unicode() - kRawByteBase);
            }
            from = i + 1;
        }
    }
    return out;
}

QByteArray unquote(QByteArray v)
{
    // The size check keeps a value that is a single quote character from being taken as both ends
    // of a pair.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.sliced(1, v.size() - 2);
    }
    return v;
}

// Blanks at the ends or enclosing quotes would be lost on reading; a pair of
// quotes around the value keeps it byte for byte.
QByteArray quoteForStore(const QByteArray &v)
{
    if (v.isEmpty()) {
        return v;
    }
    const bool blanks = isBlank(v.front()) || isBlank(v.back());
    // A value that already has its own quotes gets a second pair, because unquote() strips one
    // pair on reading and would otherwise take the value's own.
    const bool quoted = v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
    return (blanks || quoted) ? '"' + v + '"' : v;
}

// A line break would split the entry into two lines at the next parse.
bool storable(QByteArrayView v)
{
    return !v.contains('\r') && !v.contains('\n') && !v.contains('\0');
}

} // namespace

// ---------------------------------------------------------------------------
// The parsed file: every line as stored, with sections and entries recognised.

struct IniLine {
    // Other covers blank lines, comments and whatever is not recognised; such a line has just its
    // text, which is written back unchanged.
    enum Kind { Other, Section, Entry };
    Kind kind = Other;
    QByteArray text; // the line as stored, without its line break
    QByteArray name; // section name or key, as stored
    QByteArray value;
};

struct IniDocument {
    bool bom = false;
    std::vector<IniLine> lines;

    static IniLine parseLine(const QByteArray &raw)
    {
        IniLine line;
        line.text = raw;
        const QByteArray t = trimBlanks(raw);
        if (t.isEmpty() || t.front() == ';' || t.front() == '#') {
            return line;
        }
        if (t.front() == '[') {
            const qsizetype close = t.indexOf(']');
            line.kind = IniLine::Section;
            // Without a closing ']' the rest of the line is the name. For "[ Main ]" the bracket
            // is at index 7, so the six characters between are taken and trimmed to "Main".
            line.name = trimBlanks(QByteArrayView(t).sliced(1, (close < 0 ? t.size() : close) - 1));
            return line;
        }
        // The first '=' divides the line, so "a=b=c" is key "a" with value "b=c". A line without
        // '=', or starting with it, stays Other.
        const qsizetype eq = t.indexOf('=');
        if (eq <= 0) {
            return line;
        }
        line.kind = IniLine::Entry;
        line.name = trimBlanks(QByteArrayView(t).first(eq));
        line.value = unquote(trimBlanks(QByteArrayView(t).sliced(eq + 1)));
        if (line.name.isEmpty()) {
            line.kind = IniLine::Other;
        }
        return line;
    }

    void parse(QByteArray bytes)
    {
        lines.clear();
        bom = bytes.startsWith(kBom);
        if (bom) {
            bytes.remove(0, kBom.size());
        }
        // CR LF, bare LF (files saved by Linux editors) and a last line without a break.
        for (QByteArray raw : bytes.split('\n')) {
            if (raw.endsWith('\r')) {
                raw.chop(1);
            }
            lines.push_back(parseLine(raw));
        }
        // Splitting "a\n" gives "a" and an empty piece. That piece is not a line, and keeping it
        // would add a blank line at each save.
        if (!lines.empty() && lines.back().text.isEmpty() && bytes.endsWith('\n')) {
            lines.pop_back();
        }
        // Splitting empty input still gives one empty piece, so a missing or empty file is brought
        // back to no lines at all.
        if (bytes.isEmpty()) {
            lines.clear();
        }
    }

    // Each line gets CR LF, the last one included, so a file kept with bare LF changes its breaks
    // throughout once a value in it really changes.
    QByteArray serialize() const
    {
        QByteArray out = bom ? kBom : QByteArray();
        for (const IniLine &l : lines) {
            out += l.text;
            out += "\r\n";
        }
        return out;
    }

    // Index of the first section header of that name, or -1.
    qsizetype findSection(QByteArrayView section) const
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == IniLine::Section && sameName(lines[i].name, section)) {
                return qsizetype(i);
            }
        }
        return -1;
    }

    // Gives the index one past the section's last line, which is the next header or the end of the
    // file. Comments and blank lines before the next header therefore belong to this section.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < qsizetype(lines.size()) && lines[i].kind != IniLine::Section) {
            ++i;
        }
        return i;
    }

    // The first entry of that key in the first section of that name, or -1.
    qsizetype findEntry(QByteArrayView section, QByteArrayView key) const
    {
        const qsizetype h = findSection(section);
        if (h < 0) {
            return -1;
        }
        const qsizetype end = sectionEnd(h);
        for (qsizetype i = h + 1; i < end; ++i) {
            if (lines[i].kind == IniLine::Entry && sameName(lines[i].name, key)) {
                return i;
            }
        }
        return -1;
    }

    void setValue(const QByteArray &section, const QByteArray &key, const QByteArray &value)
    {
        const qsizetype at = findEntry(section, key);
        if (at >= 0) {
            IniLine &l = lines[at];
            // An equal value leaves the stored text alone, with its spacing and quotes, so the
            // save sees no change. With "Key = 5" stored, writing 5 keeps the line and writing 6
            // turns it into "Key=6", in the stored case of the name.
            if (l.value != value) {
                l.value = value;
                l.text = l.name + '=' + quoteForStore(value);
            }
            return;
        }
        IniLine entry;
        entry.kind = IniLine::Entry;
        entry.name = key;
        entry.value = value;
        entry.text = key + '=' + quoteForStore(value);
        // findEntry() answers -1 both for a missing section and for a missing key, so the section
        // is looked up again to tell them apart.
        qsizetype h = findSection(section);
        if (h < 0) {
            // A new section is set off by one blank line, unless the file is empty or already ends
            // with a blank line.
            if (!lines.empty() && !trimBlanks(lines.back().text).isEmpty()) {
                lines.push_back(IniLine {});
            }
            lines.push_back(parseLine('[' + section + ']'));
            lines.push_back(entry);
            return;
        }
        // After the last non-blank line of the section, so blank lines that
        // separate it from the next one stay in place.
        qsizetype insertAt = h + 1;
        // For a header at 0, an entry at 1, a blank line at 2 and the next header at 3, insertAt
        // becomes 2 and the new entry lands before the blank line. In a section without content it
        // goes right below the header.
        const qsizetype end = sectionEnd(h);
        for (qsizetype i = h + 1; i < end; ++i) {
            if (!trimBlanks(lines[i].text).isEmpty()) {
                insertAt = i + 1;
            }
        }
        lines.insert(lines.begin() + insertAt, entry);
    }

    void removeKey(const QByteArray &section, const QByteArray &key)
    {
        // Every duplicate, so that a later copy does not surface after the delete.
        for (qsizetype at = findEntry(section, key); at >= 0; at = findEntry(section, key)) {
            lines.erase(lines.begin() + at);
        }
    }

    void removeSection(const QByteArray &section)
    {
        // Repeats for further sections of the same name; otherwise the next one would become the
        // first and its old values would show up. The end is worked out anew each round because
        // erasing shifts the indexes.
        for (qsizetype h = findSection(section); h >= 0; h = findSection(section)) {
            lines.erase(lines.begin() + h, lines.begin() + sectionEnd(h));
        }
    }
};

// Comparing the text is enough, since kind, name and value follow from it.
bool sameLines(const IniDocument &a, const IniDocument &b)
{
    if (a.bom != b.bom || a.lines.size() != b.lines.size()) {
        return false;
    }
    for (size_t i = 0; i < a.lines.size(); ++i) {
        if (a.lines[i].text != b.lines[i].text) {
            return false;
        }
    }
    return true;
}

// One remembered write. Section and key are already code-page bytes, so a replay needs no
// conversion; DeleteKey leaves the value empty, EraseSection the key as well.
struct IniOp {
    enum Kind { Set, DeleteKey, EraseSection };
    Kind kind;
    QByteArray section;
    QByteArray key;
    QByteArray value;
};

// doc is the file as last read with the pending operations applied, and ops holds those operations
// in the order they were called. The order matters: a Set after an EraseSection must survive the
// replay.
struct TIniFile::Impl {
    IniDocument doc;
    std::vector<IniOp> ops;

    // The target is a parameter so that the same rules serve the copy in memory and the freshly
    // read file.
    void apply(IniDocument &target, const IniOp &op) const
    {
        switch (op.kind) {
        case IniOp::Set:
            target.setValue(op.section, op.key, op.value);
            break;
        case IniOp::DeleteKey:
            target.removeKey(op.section, op.key);
            break;
        case IniOp::EraseSection:
            target.removeSection(op.section);
            break;
        }
    }

    void record(IniOp op)
    {
        // Applied before the push, because std::move leaves op without its contents.
        apply(doc, op);
        ops.push_back(std::move(op));
    }
};

namespace {

enum class ReadResult { Ok, Missing, Unreadable };

// Missing is kept apart from Unreadable: a missing file counts as empty and may be created, while
// one that cannot be read must not be replaced.
ReadResult readWhole(const QString &fileName, QByteArray &bytes)
{
    bytes.clear();
    QFile f(fileName);
    if (!f.exists()) {
        return ReadResult::Missing;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        return ReadResult::Unreadable;
    }
    bytes = f.readAll();
    return f.error() == QFileDevice::NoError ? ReadResult::Ok : ReadResult::Unreadable;
}

bool storableName(QByteArrayView name, bool section)
{
    // The parser trims blanks around names, so a name with blanks at its ends would not be found
    // again after a reload. The tests run on the encoded bytes, which are what the line will hold.
    if (name.isEmpty() || !storable(name) || trimBlanks(name).size() != name.size()) {
        return false;
    }
    // A key read back as a comment or a section line would be lost.
    return section ? !name.contains(']')
                   : (!name.contains('=') && name.front() != '[' && name.front() != ';' && name.front() != '#');
}

} // namespace

TIniFile::TIniFile(const QString &fileName)
    : m_fileName(fileName)
    , d(std::make_unique<Impl>())
{
    QByteArray bytes;
    if (readWhole(m_fileName, bytes) == ReadResult::Unreadable) {
        qCWarning(lcIni) << "cannot read" << m_fileName << "- using defaults";
    }
    d->doc.parse(bytes);
}

TIniFile::~TIniFile()
{
    // A failed save can just be logged here; a caller that must know the outcome has to call
    // updateFile() itself beforehand.
    if (hasPendingWrites() && !updateFile()) {
        qCWarning(lcIni) << "settings not saved to" << m_fileName;
    }
}

bool TIniFile::sectionExists(const QString &section) const
{
    return d->doc.findSection(nameBytes(section)) >= 0;
}

bool TIniFile::valueExists(const QString &section, const QString &key) const
{
    return d->doc.findEntry(nameBytes(section), nameBytes(key)) >= 0;
}

QStringList TIniFile::sections() const
{
    QStringList out;
    // Goes by header lines, so a section that occurs twice is listed twice, although reads use the
    // first.
    for (const IniLine &l : d->doc.lines) {
        if (l.kind == IniLine::Section) {
            out << nameText(l.name);
        }
    }
    return out;
}

QStringList TIniFile::keys(const QString &section) const
{
    QStringList out;
    const qsizetype h = d->doc.findSection(nameBytes(section));
    if (h < 0) {
        return out;
    }
    const qsizetype end = d->doc.sectionEnd(h);
    for (qsizetype i = h + 1; i < end; ++i) {
        if (d->doc.lines[i].kind == IniLine::Entry) {
            out << nameText(d->doc.lines[i].name);
        }
    }
    return out;
}

QByteArray TIniFile::readBytes(const QString &section, const QString &key, const QByteArray &def) const
{
    const qsizetype at = d->doc.findEntry(nameBytes(section), nameBytes(key));
    return at < 0 ? def : d->doc.lines[at].value;
}

QString TIniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const qsizetype at = d->doc.findEntry(nameBytes(section), nameBytes(key));
    return at < 0 ? def : cp949::decode(d->doc.lines[at].value);
}

int TIniFile::readInteger(const QString &section, const QString &key, int def) const
{
    // No default is passed, so an absent key arrives as an empty value and gives def by the same
    // test as a stored empty one.
    QByteArray v = readBytes(section, key).trimmed();
    if (v.isEmpty()) {
        return def;
    }
    int base = 10;
    bool negative = false;
    if (v.front() == '-' || v.front() == '+') {
        negative = v.front() == '-';
        v.remove(0, 1);
    }
    // The sign is taken off before the prefix, so "-$10" is read as -16. A sign or prefix with
    // nothing behind it passes the digit loop but fails in toLongLong and gives def.
    if (v.startsWith('$')) {
        v.remove(0, 1);
        base = 16;
    } else if (v.startsWith("0x") || v.startsWith("0X")) {
        v.remove(0, 2);
        base = 16;
    }
    // Digits only: toLongLong would take a sign or blanks in the middle.
    for (char c : std::as_const(v)) {
        const auto u = static_cast<unsigned char>(c);
        if (base == 16 ? !std::isxdigit(u) : !std::isdigit(u)) {
            return def;
        }
    }
    bool ok = false;
    qlonglong n = v.toLongLong(&ok, base);
    if (!ok) {
        return def;
    }
    n = negative ? -n : n;
    // Accepts the signed and the unsigned 32-bit range together. "$FFFFFFFF" is 4294967295 and
    // becomes -1 through quint32, and "-5" comes out as -5 again; anything outside gives def.
    if (n < qlonglong(INT_MIN) || n > qlonglong(UINT_MAX)) {
        return def;
    }
    return static_cast<int>(static_cast<quint32>(n));
}

bool TIniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Words such as "true" are not numbers and therefore give def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::readFloat(const QString &section, const QString &key, double def) const
{
    QByteArray v = readBytes(section, key).trimmed();
    // "3,5" is read as 3.5. A comma is not a thousands separator: "1,234.5" turns into "1.234.5",
    // fails to convert and gives def.
    v.replace(',', '.');
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok ? n : def;
}

bool TIniFile::writeBytes(const QString &section, const QString &key, const QByteArray &value)
{
    const QByteArray s = nameBytes(section);
    const QByteArray k = nameBytes(key);
    // Checked before record(), so an operation that would damage the line structure enters neither
    // the copy in memory nor the log.
    if (!storableName(s, true) || !storableName(k, false) || !storable(value)) {
        // The value is not logged: it may be a password.
        qCWarning(lcIni) << "cannot store" << section << key << "in" << m_fileName;
        return false;
    }
    d->record({IniOp::Set, s, k, value});
    return true;
}

bool TIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return writeBytes(section, key, cp949::encode(value));
}

void TIniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeBytes(section, key, QByteArray::number(value));
}

void TIniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeBytes(section, key, value ? "1" : "0");
}

void TIniFile::writeFloat(const QString &section, const QString &key, double value)
{
    // Fifteen significant digits keep 0.1 as "0.1", where seventeen would give
    // 0.10000000000000001.
    writeBytes(section, key, QByteArray::number(value, 'g', 15));
}

void TIniFile::deleteKey(const QString &section, const QString &key)
{
    // Recorded even when the key is absent here, because another program may have added it to the
    // file by the time the log is replayed.
    d->record({IniOp::DeleteKey, nameBytes(section), nameBytes(key), {}});
}

void TIniFile::eraseSection(const QString &section)
{
    d->record({IniOp::EraseSection, nameBytes(section), {}, {}});
}

bool TIniFile::hasPendingWrites() const { return !d->ops.empty(); }

bool TIniFile::updateFile()
{
    if (d->ops.empty()) {
        return true;
    }
    QByteArray disk;
    if (readWhole(m_fileName, disk) == ReadResult::Unreadable) {
        qCWarning(lcIni) << "not rewriting unreadable" << m_fileName;
        return false;
    }
    IniDocument merged;
    merged.parse(disk);
    // Copied before the replay, so the comparison below shows what the log changes against the
    // file as it is now, not as it was when this object was made.
    const IniDocument before = merged;
    for (const IniOp &op : d->ops) {
        d->apply(merged, op);
    }
    // Compared line by line, so a file kept with bare LF is not rewritten
    // merely to change its line breaks.
    if (!sameLines(before, merged)) {
        const QByteArray out = merged.serialize();
        // QSaveFile does not create folders, so the path has to exist before open().
        QDir().mkpath(QFileInfo(m_fileName).absolutePath());
        QSaveFile f(m_fileName);
        // QSaveFile writes to a temporary file and puts it in place at commit(), so the old file
        // stays whole if a step fails. The early return keeps ops, and a later call tries again.
        if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
            qCWarning(lcIni) << "cannot write" << m_fileName << f.errorString();
            return false;
        }
    }
    // From here on reads also show what other programs wrote in the meantime. The log is cleared
    // even when nothing had to be written, since the file already holds its results.
    d->doc = std::move(merged);
    d->ops.clear();
    return true;
}

// ---------------------------------------------------------------------------

QString ReadMultiLine(const TIniFile &ini, const QString &section, const QString &key)
{
    QString text;
    for (int i = 0;; ++i) {
        // The closing mark doubles as the default, so a missing key and a stored mark end the loop
        // through the same test.
        const QString line = ini.readString(section, QStringLiteral("%1_%2").arg(key).arg(i),
                                            QString::fromLatin1(kEndOfItem));
        if (line == QLatin1String(kEndOfItem)) {
            break;
        }
        if (!text.isEmpty()) {
            text += QStringLiteral("\r\n");
        }
        text += line;
    }
    return text;
}

void WriteMultiLine(TIniFile &ini, const QString &section, const QString &key, const QString &text)
{
    // Qt editors give bare LF; a lone CR cannot be stored in a line either.
    QString normal = text;
    // CR LF goes first; with lone CRs replaced before it, each CR LF would become two breaks and
    // add an empty line.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normal.split(QLatin1Char('\n'));
    // The piece after the last break is written only when it holds something.
    if (lines.back().isEmpty()) {
        lines.removeLast();
    }
    // The text "a", CR LF, "b", CR LF splits into "a", "b" and an empty piece that is dropped, so
    // _0 and _1 hold the lines and _2 the mark. An empty text writes the mark at _0.
    int n = 0;
    for (const QString &line : std::as_const(lines)) {
        // The cut is made after encoding, because the limit counts code-page bytes and a Hangul
        // syllable takes two of them.
        ini.writeBytes(section, QStringLiteral("%1_%2").arg(key).arg(n++),
                       cp949::cutBytes(cp949::encode(line), kMultiLineMaxBytes));
    }
    // When three lines shrink to one, the mark replaces the old _1, and reading stops there before
    // the old _2 and _3.
    ini.writeBytes(section, QStringLiteral("%1_%2").arg(key).arg(n), kEndOfItem);
}
