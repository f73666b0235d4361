#pragma once
// The batch field change: one customer field set to a new value over every
// customer the user may see, over the rows the customer list shows, or only
// over the marked ones among them. Plain logic; TfrmConvitems binds it.
//
// Every run is one transaction: a cancel or a failure rolls everything back.
// A listing cut to its first rows is changed by the keys of its loaded rows,
// in chunks with their progress, the condition tested again on each row (a
// row that stopped matching in the meantime is left alone); every other
// target is one UPDATE over the condition, as fast as the engine updates.

#include "unDbFunctions.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// The caption of a changeable field: its description, or, with a user title,
// the description's number and ')' with the blanks after it, then the title.
// A description without ')' shows the title alone.
QString UserFieldName(const QString &fdoc, const QString &ftitle);

// A row of ADDRINFO: a customer field that may be changed.
struct TChangeableField {
    QString fname; // the ADDR column
    QString fdoc;
    QString ftitle;
    int fsize = 0; // characters the column holds
    QString caption() const { return UserFieldName(fdoc, ftitle); }
};

// Every ADDRINFO row, in description order. Throws db::Error.
QList<TChangeableField> LoadChangeableFields(db::Database &db);
// The columns of ADDR that a field row may name: every stored column but the
// key. Throws db::Error.
QStringList ChangeableColumns(db::Database &db);

// What the dialog asks for.
struct TBatchChangeRequest {
    QString column; // FNAME of the chosen field; empty: none chosen
    QString oldValue;
    bool allValues = false; // "전체": whatever the field holds
    QString newValue;
    bool markedOnly = false; // only rows marked "☞"
    // The customer list's listing ("현재 화면에 출력된 자료에만"); none: the whole table.
    struct Listing {
        SqlCondition condition; // what the listing shows
        std::optional<QStringList> keys; // the loaded rows, when the listing is cut
    };
    std::optional<Listing> listing;
};

inline constexpr char16_t kMsgChooseField[] = u"변경 할 항목을 선택해 주세요.";
inline constexpr char16_t kMsgNothingToChange[] = u"변경 할 내용이 없습니다. (소스와 대상이 동일한 값)";
inline constexpr char16_t kMsgChangeDone[] = u"작업이 완료 되었습니다.";
inline constexpr char16_t kMsgNoRowsFound[] = u"변경 할 자료가 없습니다.";
inline constexpr char16_t kMsgUnknownColumn[] = u"변경 할 수 없는 항목입니다.";
inline constexpr char16_t kMsgNoWriteRight[] = u"수정 권한이 없습니다.";
inline constexpr char16_t kMsgChangeCancelled[] = u"작업을 취소했습니다. 바뀐 자료는 없습니다.";
inline constexpr char16_t kMsgChangeFailed[] = u"자료 변환을 실패 했습니다.";

// The refusal the dialog shows before asking, or none.
std::optional<QString> BatchChangeRefusal(const TBatchChangeRequest &request);

// What a run did. rows: the rows changed (0 unless committed).
struct TBatchChangeOutcome {
    TDbWriteResult result;
    bool cancelled = false;
    bool nothingFound = false;
};

// Shared by the run and the window: the rows done of the total (a total of
// -1 while one statement changes every row at once), and the stop request.
class TBatchChangeProgress
{
public:
    std::atomic<qint64> done { 0 };
    std::atomic<qint64> total { 0 };
    bool cancelled() const { return m_cancel; }
    // From any thread: the run stops, its running statement too, and rolls back.
    void cancel();
    // The run's connection while a statement runs on it, for cancel().
    void setRunningOn(db::Database *db);

private:
    std::atomic<bool> m_cancel { false };
    std::mutex m_lock;
    db::Database *m_db = nullptr;
};

// Runs the change on `db` (the caller's own connection for a long job). The
// column is checked against ChangeableColumns; the user needs the write right.
TBatchChangeOutcome RunBatchChange(
    db::Database &db, const TOwnerScope &user, const TBatchChangeRequest &request, TBatchChangeProgress &progress);

// The message the dialog shows for an outcome.
QString BatchChangeMessage(const TBatchChangeOutcome &outcome);
