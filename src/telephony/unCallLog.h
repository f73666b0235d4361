#pragma once
// The call log (table CTI): the writer of new rows and every statement the
// telephony link runs on the table afterwards. All values are bound; every
// text is cut to what its column holds, never inside a two-byte character.
//
// Keys come from the database generator (a block reserved per writer), so two
// calls in the same second, on one PC or on two, get two rows; each call
// gets its row.

#include "unCallRecord.h"
#include "unDbFunctions.h"
#include "unTelephonyContext.h"

#include <QHash>
#include <QStringList>

#include <optional>

enum class TCallLogMode { NewCall = 0, CallEnd = 1, NewRecording = 2, RecordingEnd = 3 };

// What a text column of CTI holds: characters and bytes (KSC_5601 CHAR(n):
// n characters and 2n bytes; CHAR(n) CHARACTER SET NONE: n bytes).
struct TCtiColumnSize {
    int chars = 0;
    int bytes = 0;
};
using TCtiColumnSizes = QHash<QByteArray, TCtiColumnSize>;

// The text columns of CTI as this database declares them; empty when the
// catalogue cannot be read.
TCtiColumnSizes ReadCtiColumnSizes(db::Database &db);

// The column's value as the column of a new database holds it.
QString CutForCtiColumn(const char *column, const QString &text);

class TCallLogWriter
{
public:
    TCallLogWriter(TTelephonyContext &ctx, TCallState &state)
        : m_ctx(ctx)
        , m_state(state)
    {
    }

    // Writes the record and updates it in memory (times, state, key: a new
    // row always takes a fresh generator key). Nothing
    // while the database is not connected (false). A failing statement throws
    // db::Error. Device kinds 11 and 12 copy the record into MultiCidCall.
    bool SaveCallLog(TCallRecord &record, TCallLogMode mode);

    // GUBUN of the rows of that OID and CIDOID; false on an error or offline.
    bool SetCallState(const QString &oid, const QString &cidoid, const QString &state);
    // The update functions below swallow errors; they answer the rows changed (-1 on failure).
    qint64 SetStateByCallId(const QString &callId, const QString &state);
    qint64 SetStateByChannels(const QString &a, const QString &b, const QString &state);
    qint64 EndCallByChannels(const QString &a, const QString &b);
    qint64 SetRecordingFileByChannel(const QString &callId, const QString &channel, const QString &file);
    qint64 DeleteRecordingRows(const QString &cidoid);
    // Links the earlier rows without customer whose TELNO is one of the
    // numbers (those longer than 7 characters) to the customer; only while
    // autorun is 1.
    qint64 LinkCallsToCustomer(const QString &addrOid, const QString &name, const QString &office,
        const QStringList &numbers, const QString &concern1, const QString &concern2);
    // The engine-owned columns of the row; false (record cleared) when none or on an error.
    bool ReadCallTimes(const QString &oid, TCallTimes &times);
    // OFFHOOK / IDLE of the Android telephone: field 3 the state word, field 6
    // the call identifier ("...CallId:<digits>", at least 14 characters).
    qint64 AndroidCallState(const QStringList &fields);

private:
    // The text cut to what the column holds in this database (an older
    // database may have narrower columns); the sizes are read once.
    QString CutForCtiColumn(const char *column, const QString &text);
    qint64 update(const QString &sql, const QVariantList &params);
    void insertRow(TCallRecord &record);

    TTelephonyContext &m_ctx;
    TCallState &m_state;
    std::optional<TCtiColumnSizes> m_columns;
    TOidBlock m_keys;
};

// Seconds from `from` to `to` ("yyyy-MM-dd hh:mm:ss"), truncated; 0 for a bad text.
qint32 SecondsBetween(const QString &from, const QDateTime &to);

// The full path of a recording stored as `name` in RECFILE under `folder`.
QString RecordingFilePath(const QString &folder, const QString &name, const QString &extension = {});
// The working file of a running sound-card recording.
QString TempRecordingPath(const QString &folder);
// The final name of a sound-card recording: rec_path / CIDOID of DialCall with
// ':' turned into '_', then the extension.
QString DialRecordingPath(const QString &recPath, const QString &cidoid, const QString &extension);
