/*
 * Reads and edits the lists kept in ITEMS, where ITEMOID is the number of the list and SORTNO the
 * place in it. The kind table supplies names and length limits, and the free functions fill plain
 * lists or the nine slots of a user. TGubunEditor edits one list: each change goes to the database
 * first, then the rows are reloaded and the row is found again by its OID. Call open() before
 * append(), because it sets the counter that new rows are numbered from. The relation-group picker
 * passes its request to a dialog function installed beforehand.
 */
#include "unItems.h"

#include "unCodepage.h"
#include "unDbFunctions.h"
#include "unSessionUser.h"

#include <QDateTime>

namespace {

struct KindRow {
    int number;
    const char16_t *listName;
    const char16_t *caption;
    int maxLength;
};

// Rows are found by their number, not by their place: there is no 14, so the later rows do not sit
// at number minus one.
constexpr KindRow kKinds[] = {
    {1, u"메모구분", u"메모 구분", 20},
    {2, u"진행상태", u"진행 상태", 20},
    {3, u"직책", u"직책 구분", 20},
    {4, u"부서", u"부서 구분", 20},
    {5, u"업태", u"업태 구분", 20},
    {6, u"업종", u"업종 구분", 20},
    {7, u"업체 주종목", u"업체 주종목", 40},
    {8, u"업체 구분", u"업체 구분", 20},
    {9, u"담당자 구분", u"담당자", 20},
    {10, u"상담내용(상품) 구분", u"상담(상품) 구분", 16},
    {11, u"통화 구분", u"통화 구분", 10},
    {12, u"소속 그룹", u"소속 그룹명", 16},
    {13, u"상태 구분", u"상태 구분", 10},
    {15, u"상태", u"상태", 10},
    {16, u"진행 상태", u"진행 상태", 10},
    {17, u"A/S 처리상태", u"A/S 처리상태", 20},
    {18, u"상담 주요내용", u"주요내용", 80},
    {19, u"문자구분", u"문자구분", 8},
};

// Widths of the per-user text columns, in code-page bytes.
constexpr int kDocBytes = 100;
// These limits count bytes, whereas the editor's maxLength counts characters.
constexpr int kExt1GubunBytes = 20;
constexpr int kExt1TitleBytes = 40;
constexpr int kExt1DocBytes = 80;

// One dialog function is shared by the whole program. As a static local it is built on first use,
// so it can be installed at any point of start-up.
TConcernsDialog &concernsDialog()
{
    static TConcernsDialog dialog;
    return dialog;
}

} // namespace

// Everything is reset first, and a number without a row in the table keeps the general names and
// the limit of 40. Number 11 gets 10, number 14 gets 40.
void InitItemKind(TItemKind &kind, int number)
{
    kind = TItemKind{};
    kind.number = number;
    kind.listName = QStringLiteral("구분");
    kind.caption = QStringLiteral("구분 항목");
    kind.maxLength = 40;
    for (const KindRow &row : kKinds) {
        if (row.number == number) {
            kind.listName = QString::fromUtf16(row.listName);
            kind.caption = QString::fromUtf16(row.caption);
            kind.maxLength = row.maxLength;
        }
    }
}

// Indexed by kind number, so the table must reach up to 19. The entry for 14 is not touched.
void InitItemKinds(TItemKinds &kinds)
{
    for (const KindRow &row : kKinds) {
        InitItemKind(kinds[row.number], row.number);
    }
}

// Takes the rows of the list whoever owns them. An empty text in `first` still adds a blank line
// at the top; only nullopt adds none.
void LoadItems(db::Database &db, QStringList &items, int number, const std::optional<QString> &first)
{
    items.clear();
    if (first) {
        items.append(*first);
    }
    db::Cursor c = db.select(QStringLiteral("SELECT DOC FROM ITEMS WHERE ITEMOID = ? ORDER BY SORTNO"), {number});
    while (c.next()) {
        items.append(c.row().text(0));
    }
}

