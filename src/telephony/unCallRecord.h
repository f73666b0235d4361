#pragma once
// The in-memory records of the caller-ID engine: TCallRecord (one call-log
// row), TCallerInfo (the first customer found for a number), TCallTimes (the
// engine-owned columns of a stored call), the caller history list and
// TCallState, the call state of the whole run (CurrentCall, DialCall ...).
//
// Text fields are QString; each has the capacity of its field in the
// product's records (bytes of code page 949 with the terminator), and every
// copy into a field keeps at most capacity - 1 bytes (Fit).

#include "unAccessFilter.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The text cut to what a field of `capacity` bytes (terminator included) holds.
QString Fit(const QString &text, int capacity);

inline constexpr char16_t kDirIncoming[] = u"수신";
inline constexpr char16_t kDirOutgoing[] = u"걸기";
inline constexpr char16_t kDirOther[] = u"기타";
inline constexpr char16_t kStateMissed[] = u"부재";
inline constexpr char16_t kStateTalked[] = u"통화";
inline constexpr char16_t kStateRecorded[] = u"녹취";
inline constexpr char16_t kNameUnknown[] = u"미확인";
inline constexpr char16_t kNameExtension[] = u"내선";

struct TCallRecord {
    QString CALLER; // 22
    QString CALLEE; // 22
    QString TRUNKNUM; // 140
    QString CALLERSID; // 71
    QString CALLEESID; // 71
    QString CALLERCHANNEL; // 71
    QString CALLEECHANNEL; // 71
    QString RECFILE; // 109
    QString DDNAME; // 42
    QString SOSOCK; // 84
    QString SUBAL; // 10
    QString NAME; // 42
    QString GUBUN; // 22
    QString OFFICE; // 82
    QString BRANCH; // 62
    QString CONCERN1; // 62
    QString CONCERN2; // 82
    QString DOC; // 162
    QString CHANNEL; // 4
    QString TELNO; // 30
    QString JUMINNO; // 16
    QString TrunkTitle; // 82
    QString OID; // 22
    QString CIDOID; // 22
    QString ADDROID; // 22
    QString CSTIME; // 20, "yyyy-MM-dd hh:mm:ss"
    QString CETIME; // 20
    QString RSTIME; // 20
    QString RETIME; // 20
    qint32 CTIMES = 0;
    qint32 RTIMES = 0;
    qint32 RFSIZE = 0;

    friend bool operator==(const TCallRecord &, const TCallRecord &) = default;
};

struct TCallerInfo {
    QString OID; // 84
    QString DDNAME; // 42
    QString SOSOCK; // 84
    QString NAME; // 42; "미확인" after a look-up that found no one
    QString OFFICE; // 82
    QString HPHONE; // 28
    QString TEL1; // 30
    QString TEL2; // 30
    QString TEL3; // 30
    QString EMAIL; // 82
    QString CONCERN1; // 82
    QString CONCERN2; // 82
    QString PICTURE; // 122

    friend bool operator==(const TCallerInfo &, const TCallerInfo &) = default;
};

struct TCallTimes {
    QString SUBAL; // 10
    QString GUBUN; // 42
    QString CSTIME; // 21
    QString CETIME; // 21
    QString RSTIME; // 21
    QString RETIME; // 21
    float RFSIZE = 0;
    QString RECFILE; // 52
};

// "yyyy-MM-dd hh:mm:ss", the form of every time column of the call log.
QString CallTimeText(const QDateTime &when);

// A new call: everything cleared, then the key, the direction, line "1",
// "미확인", "부재" for "수신" and "걸기" (empty for "기타"), the user's name and
// team, start = end = now.
void InitCallRecord(TCallRecord &record, const QString &direction, const TOwnerScope &user,
    const QDateTime &now, const QString &oid);
// The non-empty OID, SUBAL and TELNO of source; with a customer in source also
// its customer fields and times.
void MergeCallRecord(TCallRecord &target, const TCallRecord &source);

// The main window's caller history: newest first, at most 200 lines.
class TCallHistory
{
public:
    enum Kind { Found = 0, NotFound = 1, Saved = 2, Outgoing = 3, Other = 4 };
    static constexpr int kMaxLines = 200;

    // "%s [%s] %s": the kind's word, the time ("dd hh:mm" of now when empty), the text.
    void add(Kind kind, const QString &text, const QString &time = {}, const QDateTime &now = {});
    const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    // Replaces the lines (newest first), keeping the newest 200.
    void assign(QStringList lines)
    {
        m_lines = std::move(lines);
        if (m_lines.size() > kMaxLines) {
            m_lines.resize(kMaxLines);
        }
    }
    void removeAt(int index)
    {
        if (index >= 0 && index < m_lines.size()) {
            m_lines.removeAt(index);
        }
    }

private:
    QStringList m_lines;
};

// "☎ %+10.14s  。%s  。%s": the number right-aligned in 10 (at most 14), the
// name and the office; a missing one is a single blank.
QString CallHistoryText(const QString &number, const QString &name = {}, const QString &office = {});

// The call state the telephony link keeps for the whole run.
struct TCallState {
    TCallRecord CurrentCall; // the call in progress
    TCallRecord DialCall; // the call the program dials, and the one a recording writes to
    struct {
        qint32 flag = 0;
        TCallRecord call;
    } MultiCidCall;
    QString AutoSendDecision; // "FOUND", "NOTFOUND" or empty
    int ServerModel = 0; // device model a CTI server reports, 0 when none
    TCallHistory History;
};
