// The caller-window rules without a window: panel texts, the further-customer
// label, photo fallbacks, the close timer, the small window's stacking and
// slide, the ready-to-talk cancel command and the pop-up settings.
#include "printers.h"
#include "scratchroot.h"
#include "unCallerDisplay.h"

#include <gtest/gtest.h>

namespace
{

// Calls the caller-window rules as plain functions and compares the returned values. One helper
// points a settings context at a scratch folder, the other fills a call record whose name depends
// on whether it has an ADDROID. The view, interval and cancel rules run through tables of cases.
// The photo and settings tests write files into the scratch folder between calls, so their checks
// depend on what has been written so far. The small window is placed once and then moved tick by
// tick.
TSettingsContext contextFor(const ScratchRoot &root)
{
    TSettingsContext ctx;
    // The folder is handed over with a trailing slash, while the expected paths below are
    // root.path() plus one slash, so both spellings must come out as the same text.
    ctx.programFolder = root.path() + QLatin1Char('/');
    return ctx;
}

TCallRecord call(const QString &addroid)
{
    TCallRecord r;
    r.TELNO = QStringLiteral("010-1234-5678");
    r.NAME = addroid.isEmpty() ? QStringLiteral("미확인") : QStringLiteral("홍길똠");
    r.OFFICE = QStringLiteral("햏상사");
    r.DDNAME = QStringLiteral("김담당");
    r.CONCERN1 = QStringLiteral("거래처");
    r.CONCERN2 = QStringLiteral("VIP");
    // SUBAL stays "수신" even in the outgoing case, which lets the test tell the record's own mode
    // apart from the direction argument.
    r.SUBAL = QStringLiteral("수신");
    r.TrunkTitle = QStringLiteral("대표번호");
    r.ADDROID = addroid;
    return r;
}

} // namespace

TEST(CallerPanelView, ShowsTheCallAndItsCustomerState)
{
    // A leap day with one-digit hour and minute: the view must pad to "09:05" and drop the 7
    // seconds.
    const QDateTime now(QDate(2024, 2, 29), QTime(9, 5, 7));
    struct Case {
        QString direction, addroid, inout, doc, caption;
        TRgb box, name;
    };
    // Box colour, name colour, document line and caption follow the ADDROID, not the direction:
    // the incoming and outgoing rows with an ADDROID share them. An empty ADDROID adds "(미확인)" to
    // the direction and replaces the joined "CONCERN1 / CONCERN2" line with a notice.
    const Case cases[] = {
        { QStringLiteral("수신"), QStringLiteral("240101:000000:000042"), QStringLiteral("수신"),
            QStringLiteral("거래처 / VIP"), QStringLiteral("고객 정보 확인"), kRegisteredColor, kAqua },
        { QStringLiteral("수신"), QString(), QStringLiteral("수신(미확인)"),
            QStringLiteral("미등록 고객입니다."), QStringLiteral("신규 고객 등록"), kUnregisteredColor,
            kWhite },
        { QStringLiteral("걸기"), QStringLiteral("240101:000000:000042"), QStringLiteral("걸기"),
            QStringLiteral("거래처 / VIP"), QStringLiteral("고객 정보 확인"), kRegisteredColor, kAqua },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.direction.toStdString() + " " + c.addroid.toStdString());
        const TCallerPanelView v = CallerPanelView(c.direction, call(c.addroid), now);
        EXPECT_EQ(v.inoutText, c.inout);
        EXPECT_EQ(v.labCti_doc, c.doc);
        EXPECT_EQ(v.viewCaption, c.caption);
        EXPECT_EQ(v.inoutColor, c.box);
        EXPECT_EQ(v.nameColor, c.name);
        // The hint carries the ADDROID itself and is empty for an unregistered caller.
        EXPECT_EQ(v.viewHint, c.addroid);
        EXPECT_EQ(v.labCti_time, QStringLiteral("2024-02-29 09:05"));
        EXPECT_EQ(v.telItem, QStringLiteral("010-1234-5678"));
        EXPECT_EQ(v.labTrunktitle, QStringLiteral("대표번호"));
        EXPECT_EQ(v.labDoc, QStringLiteral("대표번호"));
        EXPECT_EQ(v.labDamdang, QStringLiteral("김담당"));
        // Comes from the record's SUBAL, so it reads "수신" even where inoutText is "걸기".
        EXPECT_EQ(v.labMode, QStringLiteral("수신"));
    }
}