// Slots without a stored row keep what the caller passed in. If two rows share a SORTNO, the one
// read last stays.
void LoadUserItems(db::Database &db, TUserItems &items, const QString &userId, int number)
{
    db::Cursor c = db.select(QStringLiteral("SELECT OID, ITEMOID, SORTNO, DOC, EXT1GUBUN, EXT1TITLE, EXT1DOC, "
                                            "EXT1NUM FROM ITEMS WHERE USERID = ? AND ITEMOID = ? ORDER BY SORTNO"),
                             {userId, number});
    while (c.next()) {
        const db::Row r = c.row();
        const int sortNo = r.integer(2);
        // SORTNO is used directly as the index, so rows outside the slots 1 to 9 are skipped.
        if (sortNo < 1 || sortNo > 9) {
            continue;
        }
        items[sortNo] = {r.text(0), r.integer(1), sortNo,       r.text(3),
                         r.text(4), r.text(5),    r.text(6),    r.integer(7)};
    }
}

// Replaces the whole set instead of updating rows. All nine slots are written, empty ones too,
// each with a new OID, so OIDs loaded earlier no longer match. SORTNO comes from the slot, not
// from the item's sortNo.
void SaveUserItems(db::Database &db, const TOwnerScope &user, const TUserItems &items, const QString &userId,
                   int number)
{
    // Delete and inserts share one transaction, so a failure on the way leaves the old set in
    // place.
    db::Transaction tx(db, db::TxMode::Write);
    tx.execute(QStringLiteral("DELETE FROM ITEMS WHERE USERID = ? AND ITEMOID = ?"), {userId, number});
    const QDateTime now = QDateTime::currentDateTime();
    for (int position = 1; position <= 9; ++position) {
        const TUserItem &item = items[position];
        tx.execute(QStringLiteral("INSERT INTO ITEMS (OFFICEID, OID, USERID, ITEMOID, SORTNO, EXT1GUBUN, "
                                  "EXT1TITLE, EXT1DOC, EXT1NUM, DOC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {user.officeId, NewOid(tx, now), userId, number, position,
                    cp949::cutText(item.ext1Gubun, kExt1GubunBytes), cp949::cutText(item.ext1Title, kExt1TitleBytes),
                    cp949::cutText(item.ext1Doc, kExt1DocBytes), item.ext1Num, cp949::cutText(item.doc, kDocBytes)});
    }
    tx.commit();
}

// ---- the code-list editor ---------------------------------------------------

TGubunEditor::TGubunEditor(db::Database db, TItemKind kind, User user)
    : m_db(std::move(db)), m_kind(std::move(kind)), m_user(std::move(user))
{
}

// OID breaks ties between equal SORTNO values, so row indexes stay the same from one reload to the
// next.
void TGubunEditor::reload()
{
    m_rows.clear();
    db::Cursor c = m_db.select(
        QStringLiteral("SELECT OID, DOC, SORTNO FROM ITEMS WHERE ITEMOID = ? ORDER BY SORTNO, OID"), {m_kind.number});
    while (c.next()) {
        const db::Row r = c.row();
        m_rows.append({r.text(0), r.text(1), r.integer(2)});
    }
}

void TGubunEditor::open()
{
    reload();
    // The rows are sorted, so the last one holds the highest number. An empty list starts at 2,
    // and its first appended row gets 3.
    m_counter = m_rows.isEmpty() ? 2 : m_rows.last().sortNo;
    if (m_counter > 1 || readOnly()) {
        return;
    }
    // No order yet: number the rows 2, 3, 4 ... as they stand.
    db::Transaction tx(m_db, db::TxMode::Write);
    // Three rows with SORTNO 0 become 2, 3 and 4, and the counter ends at 5. The next append uses
    // 6; the gap does not affect the order.
    int next = 2;
    for (const TGubunRow &row : std::as_const(m_rows)) {
        tx.execute(QStringLiteral("UPDATE ITEMS SET SORTNO = ? WHERE OID = ?"), {next++, row.oid});
    }
    tx.commit();
    m_counter = next;
    reload();
}

// A limit of 0 or less means the text is not cut.
QString TGubunEditor::cutEntry(const QString &text) const
{
    return m_kind.maxLength > 0 ? text.left(m_kind.maxLength) : text;
}

