/*
 * Gives the telephony tests a real database and fakes that write down what they are asked to do.
 * TelephonyDbTest creates the database once for a suite, empties CTI and ADDR before each test and
 * fills `ctx`, the context that tests hand to the code they call. The box and display fakes append
 * to lists in call order for a test to read afterwards, while FakeWindows answers from flags.
 * SerialRing builds an input frame, and waitFor lets events run until a result shows.
 */
#pragma once
// Shared by the telephony tests: one scratch addrdb.fdb with the base schema
// per test program (tables emptied before each test), customer rows, a
// stand-in for the shared FormatPhone, and recording fakes of the windows.

#include "dbDatabase.h"
#include "printers.h"
#include "unIncomingCall.h"
#include "unSchema.h"
#include "unSerialBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// Runs the event loop until `pred` holds; false after `ms` milliseconds.
template <class Pred> bool waitFor(Pred pred, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds succeeds even with ms at
    // 0.
    while (!pred()) {
        if (t.elapsed() > ms) {
            return false;
        }
        // Queued signals and timers of this thread run only while events are processed; a plain
        // sleep here would hold them back.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The serial box's screen actions, recorded: every text shown, the handset
// codes, the ring forms closed; questions answered no.
struct QuietBoxUi : IBoxUi {
    QStringList shown;
    int ringFormsClosed = 0;
    QList<int> handset;
    void ShowDialPadState(const QString &t) override { shown << t; }
    void ShowRingForm() override { }
    void CloseRingForm() override { ++ringFormsClosed; }
    void ReportHandsetState(int code) override { handset << code; }
    void ShowPhoneStatus(const QString &t) override { shown << t; }
    void ShowStateLabel(const QString &t) override { shown << t; }
    void ShowMessage(const QString &t, const QString &) override { shown << t; }
    bool Ask(const QString &, const QString &) override { return false; }
    bool IsRecordingRunning() const override { return false; }
    void StartStopRecordingTimer() override { }
};

// Groups digits the way stored numbers look: 02-123-4567, 010-1234-5678;
// fewer than 7 digits as typed.
inline QString TestFormatPhone(const QString &text)
{
    QString d;
    for (QChar c : text) {
        if (c.isDigit()) {
            d.append(c);
        }
    }
    // More than 12 digits also stay as typed, apart from trimming. From 7 digits on, at least 5
    // are left after an area code, so mid below is 1 or more.
    if (d.size() < 7 || d.size() > 12) {
        return text.trimmed();
    }
    // 02 is the one two-digit area code here; up to 8 other digits have none, and longer numbers
    // take three. 01012345678 gives area 3, mid 4 and so 010-1234-5678; 1234567 gives 123-4567.
    const int area = d.startsWith(QLatin1String("02")) ? 2 : (d.size() <= 8 ? 0 : 3);
    const QString rest = d.mid(area);
    const int mid = int(rest.size()) - 4;
    QString out = area ? d.left(area) + QLatin1Char('-') : QString();
    return out + rest.left(mid) + QLatin1Char('-') + rest.right(4);
}

// GoogleTest builds a new object for each test, so ctx and state start fresh while the static
// database lives on through the suite.
class TelephonyDbTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        s_db = std::make_unique<db::Database>();
        db::ConnectParams params;
        params.database = s_dir->filePath(QStringLiteral("addrdb.fdb"));
        const TSchemaResult made = CreateDatabase(*s_db, params);
        // A failure is kept rather than asserted: SetUp then fails each test with the reason
        // instead of running it on a missing database.
        s_ok = made.ok;
        s_reason = made.message + QLatin1Char(' ') + made.detail;
    }
    static void TearDownTestSuite()
    {
        if (s_db && s_db->isAttached()) {
            s_db->drop();
        }
        // The object using the file is destroyed before QTemporaryDir deletes the folder around
        // it.
        s_db.reset();
        s_dir.reset();
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ok) << s_reason.toStdString();
        db().execute(QStringLiteral("DELETE FROM CTI"));
        db().execute(QStringLiteral("DELETE FROM ADDR"));
        ctx.db = db();
        ctx.user = TOwnerScope { QStringLiteral("u01"), QStringLiteral("o01"), QStringLiteral("김똠"),
            QStringLiteral("영업햏"), amAll, true, true };
        ctx.formatPhone = &TestFormatPhone;
        ctx.cti.is_info_save = 1;
    }

    static db::Database &db() { return *s_db; }

    void addCustomer(const QString &oid, const QString &name, const QString &hphone, const QString &tel1 = {},
        const QString &office = {}, const QString &fax2 = {})
    {
        // The bound values follow the column list, with fax2 ahead of office, unlike this method's
        // arguments; TEL2 and TEL3 are stored empty.
        db().execute(
            QStringLiteral("INSERT INTO ADDR (OID, NAME, HPHONE, TEL1, TEL2, TEL3, FAX2, OFFICE, DDNAME, "
                           "SOSOCK, CONCERN1) VALUES (?, ?, ?, ?, '', '', ?, ?, ?, ?, ?)"),
            { oid, name, hphone, tel1, fax2, office, QStringLiteral("담당똠"), QStringLiteral("팀햏"),
                QStringLiteral("거래처") });
    }

    // The CTI rows, each column by name.
    qint64 ctiCount() { return db().selectValue(QStringLiteral("SELECT COUNT(*) FROM CTI")).toLongLong(); }
    QString ctiValue(const QString &oid, const QString &column)
    {
        // A column name cannot be a bound parameter, so it is joined into the text; trimming
        // removes the blanks that pad CHAR columns.
        return db()
            .selectValue(
                QStringLiteral("SELECT ") + column + QStringLiteral(" FROM CTI WHERE OID = ?"), { oid })
            .toString()
            .trimmed();
    }

    TTelephonyContext ctx;
    TCallState state;

