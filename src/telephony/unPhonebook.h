#pragma once
// The extension phone book: groups of members stored in two files, a tree
// file (one caption a line, indented by a tab per level) and a record file of
// one 476-byte record per tree line, written with text-mode newlines (each
// 0x0A byte of a record stored as 0x0D 0x0A). Both files are written through
// temporary files and replace the old ones only when both writes succeeded.

#include <QByteArray>
#include <QList>
#include <QString>

inline constexpr int kPhonebookRecordSize = 476;

struct TPhonebookRecord {
    qint32 kind = 0; // 1 group, 0 member
    QString OFFICEID; // 21
    QString USERID; // 21
    QString key; // 22
    QString group; // 62
    QString name; // 42, "성명+직급"
    QString direct; // 16
    QString extension; // 16
    QString mobile; // 16
    QString remark; // 256, lines joined by CR LF

    friend bool operator==(const TPhonebookRecord &, const TPhonebookRecord &) = default;
};

struct TPhonebookNode {
    int level = 0; // 0 group, 1 member
    QString caption;
    TPhonebookRecord record;
    friend bool operator==(const TPhonebookNode &, const TPhonebookNode &) = default;
};
// Depth first, as the tree shows them.
using TPhonebook = QList<TPhonebookNode>;

QByteArray EncodePhonebookRecord(const TPhonebookRecord &record);
TPhonebookRecord DecodePhonebookRecord(QByteArrayView bytes);

// "%s  [%s]": the member's caption.
QString MemberCaption(const TPhonebookRecord &record);

// The record file beside a tree file: the same path with ".dat".
QString PhonebookDataPath(const QString &treePath);

// Reads the tree and its records: nodes without a record (a short record
// file, or none) get empty records. False when the tree file is missing.
bool LoadPhonebook(const QString &treePath, TPhonebook &book);
// False (both old files kept) when either file cannot be written.
bool SavePhonebook(const QString &treePath, const TPhonebook &book);

// Editing the book in memory. Indexes are node positions.
class TPhonebookEditor
{
public:
    explicit TPhonebookEditor(TPhonebook book = {})
        : m_book(std::move(book))
    {
    }
    const TPhonebook &book() const { return m_book; }
    void setBook(TPhonebook book)
    {
        m_book = std::move(book);
        m_modified = false;
    }
    bool modified() const { return m_modified; }
    void setModified(bool on) { m_modified = on; }

    // The group of a node (itself for a group); -1 for none.
    int groupOf(int index) const;
    bool hasChildren(int index) const;
    // A new group after the existing ones; its index.
    int addGroup(TPhonebookRecord record);
    // A new member at the end of the group of `selected`; -1 without a selection.
    int addMember(int selected, TPhonebookRecord record);
    void change(int index, const TPhonebookRecord &record);
    // False for a node with children.
    bool remove(int index);

private:
    TPhonebook m_book;
    bool m_modified = false;
};