TEST(CallerPopupRules, FurtherCustomersAndCloseInterval)
{
    EXPECT_EQ(FurtherCustomersText({}), QString());
    EXPECT_EQ(FurtherCustomersText({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }),
        QStringLiteral("(외 3명)"));

    // Seconds become milliseconds. Zero and negative values both give 0, and the top is 86400000
    // ms, one day: 100000000 s times 1000 would be 100000000000, beyond a 32-bit int.
    const std::pair<int, int> intervals[]
        = { { 12, 12000 }, { 1, 1000 }, { 0, 0 }, { -3, 0 }, { 100000000, 86400000 } };
    for (auto [seconds, ms] : intervals) {
        EXPECT_EQ(PopupCloseInterval(seconds), ms) << seconds;
    }
}

TEST(CallerPopupRules, PhotoFallsBackToTheProgramPictureThenToNone)
{
    ScratchRoot root;
    const TSettingsContext ctx = contextFor(root);
    root.write(QStringLiteral("photos/P똠01.JPG"), "jpeg");
    // Lies one level above the photo folder, so "../secret" plus ".JPG" names a file that exists.
    // Without it the last checks would pass merely because nothing was found.
    root.write(QStringLiteral("secret.JPG"), "not a photo");
    const QString photos = root.path() + QStringLiteral("/photos");

    EXPECT_EQ(CallerPhotoFile(photos, QStringLiteral("P똠01"), ctx), photos + QStringLiteral("/P똠01.JPG"));
    EXPECT_EQ(CallerPhotoFile(photos, QStringLiteral("missing"), ctx), QString())
        << "no program picture either";

    // From here on a missing photo has a fallback. The same lookup of "missing" gave an empty
    // string just before, so the order of this write and the checks matters.
    root.write(QStringLiteral("System/NoPicture.JPG"), "jpeg");
    const QString noPicture = root.path() + QStringLiteral("/System/NoPicture.JPG");
    EXPECT_EQ(CallerPhotoFile(photos, QStringLiteral("missing"), ctx), noPicture);
    EXPECT_EQ(CallerPhotoFile(photos, QString(), ctx), noPicture);
    // The name is a valid one here; the empty folder alone is enough to bring the fallback.
    EXPECT_EQ(CallerPhotoFile(QString(), QStringLiteral("P똠01"), ctx), noPicture);
    // A stored name never leads outside the photo folder.
    EXPECT_EQ(CallerPhotoFile(photos, QStringLiteral("..\\secret"), ctx), noPicture);
    EXPECT_EQ(CallerPhotoFile(photos, QStringLiteral("../secret"), ctx), noPicture);
}

TEST(CallMiniPlace, StacksUpwardAndSlidesOutOnItsOwn)
{
    const QRect work(0, 0, 1280, 984);
    const TCallMiniPlace first = CallMiniStart(work, kCallMiniSize, 1);
    const TCallMiniPlace third = CallMiniStart(work, kCallMiniSize, 3);
    EXPECT_EQ(first.left, 1280 - 241);
    EXPECT_EQ(first.top, 984 - 124);
    EXPECT_EQ(third.top, 984 - 3 * 124);
    // slide starts one window height above top: 860 - 124 = 736. At 2 pixels a tick that gap is 62
    // ticks, the standstill counted below.
    EXPECT_EQ(first.slide, first.top - 124);

    // A second screen at an offset keeps the window on that screen.
    EXPECT_EQ(CallMiniStart(QRect(1280, 100, 800, 600), kCallMiniSize, 1).left, 1280 + 800 - 241);
    // The work area's own origin is part of the sum: 100 + 600 - 124 = 576, not 476.
    EXPECT_EQ(CallMiniStart(QRect(1280, 100, 800, 600), kCallMiniSize, 1).top, 100 + 600 - 124);

    TCallMiniPlace p = first;
    int ticks = 0;
    while (ticks < 62) {
        ASSERT_TRUE(CallMiniTick(p, work));
        ++ticks;
    }
    EXPECT_EQ(p.top, first.top) << "stands still for 62 ticks";
    ASSERT_TRUE(CallMiniTick(p, work));
    EXPECT_EQ(p.top, first.top + 2) << "then sinks 2 pixels a tick";
    while (CallMiniTick(p, work)) {
        // The bound turns a window that does not finish into a failure instead of an endless loop.
        ASSERT_LT(++ticks, 1000);
    }
    // QRect::bottom() is top + height - 1, here 983, so the window must have reached at least 984.
    EXPECT_GT(p.top, work.bottom()) << "closes only once it has left the work area";
}

