#pragma once
// What the call log writes: the consultation part of a call row (and a whole
// row only for one added by hand), the rules that tie consultation columns
// together, the recordings of rows, deletes by scope, and the repair of start
// times from the row keys. The telephony link owns the call part of a row;
// nothing here writes it back.

#include "dbRowSet.h"
#include "unDbFunctions.h"
#include "unSqlCondition.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The columns a consultation edit may change on an existing row.
const QStringList &ConsultationFields();
bool IsConsultationField(const QString &field);

// The log's row set over CTI: the computed columns (talk time, memo heads)
// filled in for display, and posts of existing rows limited to the
// consultation columns.
class TCtiLogRows : public db::RowSet
{
    Q_OBJECT
public:
    explicit TCtiLogRows(QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // kFieldNameRole names a column's field for the shared grid functions.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The talk time of a row as the grid shows it.
    QString timesText(int row) const;
};

// False when an edit of an existing row changed a column outside the
// consultation part (the post is then refused, with the reason in `why`).
bool ConsultationPostAllowed(const db::RowSet &rows, QString *why = nullptr);

// A row added by hand: key, writer and member of staff, SUBAL "일반", no call
// kind, customer or recording, CSTIME now and no end, amounts 0.
void FillNewCallRow(db::RowSet &rows, const TOwnerScope &user, const QString &oid, const QDateTime &now);

// The member of staff of that name: his USERID and team (empty when none).
struct TStaffOf {
    QString userId;
    QString team;
};
using TStaffLookup = std::function<TStaffOf(const QString &name)>;
TStaffOf LookupStaff(db::Database &db, const QString &name);

// The rules after a field of the row being edited changed: the outstanding
// amount, the main subject as the memo's first line, the staff's id and team.
void ApplyConsultationRule(db::RowSet &rows, const QString &field, const TStaffLookup &staff);
// ASMONEY - ASINMONEY.
qint64 OutstandingAmount(qint64 charged, qint64 paid);
// MEMO1 with the main subject as its first line unless a line already equals it.
QString MemoWithSubject(const QString &memo, const QString &subject);

// ---- recordings -----------------------------------------------------------

// The recording of a row: the path under the recording folder when RECFILE is
// a bare file name and the file exists there; empty otherwise.
QString RecordingFileOfRow(const QString &recordingFolder, const QString &recfile);
// True for a name without folder parts ("/", "\", "..") and not empty.
bool IsBareFileName(const QString &name);

// ---- deletes ----------------------------------------------------------------

enum class TDeleteScope { Current = 0, Marked = 1, AllFound = 2 };

struct TDeleteResult {
    bool ok = true;
    qint64 rows = 0; // rows deleted
    qint64 files = 0; // recordings removed
    QString message; // Korean, when not ok
};

// Deletes the rows (Current, Marked: the keys given; AllFound: every row of
// the search conditions) within the user's access filter in one transaction,
// then, with recordings, the recording files of the rows actually deleted.
// Without the delete right nothing is deleted.
TDeleteResult DeleteCallRows(TDbContext &ctx, TDeleteScope scope, const QStringList &keys,
    const SqlCondition &logConditions, const QString &recordingFolder, bool withRecordings);

// ---- start-time repair --------------------------------------------------------

struct TRepairProgress {
    qint64 total = 0; // rows to look at
    qint64 seen = 0;
    qint64 fixed = 0;
};
using TRepairReport = std::function<void(const TRepairProgress &)>;

struct TRepairResult {
    bool ok = true;
    TRepairProgress progress;
    QString message;
};

// The rows of the log's search (access filter applied) that an older version
// left without caller and callee ids and with GUBUN "통화": CSTIME and CETIME
// from the key with the century given, both ids set to the key.
TRepairResult RepairOldStartTimes(TDbContext &ctx, const SqlCondition &logConditions, const QString &century,
    const TRepairReport &report = {});

// The repair window: the rows whose CSTIME is exactly `target`, by OID.
struct TCstimeRow {
    QString oid;
    QString cstime;
    QString cetime;
    double ctimes = 0;
};
// A target of exactly 19 characters.
bool IsCstimeTarget(const QString &target);
QList<TCstimeRow> ReadRowsByCstime(db::Database &db, const QString &target);
// CSTIME and CETIME from each row's key with the century "20"; stops at the
// first failure, leaving the rows before it repaired.
TRepairResult ResetCstimeFromOid(db::Database &db, const QList<TCstimeRow> &rows, const TRepairReport &report = {});
