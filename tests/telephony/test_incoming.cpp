// Caller lookup and the incoming-call path against a real addrdb.fdb, with
// the windows and the messages recorded by fakes.
#include "telephony_support.h"

namespace
{

// Both sending routes write into one list in call order, and the "gw:" in front marks the route
// that carries no name. A test can therefore tell from the text alone which method the engine
// chose.
struct RecordingMessenger : IRingMessenger {
    QStringList sent;
    void WebAutoSendOnRing(const QString &name, const QString &number) override
    {
        sent << name + ':' + number;
    }
    void AutoSendOnRing(const QString &number) override { sent << QStringLiteral("gw:") + number; }
};

// Shared by the lookup tests and the engine tests. The fakes start fresh for each test because
// gtest builds a new fixture object every time; within one test their recorded calls pile up until
// the test clears them.
class IncomingTest : public TelephonyDbTest
{
protected:
    // Queries on ADDR and CTI, counted by the rows they could have touched.
    std::optional<QStringList> lookup(const QByteArray &number, TCallerInfo &info, TCallRecord &record)
    {
        // The raw digits become a ring frame and are normalised before the lookup, so tests can
        // pass a number as it arrives. A result without a value means no customer. An empty list
        // means exactly one, and each line in the list stands for one more match after the first.
        TCidFrame f = SerialRing(number);
        NormalizeCidFrame(f);
        return LookupCaller(ctx, state.History, f, info, record);
    }
    FakeWindows windows;
    FakeDisplay display;
};

} // namespace

// Walks the possible outcomes of a lookup in turn: one match, several matches, a number with odd
// characters, and no match. info and record are reused on purpose, so each lookup has to overwrite
// what the one before left in them.
TEST_F(IncomingTest, LookupFindsCustomersByAnyNumberColumn)
{
    addCustomer(QStringLiteral("A1"), QStringLiteral("홍길똠"), QStringLiteral("010-1234-5678"), {},
        QStringLiteral("똠햏상사"));
    // B1, B2 and B3 hold the same number, each in a different column. Three hits come back only if
    // the query covers all of these columns; a search of one column would find a single customer.
    addCustomer(QStringLiteral("B1"), QStringLiteral("둘째"), {}, QStringLiteral("02-123-4567"));
    addCustomer(QStringLiteral("B2"), QStringLiteral("셋째"), QStringLiteral("02-123-4567"));
    addCustomer(QStringLiteral("B3"), QStringLiteral("넷째"), {}, {}, {}, QStringLiteral("02-123-4567"));
    addCustomer(QStringLiteral("Q1"), QStringLiteral("따옴표"), QStringLiteral("02-12'3-4567"));

    TCallerInfo info;
    TCallRecord record;
    auto one = lookup("01012345678", info, record);
    // Has to be ASSERT, as the next line dereferences the optional; the same holds for the lookup
    // of three below.
    ASSERT_TRUE(one.has_value());
    EXPECT_TRUE(one->isEmpty());
    EXPECT_EQ(info.OID, QStringLiteral("A1"));
    EXPECT_EQ(record.ADDROID, QStringLiteral("A1"));
    EXPECT_EQ(record.NAME, QStringLiteral("홍길똠"));
    EXPECT_EQ(record.DDNAME, QStringLiteral("담당똠"));
    // The digits came in without dashes, but the row holds them with dashes and the record shows
    // them that way. The number is thus brought into the stored form on its way to the match.
    EXPECT_EQ(record.TELNO, QStringLiteral("010-1234-5678"));
    // The newest history line comes first. The line starts with 수신 for a known caller and 미확 for
    // an unknown one, which the last check of this test relies on.
    EXPECT_TRUE(state.History.lines().first().startsWith(QStringLiteral("수신 [")));

    auto three = lookup("021234567", info, record);
    ASSERT_TRUE(three.has_value());
    // Three customers match: one goes into info and record, which leaves 3 - 1 = 2 lines.
    EXPECT_EQ(three->size(), 2) << "the first fills the caller, the others one line each";
    // The sum is 62, counted in QChars and not in bytes. All three B names are two syllables long,
    // so the length does not depend on which of them the database returns first.
    EXPECT_EQ(three->first().size(), 20 - 2 + 2 + 26 + 2 + 14) << three->first().toStdString();

    // A quote is a character of the number like any other (numbers taken as typed).
    ctx.formatPhone = nullptr;
    // With the formatter switched off, the text reaches the query as it stands, quote included. It
    // finds Q1 only if the quote is passed as data and does not end a string inside the SQL.
    EXPECT_TRUE(lookup("02-12'3-4567", info, record).has_value());
    EXPECT_EQ(info.OID, QStringLiteral("Q1"));
    // Put back before the next lookup, which expects 0399998888 to come out as 039-999-8888.
    ctx.formatPhone = &TestFormatPhone;

    EXPECT_FALSE(lookup("0399998888", info, record).has_value());
    // Without a match info is still filled: a fixed name for unknown callers and the formatted
    // number in TEL3. Nothing of Q1 from the lookup before may remain in it.
    EXPECT_EQ(info.NAME, QStringLiteral("미확인"));
    EXPECT_EQ(info.TEL3, QStringLiteral("039-999-8888"));
    EXPECT_TRUE(state.History.lines().first().startsWith(QStringLiteral("미확 [")));
}