private:
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<db::Database> s_db;
    static inline bool s_ok = false;
    static inline QString s_reason;
};

struct FakeWindows : ICallerWindowState {
    bool tray = false, list = true, editor = false, newCaller = false;
    bool IsInTray() const override { return tray; }
    bool IsListOpen() const override { return list; }
    bool IsEditorOpen() const override { return editor; }
    bool IsNewCallerFormOpen() const override { return newCaller; }
};

// Records each call as one line: "known <OID>", "unknown <TELNO>", "mini", ...
struct FakeDisplay : ICallerDisplay {
    QStringList calls;
    TCallerInfo lastCaller;
    QStringList lastFurther;
    void ClearCallerPanel() override { calls << QStringLiteral("clear"); }
    void ClosePreviousPopups() override { calls << QStringLiteral("close"); }
    void ShowCallerPanel(const QString &direction, const TCallRecord &r) override
    {
        calls << QStringLiteral("panel ") + direction + QLatin1Char(' ') + r.NAME;
    }
    void ShowCallMini(const TCallRecord &r) override { calls << QStringLiteral("mini ") + r.TELNO; }
    void ShowKnownCallerPopup(const TCallRecord &, const TCallerInfo &c, const QStringList &further) override
    {
        lastCaller = c;
        lastFurther = further;
        calls << QStringLiteral("known ") + c.OID;
    }
    void ShowUnknownCallerPopup(const TCallRecord &r, const TCallerInfo &) override
    {
        calls << QStringLiteral("unknown ") + r.TELNO;
    }
    void ShowCustomerByOid(const QString &oid) override { calls << QStringLiteral("open ") + oid; }
    void RaiseEditor() override { calls << QStringLiteral("raise"); }
    void PlayRingSound(const QString &file) override { calls << QStringLiteral("sound ") + file; }

    // Leaves out the clear, close, panel and sound calls, so a test compares just the popups, the
    // opened customer and the raised editor. "unknown" needs its own check because it does not
    // start with "known".
    QStringList shown() const
    {
        QStringList out;
        for (const QString &c : calls) {
            if (c.startsWith(QLatin1String("known")) || c.startsWith(QLatin1String("unknown"))
                || c.startsWith(QLatin1String("mini")) || c.startsWith(QLatin1String("open"))
                || c.startsWith(QLatin1String("raise"))) {
                out << c;
            }
        }
        return out;
    }
};

// A 22-byte frame as a serial box sends it, widened and ready for the engine.
inline TCidFrame SerialRing(const QByteArray &number, char command = 'I')
{
    // 1 + 1 + 1 + 18 + 1 bytes make the 22; a longer number is cut to 18 and a shorter one filled
    // with blanks.
    QByteArray raw;
    raw.append(kStx).append('1').append(command).append(number.leftJustified(18, ' ', true)).append(kEtx);
    // The short form has no time of its own, so the fixed date puts 03050907 into the frame.
    return WidenSerialFrame(raw, QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
}
