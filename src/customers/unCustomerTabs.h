#pragma once
// The row sets of the record form's tabs without their window: family
// members, memos, cash entries, calls and consultations, attached pictures and
// documents of the customer shown. Each tab loads its rows for one customer,
// gives new rows a generator key and the defaults they take from the customer
// and the logged-in user, keeps its own rules before a post, and refuses the
// updates the user's rights do not allow. TfrmEditdata binds them.

#include "dbRowSet.h"
#include "unDbFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>

// What the tabs copy from the customer row shown.
struct TTabCustomer {
    bool present = false; // the customer data set holds a row
    QString oid, name, office, ddname, sosock;
    QStringList phones; // HPHONE, TEL2, TEL3, TEL1
    static TTabCustomer fromRow(const db::RowSet &rows);
};

class TCustomerTab
{
public:
    TCustomerTab(TDbContext ctx, const QString &table);
    virtual ~TCustomerTab();
    TCustomerTab(const TCustomerTab &) = delete;
    TCustomerTab &operator=(const TCustomerTab &) = delete;

    db::RowSet &rows() { return *m_rows; }
    const db::RowSet &rows() const { return *m_rows; }
    void setCustomer(const TTabCustomer &customer) { m_customer = customer; }
    const TTabCustomer &customer() const { return m_customer; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    const TDbContext &context() const { return m_ctx; }

    // Leaves the tab: a pending row is dropped, the rows are closed.
    void Close();
    // Deletes the current row: false (lastError empty) without the delete
    // right or without a row, false with lastError when the delete failed.
    bool RemoveCurrent();
    const QString &lastError() const { return m_error; }

protected:
    // Runs the tab's select; a failure empties the tab and sets lastError.
    bool open(const QString &sql, const QVariantList &params);
    void goLast();
    // A key from the generator; empty while the connection is down (the post takes one).
    QString newKey();
    void keyAtPost();
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    QString today() const { return now().date().toString(QStringLiteral("yyyy-MM-dd")); }
    QString timeNow() const { return now().time().toString(QStringLiteral("hh:mm:ss")); }

    TDbContext m_ctx;
    std::unique_ptr<db::RowSet> m_rows;
    TTabCustomer m_customer;
    std::function<QDateTime()> m_clock;
    QString m_error;
};

// ---- family ------------------------------------------------------------------

class TFamilyTab : public TCustomerTab
{
public:
    TFamilyTab(TDbContext ctx, int telAutoform, bool hiddenShow);
    static const QStringList &Relations();

    // The customer's members in the order they were made; nothing without a customer.
    void Load();
    // A new member of the customer shown; false without a customer.
    bool Append();
    // The stored resident number typed for the current member; a new member
    // also takes the birthday it gives.
    bool SetResidentNumber(const QString &stored);
    // The mobile number typed into the phone field, stored formatted.
    void PhoneLeft(const QString &typed);
    QString JuminMask(int row) const;
    // Every member's mobile number longer than 9 characters, each number once.
    QStringList MobileNumbers();

private:
    int m_telAutoform;
    bool m_hiddenShow;
};

// ---- memos -------------------------------------------------------------------

// The DOC column holds this many characters; the note editors take no more,
// so what the user sees is what is stored.
inline constexpr int kMemoDocChars = 512;

struct TMemoFilter {
    QString text, kind, state;
};

// ORDER BY of the memo tab (the reversed orders keep the times ascending) and
// of the memo list (the times follow the date), by sort choice 0 appointment,
// 1 registration, 2 change date.
QString MemoTabOrder(int sortIndex, bool desc);
QString MemoListOrder(int sortIndex, bool desc);

// The defaults of a new note and its stamp before every post, shared by the
// memo tab and the memo list.
void MemoNewRow(db::RowSet &rows, const QString &key, const TOwnerScope &user, const QDateTime &now,
    const QString &addrOid, const QString &name);
void MemoBeforePost(db::RowSet &rows, const QDateTime &now);

class TMemoTab : public TCustomerTab
{
public:
    explicit TMemoTab(TDbContext ctx);

    // The customer's notes (those without a customer when none is shown);
    // stands on the first row when desc, else on the last, or on locateOid.
    void Load(const TMemoFilter &filter, const QString &order, bool desc, const QString &locateOid = {});
    // A new note at the current position (insertHere) or at the end.
    bool Append(bool insertHere);
};

// ---- cash ----------------------------------------------------------------------

struct TCashFilter {
    QDate from { 2000, 1, 1 };
    QDate to = QDate::currentDate();
    double moneyStart = 0, moneyEnd = 0;
    bool income = true, expense = true;
    QString payMode, doc;
};

struct TCashSums {
    double in = 0, out = 0;
    double balance() const { return in - out; }
};

// The customer's entries under the filter (dates, amount range, direction,
// payment kind, text).
SqlCondition CashCondition(const QString &addrOid, const TCashFilter &filter);

class TCashTab : public TCustomerTab
{
public:
    explicit TCashTab(TDbContext ctx);