TEST_F(IncomingTest, ExtensionsAndWithheldNumbersAreNeverLookedUp)
{
    // A database that fails every query shows whether one was tried.
    ctx.db = db::Database {};
    TCallerInfo info;
    TCallRecord record;
    // Not throwing is the real check here. Six digits count as an extension, so the lookup has to
    // return before it reaches the database, and it leaves no history line either.
    EXPECT_NO_THROW(lookup("123456", info, record));
    EXPECT_EQ(record.NAME, QStringLiteral("미확인"));
    EXPECT_TRUE(state.History.lines().isEmpty());
    for (const QByteArray n : { QByteArray("anonymous"), QByteArray("P"), QByteArray("O") }) {
        EXPECT_NO_THROW(lookup(n, info, record)) << n.constData();
        // The three spellings of a withheld number all end in the same placeholder. The expected
        // text goes through the test formatter too, so the check holds however that formatter
        // places the dashes.
        EXPECT_EQ(record.TELNO, TestFormatPhone(QStringLiteral("000-0000-0000")));
    }
    // The extension left no line and each withheld call left one: 0 + 3 = 3.
    EXPECT_EQ(state.History.lines().size(), 3);
    TCallerInfo byField;
    // An empty value is answered with "not found" before any query and leaves the caller info
    // untouched. Otherwise it would go to the failing database and throw.
    EXPECT_FALSE(FindCustomersByField(
        ctx.db, QStringLiteral("ADDR"), QStringLiteral("HPHONE"), fmEquals, {}, byField));
    EXPECT_TRUE(byField.NAME.isEmpty());
}

TEST_F(IncomingTest, FindByFieldModes)
{
    addCustomer(QStringLiteral("A1"), QStringLiteral("홍길똠"), QStringLiteral("010-1234-5678"));
    TCallerInfo info;
    QString sql;
    // Reduces a search to found or not found. Each call also overwrites sql, so the check on the
    // statement text further down sees the one from the last call.
    auto hit = [&](TFindMode mode, const char *value) {
        return FindCustomersByField(db(), QStringLiteral("ADDR"), QStringLiteral("HPHONE"), mode,
            QString::fromLatin1(value), info, &sql)
            .has_value();
    };
    EXPECT_TRUE(hit(fmBegins, "010-12"));
    EXPECT_TRUE(hit(fmEnds, "5678"));
    // The percent sign is searched for literally. As a LIKE wildcard it would match any number and
    // return A1.
    EXPECT_FALSE(hit(fmEnds, "%"));
    EXPECT_TRUE(hit(fmEquals, "010-1234-5678"));
    // One digit short, so an equals search that accepted a prefix would show up here.
    EXPECT_FALSE(hit(fmEquals, "010-1234-567"));
    // The value is bound as a parameter and never becomes part of the statement text.
    EXPECT_FALSE(sql.contains(QLatin1String("010")));
    // Table and column names cannot be bound as parameters, so they end up in the SQL text. A name
    // that is more than a plain identifier has to be refused with an error.
    EXPECT_THROW(FindCustomersByField(db(), QStringLiteral("ADDR; DROP"), QStringLiteral("HPHONE"), fmEquals,
                     QStringLiteral("1"), info),
        db::Error);
}