TEST(RingCancelCommand, FollowsTheDeviceSettings)
{
    struct Case {
        int offset, offsetOut;
        std::optional<TRingCancelCommand> expected;
    };
    // Offset 7 yields its command whatever offsetOut is, offset 3 needs offsetOut 1 and yields a
    // different one, and offsets 0 and 5 yield none even with offsetOut 1.
    const Case cases[] = {
        { 7, 0, TRingCancelCommand { false, ' ', 'F' } },
        { 7, 1, TRingCancelCommand { false, ' ', 'F' } },
        { 3, 1, TRingCancelCommand { true, '1', 'F' } },
        { 3, 0, std::nullopt },
        { 0, 1, std::nullopt },
        { 5, 1, std::nullopt },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RingCancelCommand(c.offset, c.offsetOut), c.expected) << c.offset << "/" << c.offsetOut;
    }
}

TEST(CtiPopupSettings, DefaultsAndStoredFonts)
{
    ScratchRoot root;
    const TSettingsContext ctx = contextFor(root);
    TCtiInfo cti;
    cti.view_time = 5;
    cti.top_show = 0;

    // No cti.ini has been written yet, so fonts and sound file are the built-in defaults, while
    // view_time and top_show are taken from the TCtiInfo argument.
    const TCtiPopupSettings defaults = LoadCtiPopupSettings(cti, ctx);
    EXPECT_EQ(defaults.view_time, 5);
    EXPECT_FALSE(defaults.stayOnTop());
    EXPECT_EQ(defaults.mainFont(), (TPopupFont { QStringLiteral("새굴림"), 22, true }));
    EXPECT_EQ(defaults.subFont(), (TPopupFont { QStringLiteral("새굴림"), 9, false }));
    EXPECT_EQ(defaults.cti_connect_sound2_file, root.path() + QStringLiteral("/System/cti_dingdong_00.wav"));

    // Code page 949 on disk; bold only for exactly 1; a size of 0 takes the default.
    QByteArray ini = "[CTI_INFO]\r\nview_main_fontname=";
    ini += QByteArray("\xB3\xAA\xB4\xAE\xB0\xED\xB5\xF1"); // 나눔고딕
    ini += "\r\nview_main_fontsize=30\r\nview_main_fontbold=2\r\nview_sub_fontsize=0\r\n"
           "view_sub_fontbold=1\r\ncti_connect_sound2_file=System\\ring.wav\r\n";
    root.write(QStringLiteral("system/cti.ini"), ini);
    const TCtiPopupSettings stored = LoadCtiPopupSettings(cti, ctx);
    EXPECT_EQ(stored.mainFont(), (TPopupFont { QStringLiteral("나눔고딕"), 30, false }));
    // Defaults apply key by key: the file has no sub font name, so "새굴림" stays although the bold
    // flag beside it is taken from the file.
    EXPECT_EQ(stored.subFont(), (TPopupFont { QStringLiteral("새굴림"), 9, true }));
    // The file says "System\ring.wav" with a backslash and a capital; it must resolve to the same
    // path as "system/ring.wav" under the program folder.
    EXPECT_EQ(stored.cti_connect_sound2_file, ctx.programPath(QStringLiteral("system/ring.wav")));
}
