/*
 * Holds a two-level phone book as one flat list and moves it to and from a pair of files matched
 * by position: the n-th non-blank tree line belongs to the n-th fixed-size record. A member
 * belongs to the nearest level 0 node before it, so the order of the list is the structure and
 * edits must keep it. The editor changes the list in memory, and saving does not reset its
 * modified flag.
 */
#include "unPhonebook.h"

#include "unCodepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

namespace
{

struct TField {
    int offset, width;
    QString TPhonebookRecord::*member;
};

// Bytes 0 to 3 hold the kind. Each offset is the one before plus its width, and the last field
// ends at 220 + 256 = 476, the record size; a changed width moves what follows and breaks existing
// files.
const TField kFields[] = {
    { 4, 21, &TPhonebookRecord::OFFICEID },
    { 25, 21, &TPhonebookRecord::USERID },
    { 46, 22, &TPhonebookRecord::key },
    { 68, 62, &TPhonebookRecord::group },
    { 130, 42, &TPhonebookRecord::name },
    { 172, 16, &TPhonebookRecord::direct },
    { 188, 16, &TPhonebookRecord::extension },
    { 204, 16, &TPhonebookRecord::mobile },
    { 220, 256, &TPhonebookRecord::remark },
};

} // namespace

QByteArray EncodePhonebookRecord(const TPhonebookRecord &r)
{
    QByteArray out(kPhonebookRecordSize, '\0');
    qToLittleEndian<qint32>(r.kind, out.data());
    for (const TField &f : kFields) {
        // Widths count encoded bytes, so the cut comes after encoding. One byte less than the
        // width keeps a terminating zero: a field of 16 holds at most 15 bytes of text.
        const QByteArray text = cp949::cutBytes(cp949::encode(r.*f.member), f.width - 1);
        std::copy(text.begin(), text.end(), out.begin() + f.offset);
    }
    return out;
}

TPhonebookRecord DecodePhonebookRecord(QByteArrayView bytes)
{
    TPhonebookRecord r;
    if (bytes.size() < kPhonebookRecordSize) {
        return r;
    }
    r.kind = qFromLittleEndian<qint32>(bytes.data());
    for (const TField &f : kFields) {
        QByteArrayView field = bytes.sliced(f.offset, f.width);
        const qsizetype end = field.indexOf('\0');
        // A field filled to its last byte has no zero and is taken at full width.
        r.*f.member = cp949::decode(end < 0 ? field : field.first(end));
    }
    return r;
}

QString MemberCaption(const TPhonebookRecord &r)
{
    return QStringLiteral("%1  [%2]").arg(r.name, r.extension);
}

QString PhonebookDataPath(const QString &treePath)
{
    const QFileInfo fi(treePath);
    // Just the last suffix is replaced: "a.b.txt" gives "a.b.dat".
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".dat"));
}

bool LoadPhonebook(const QString &treePath, TPhonebook &book)
{
    book.clear();
    QFile tree(treePath);
    if (!tree.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (QByteArray line : tree.readAll().split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        // Blank lines make no node, so they must not have a record either.
        if (line.trimmed().isEmpty()) {
            continue;
        }
        int level = 0;
        while (level < line.size() && (line.at(level) == '\t' || line.at(level) == ' ')) {
            ++level;
        }
        // Tabs and blanks both count as indentation, and deeper levels are flattened to 1: three
        // tabs still make a member.
        book.append({ std::min(level, 1), cp949::decode(line.mid(level)), {} });
    }
    QFile data(PhonebookDataPath(treePath));
    if (data.open(QIODevice::ReadOnly)) {
        QByteArray bytes = data.readAll();
        // The newlines must be undone over the whole file before slicing, as records start at
        // multiples of 476 only then. A CR LF inside a remark is stored as 0D 0D 0A and comes back
        // as 0D 0A.
        bytes.replace("\r\n", "\n");
        for (int i = 0; i < book.size(); ++i) {
            const qsizetype at = qsizetype(i) * kPhonebookRecordSize;
            if (at + kPhonebookRecordSize > bytes.size()) {
                break;
            }
            book[i].record = DecodePhonebookRecord(QByteArrayView(bytes).sliced(at, kPhonebookRecordSize));
        }
    }
    return true;
}

bool SavePhonebook(const QString &treePath, const TPhonebook &book)
{
    // QSaveFile does not create a missing directory. If this fails, the opening below fails too.
    QDir().mkpath(QFileInfo(treePath).absolutePath());
    QSaveFile tree(treePath);
    QSaveFile data(PhonebookDataPath(treePath));
    if (!tree.open(QIODevice::WriteOnly) || !data.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (const TPhonebookNode &n : book) {
        tree.write(QByteArray(n.level, '\t') + cp949::encode(n.caption) + "\r\n");
        QByteArray record = EncodePhonebookRecord(n.record);
        record.replace("\n", "\r\n");
        data.write(record);
    }
    // Both or neither: the record file replaces the old one only after the
    // tree file has been written, and a failing tree keeps both old files.
    if (!tree.flush() || !data.flush() || tree.error() != QFileDevice::NoError
        || data.error() != QFileDevice::NoError) {
        tree.cancelWriting();
        data.cancelWriting();
        return false;
    }
    if (!data.commit()) {
        tree.cancelWriting();
        return false;
    }
    return tree.commit();
}

int TPhonebookEditor::groupOf(int index) const
{
    // An index past the end is taken as the last node. With levels 0, 1, 1, 0, index 2 gives 0 and
    // index 9 gives 3.
    for (int i = std::min(index, int(m_book.size()) - 1); i >= 0; --i) {
        if (m_book.at(i).level == 0) {
            return i;
        }
    }
    return -1;
}

bool TPhonebookEditor::hasChildren(int index) const
{
    return index >= 0 && index + 1 < m_book.size() && m_book.at(index).level == 0 && m_book.at(index + 1).level > 0;
}

int TPhonebookEditor::addGroup(TPhonebookRecord record)
{
    record.kind = 1;
    m_book.append({ 0, record.group, record });
    m_modified = true;
    return int(m_book.size()) - 1;
}

int TPhonebookEditor::addMember(int selected, TPhonebookRecord record)
{
    const int group = groupOf(selected);
    if (group < 0) {
        return -1;
    }
    record.kind = 0;
    int at = group + 1;
    // Stops at the next group or the end. With levels 0, 1, 1, 0 and the first group selected, the
    // member goes in at 3, before the second group.
    while (at < m_book.size() && m_book.at(at).level > 0) {
        ++at;
    }
    m_book.insert(at, { 1, MemberCaption(record), record });
    m_modified = true;
    return at;
}

void TPhonebookEditor::change(int index, const TPhonebookRecord &record)
{
    if (index < 0 || index >= m_book.size()) {
        return;
    }
    TPhonebookNode &n = m_book[index];
    n.record = record;
    // The caption follows the node's level, not the record's kind, which is stored as passed in.
    n.caption = n.level == 0 ? record.group : MemberCaption(record);
    m_modified = true;
}

bool TPhonebookEditor::remove(int index)
{
    // Without its group, a member would fall to the group before it, or to none.
    if (index < 0 || index >= m_book.size() || hasChildren(index)) {
        return false;
    }
    m_book.removeAt(index);
    m_modified = true;
    return true;
}