TEST_F(IncomingTest, TheCallerWindowFollowsTheOpenWindows)
{
    addCustomer(QStringLiteral("A1"), QStringLiteral("홍길똠"), QStringLiteral("010-1234-5678"));
    // The four flags say which windows are open, maninfo becomes maninfo_mode, and shown is the
    // expected list of opened windows. An empty shown means that the call opens none.
    struct Case {
        bool tray, list, editor, newCaller;
        int maninfo;
        const char *number;
        const char *shown;
    };
    // With only the list open, a known caller depends on maninfo: 0 shows the known-caller window,
    // 1 opens the customer, 2 does nothing. An unknown number gets its own window, or the mini one
    // from the tray. An open editor is raised, and an open new-caller window or no open window at
    // all means nothing is shown.
    const Case cases[] = {
        { false, true, false, false, 0, "01012345678", "known A1" },
        { false, true, false, false, 1, "01012345678", "open A1" },
        { false, true, false, false, 2, "01012345678", "" },
        { false, true, false, false, 1, "0299998888", "unknown 02-9999-8888" },
        { true, false, false, false, 1, "0299998888", "mini 02-9999-8888" },
        { false, true, true, false, 0, "01012345678", "raise" },
        { false, true, false, true, 0, "01012345678", "" },
        { false, false, false, false, 0, "01012345678", "" },
    };
    for (const Case &c : cases) {
        windows.tray = c.tray;
        windows.list = c.list;
        windows.editor = c.editor;
        windows.newCaller = c.newCaller;
        display.calls.clear();
        ctx.cti.maninfo_mode = c.maninfo;
        // A new engine for each row keeps engine state from leaking into the next one. display
        // outlives the loop, which is why its calls are cleared above.
        TCallerIdEngine engine(ctx, state, windows, display);
        engine.OnIncomingCallerId(SerialRing(c.number));
        EXPECT_EQ(display.shown().join(','), QString::fromLatin1(c.shown))
            << c.number << " maninfo " << c.maninfo;
    }
    ctx.cti.cti_popup_mode = 0;
    display.calls.clear();
    TCallerIdEngine quiet(ctx, state, windows, display);
    quiet.OnIncomingCallerId(SerialRing("01012345678"));
    EXPECT_TRUE(display.shown().isEmpty());
    // Turning the popup off affects windows only; the panel still names the caller. shown() leaves
    // panel updates out, so both checks can hold for the same call.
    EXPECT_TRUE(display.calls.contains(QStringLiteral("panel 수신 홍길똠")));
}