    // The entries found, on the last; the sums computed over them.
    void Load(const TCashFilter &filter);
    // The sums of the entries found, from the database (0 when closed).
    void SumCash();
    const TCashSums &sums() const { return m_sums; }
    // A new entry of the customer: income or expense.
    bool BeginEntry(bool income);
    // Runs after the sums changed (the form shows them).
    std::function<void()> sumsChanged;

private:
    SqlCondition m_where;
    TCashSums m_sums;
};

// ---- calls and consultations ------------------------------------------------------

struct TCallFilter {
    QDateTime from { QDate(2000, 1, 1), QTime(0, 0, 1) };
    QDateTime to { QDate::currentDate(), QTime(23, 59, 59) };
    QString subal; // empty or "전체": every kind
    bool desc = true;
};

class TCallTab : public TCustomerTab
{
public:
    // `recordingPath`: the full path of a recording stored as RECFILE.
    TCallTab(TDbContext ctx, int telAutoform, QString recordingFolder,
        std::function<QString(const QString &name)> recordingPath);

    void Load(const TCallFilter &filter, const QString &locateOid = {});
    // A consultation entered by hand; false without a customer.
    bool Append();
    // The current row's recording when its file exists inside the recording folder.
    QString RecordingFileOfRow() const;

    enum class DeleteScope { Current, Marked, AllFound };
    // Deletes the rows in one transaction within the user's access filter,
    // then (withFiles) only the recordings of the rows deleted. rows counts them.
    TDbWriteResult DeleteCalls(DeleteScope scope, const QStringList &markedKeys, bool withFiles);
    const SqlCondition &callsWhere() const { return m_where; }

private:
    void onFieldChanged(const QString &field);
    QString safeRecording(const QString &name) const;

    int m_telAutoform;
    QString m_recordingFolder;
    std::function<QString(const QString &)> m_recordingPath;
    SqlCondition m_where;
    bool m_inRule = false;
};

// ---- pictures and documents ---------------------------------------------------------

// "%-10s%8s_%6s": the name cut to 8 code-page bytes and padded to 10, the date, the time.
QString PhotoStem(const QString &name, const QDateTime &when);
// The protected form of a document password (a salted digest of 20
// characters); empty for an empty password.
QString ProtectDocPassword(const QString &plain);
bool DocPasswordMatches(const QString &stored, const QString &typed);
// Programs and scripts, which an attachment never runs.
bool IsRunnableFile(const QString &path);
// A web address an attachment may open: one http or https URL.
bool IsWebLink(const QString &text);

struct TDocumentInput {
    QString file; // a path or a web address
    QString title;
    QString password;
    bool copy = false; // into the document folder
};

class TPicTab : public TCustomerTab
{
public:
    TPicTab(TDbContext ctx, QString photoFolder, QString docFolder);

    void Load();
    bool Append();
    // The file a PICNAME names: a bare name in the photo folder, then in the
    // document folder; a full path only when it lies inside one of them.
    // Empty when none exists.
    QString ResolveFile(const QString &picname) const;
    QString CurrentFile() const { return ResolveFile(rows().fieldText(QStringLiteral("PICNAME")).trimmed()); }
    // A picture copied into the photo folder under a unique name; a new row.
    bool AddPicture(const QString &source, const QString &customerName);
    // A document (copied into the document folder when asked) or a link; a new row.
    bool AddDocument(const TDocumentInput &input);
    // Deletes the current row by key, then its file when asked.
    bool RemoveAttachment(bool withFile);
    const QString &photoFolder() const { return m_photoFolder; }
    const QString &docFolder() const { return m_docFolder; }

private:
    QString m_photoFolder;
    QString m_docFolder;
};

// A name for `fileName` in `folder` that no file has yet: the name itself, or
// the stem followed by "_1", "_2" ... before the extension.
QString UniqueFileName(const QString &folder, const QString &fileName);

// ---- the memo list over every customer's notes ---------------------------------------

struct TMemoListSearch {
    QDate from, to; // registration period, ends included
    QString nextDate, kind, state, text, customerOid;
};

// The search's condition (without the access filter).
SqlCondition MemoListCondition(const TMemoListSearch &search);

// The customer shown beside the current note.
struct TMemoCustomer {
    bool found = false;
    QString oid, name, hphone, tel1, tel2, tel3, office;
};

class TMemoList : public TCustomerTab
{
public:
    explicit TMemoList(TDbContext ctx);

    // The notes the user may see under the search, on the first row when
    // desc, else on the last.
    void Search(const TMemoListSearch &search, const QString &order, bool desc);
    // A new note without a customer, at the current position or at the end.
    bool Append(bool insertHere);
    // Links the note being inserted to a picked customer.
    bool LinkCustomer(const QString &oid, const QString &name);
    // The customer of the current note (none for a key shorter than 20 characters).
    TMemoCustomer CurrentCustomer();
};