int TGubunEditor::indexOfOid(const QString &oid) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).oid == oid) {
            return i;
        }
    }
    return -1;
}

// The text is cut before the blank check, so with a limit of 10, ten spaces followed by a word are
// refused. Returns the index of the new row, or -1.
int TGubunEditor::append(const QString &doc)
{
    const QString text = cutEntry(doc);
    if (readOnly() || text.trimmed().isEmpty()) {
        return -1;
    }
    db::Transaction tx(m_db, db::TxMode::Write);
    const QString oid = NewOid(tx);
    const int sortNo = m_counter + 1;
    tx.execute(QStringLiteral("INSERT INTO ITEMS (OID, OFFICEID, USERID, USERNAME, SOSOCK, ITEMOID, SORTNO, DOC) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {oid, m_user.scope.officeId, m_user.scope.userId, m_user.scope.name, m_user.scope.team,
                m_kind.number, sortNo, text});
    tx.commit();
    // Raised only after the commit, so a failed insert does not use up a number.
    m_counter = sortNo;
    reload();
    return indexOfOid(oid);
}

// SORTNO is left alone, so the row keeps its place.
int TGubunEditor::update(int index, const QString &doc)
{
    const QString text = cutEntry(doc);
    if (readOnly() || index < 0 || index >= m_rows.size() || text.trimmed().isEmpty()) {
        return -1;
    }
    const QString oid = m_rows.at(index).oid;
    m_db.execute(QStringLiteral("UPDATE ITEMS SET DOC = ? WHERE OID = ?"), {text, oid});
    reload();
    return indexOfOid(oid);
}

// The numbers of the other rows and the counter stay as they are; a gap in SORTNO does no harm.
bool TGubunEditor::remove(int index)
{
    if (readOnly() || index < 0 || index >= m_rows.size()) {
        return false;
    }
    m_db.execute(QStringLiteral("DELETE FROM ITEMS WHERE OID = ?"), {m_rows.at(index).oid});
    reload();
    return true;
}

// Exchanges the SORTNO of two rows. With A at 2 and B at 3, moving B up stores B at 2 and A at 3
// and returns index 0. The bounds check also covers moving the first row up or the last one down,
// which gives -1.
int TGubunEditor::swapWith(int index, int other)
{
    if (readOnly() || index < 0 || index >= m_rows.size() || other < 0 || other >= m_rows.size()) {
        return -1;
    }
    // Copies are needed, because reload() clears m_rows and the OID is used after it.
    const TGubunRow moved = m_rows.at(index);
    const TGubunRow neighbour = m_rows.at(other);
    db::Transaction tx(m_db, db::TxMode::Write);
    tx.execute(QStringLiteral("UPDATE ITEMS SET SORTNO = ? WHERE OID = ?"), {moved.sortNo, neighbour.oid});
    tx.execute(QStringLiteral("UPDATE ITEMS SET SORTNO = ? WHERE OID = ?"), {neighbour.sortNo, moved.oid});
    tx.commit();
    reload();
    return indexOfOid(moved.oid);
}

int TGubunEditor::moveUp(int index)
{
    return swapWith(index, index - 1);
}

int TGubunEditor::moveDown(int index)
{
    return swapWith(index, index + 1);
}

TGubunEditor::User GubunUser(const TSessionUser &user)
{
    return {user.ownerScope(), user.isAdmin};
}

// ---- the relation-group picker ----------------------------------------------

void SetConcernsDialog(TConcernsDialog dialog)
{
    concernsDialog() = std::move(dialog);
}

// True means that a dialog was installed and ran, not that something was picked. Either pointer
// may be null, and an empty part of the answer leaves the caller's text unchanged.
bool PickConcerns(const TConcernsRequest &request, QString *condition, QString *names)
{
    if (!concernsDialog()) {
        return false;
    }
    const TConcernsAnswer answer = concernsDialog()(request);
    if (condition && !answer.condition.isEmpty()) {
        *condition = answer.condition;
    }
    if (names && !answer.names.isEmpty()) {
        *names = answer.names;
    }
    return true;
}