// The expected row counts run on through the whole test, so adding or moving a call changes all
// counts after it. Settings also stay in force until they are set again.
TEST_F(IncomingTest, RowsSoundsAndTheOwnNumberTest)
{
    addCustomer(QStringLiteral("A1"), QStringLiteral("홍길똠"), QStringLiteral("010-1234-5678"));
    ctx.cti.cti_connect_sound = 1;
    ctx.cti.cti_connect_sound_file = QStringLiteral("known.wav");
    ctx.cti.cti_connect_sound_file2 = QStringLiteral("unknown.wav");
    TCallerIdEngine engine(ctx, state, windows, display);

    engine.OnIncomingCallerId(SerialRing("01012345678"));
    ASSERT_EQ(ctiCount(), 1);
    // CurrentCall.OID is the key of the row just written, which gives the test direct access to
    // that row in the table.
    EXPECT_EQ(ctiValue(state.CurrentCall.OID, QStringLiteral("ADDROID")), QStringLiteral("A1"));
    EXPECT_TRUE(display.calls.contains(QStringLiteral("sound known.wav")));
    engine.OnIncomingCallerId(SerialRing("anonymous"));
    EXPECT_EQ(ctiCount(), 2) << "a withheld caller is an outside call";
    EXPECT_EQ(ctiValue(state.CurrentCall.OID, QStringLiteral("NAME")), QStringLiteral("미확인"));
    EXPECT_TRUE(display.calls.contains(QStringLiteral("sound unknown.wav")));

    // Extensions: no row while calls between extensions are skipped.
    engine.OnIncomingCallerId(SerialRing("1234"));
    EXPECT_EQ(ctiCount(), 2);
    EXPECT_EQ(state.CurrentCall.NAME, QStringLiteral("내선"));
    // From here calls between extensions are recorded. is_info_save is turned off as well, to show
    // that it has no say over extension rows: the count still goes from 2 to 3.
    ctx.cti.cti_is_in2in_skip = 0;
    ctx.cti.is_info_save = 0;
    engine.OnIncomingCallerId(SerialRing("1234"));
    EXPECT_EQ(ctiCount(), 3);
    EXPECT_EQ(ctiValue(state.CurrentCall.OID, QStringLiteral("NAME")), QStringLiteral("내선"));
    // is_autoip suppresses the extension row even though skipping is off. It stays 1 to the end,
    // and outside calls are written again once is_info_save is back to 1.
    ctx.cti.is_autoip = 1;
    engine.OnIncomingCallerId(SerialRing("1234"));
    EXPECT_EQ(ctiCount(), 3);
    engine.OnIncomingCallerId(SerialRing("01012345678"));
    EXPECT_EQ(ctiCount(), 3) << "is_info_save 0 writes no outside row at the ring";

    // Only calls to this telephone, whatever the dashes.
    ctx.cti.is_info_save = 1;
    ctx.cti.cti_keyphone_cid_mode = 0;
    ctx.cti.cti_keyphoneno = QStringLiteral("02-555-1234");
    // Builds a ring from the known customer with the called number filled in, so the rows below
    // differ only in the telephone that was called.
    auto called = [](const char *callee) {
        TCidFrame f = SerialRing("01012345678");
        f.setText(cidf::CalledNumber, QString::fromLatin1(callee));
        return f;
    };
    engine.OnIncomingCallerId(called("025551234"));
    // A ring that does not name the called number is kept, as it cannot be ruled out as a call to
    // this telephone. With the matching one before it the count goes from 3 to 5.
    engine.OnIncomingCallerId(called(""));
    EXPECT_EQ(ctiCount(), 5);
    engine.OnIncomingCallerId(called("025559999"));
    EXPECT_EQ(ctiCount(), 5);
}

TEST_F(IncomingTest, RingMessageGoesToFirstTimeCallers)
{
    addCustomer(QStringLiteral("A1"), QStringLiteral("하나"), QStringLiteral("010-1111-1111"));
    // Two customers share this number while the one above belongs to A1 alone. The single match is
    // decided as NOTFOUND and gets the message; the shared number is decided as FOUND and gets
    // none.
    addCustomer(QStringLiteral("B1"), QStringLiteral("둘"), QStringLiteral("010-2222-2222"));
    addCustomer(QStringLiteral("B2"), QStringLiteral("둘"), {}, QStringLiteral("010-2222-2222"));
    RecordingMessenger messenger;
    TRingMessageSettings sms;
    sms.autosend_callring = 1;
    TCallerIdEngine engine(ctx, state, windows, display);
    engine.setMessenger(&messenger, sms);
    engine.OnIncomingCallerId(SerialRing("01011111111"));
    EXPECT_EQ(state.AutoSendDecision, QStringLiteral("NOTFOUND"));
    engine.OnIncomingCallerId(SerialRing("01022222222"));
    EXPECT_EQ(state.AutoSendDecision, QStringLiteral("FOUND"));
    // Compared after both rings, so it also proves that the second one added nothing.
    EXPECT_EQ(messenger.sent, QStringList { QStringLiteral("수신자:010-1111-1111") });

    // With these two settings the message leaves through AutoSendOnRing, which takes no name. The
    // caller is a number that no customer has.
    sms.SMS_CORPORATION_MODE = 1;
    sms.autosend_already_seek_mode = 1;
    engine.setMessenger(&messenger, sms);
    messenger.sent.clear();
    engine.OnIncomingCallerId(SerialRing("01033334444"));
    EXPECT_EQ(messenger.sent, QStringList { QStringLiteral("gw:010-3333-4444") });
}
