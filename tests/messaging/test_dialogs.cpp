// The small message dialogs and the rules behind them: the target range, the
// points texts, recipient entries, the recipient picker against Firebird, the
// after-sales composer and whether a service is set up.
#include "../telephony/telephony_support.h"
#include "messaging_support.h"
#include "unCodepage.h"
#include "unSmsAccount.h"
#include "unSmsDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

TEST(SmsChoices, TargetRangeRules)
{
    TSmsModeModel m;
    m.current = 40;
    m.last = 300;
    // Choosing a kind sets both ends at once: from the current record to the last, 40 to 300, or
    // from 1 to 300 for a part. Only a part range lets the user edit the numbers.
    m.setRangeKind(TSmsModeModel::FromCurrent);
    EXPECT_EQ(std::pair(m.start, m.end), std::pair(40, 300));
    EXPECT_FALSE(m.editsEnabled());
    m.setRangeKind(TSmsModeModel::PartRange);
    EXPECT_EQ(std::pair(m.start, m.end), std::pair(1, 300));
    EXPECT_TRUE(m.editsEnabled());
    struct Case {
        int start, end;
        int wantStart, wantEnd;
    } cases[] = {{0, 300, 1, 300}, {500, 300, 300, 300}, {20, 10, 20, 20}, {5, 10, 5, 10}};
    // The start is left before the end because the end is corrected against it. Start 0 becomes 1
    // and 500 is cut to the last record, 300. With 20 and 10 the end is raised to 20, so a range
    // holds at least one record. The model keeps its values from row to row.
    for (const Case &c : cases) {
        m.leaveStart(c.start);
        m.leaveEnd(c.end);
        EXPECT_EQ(std::pair(m.start, m.end), std::pair(c.wantStart, c.wantEnd)) << c.start << ' ' << c.end;
    }
}

TEST(SmsChoices, EntriesPointsAndAccounts)
{
    // The name is padded or cut to eight CP949 bytes, and an empty one is replaced by the default
    // word. The number is not checked here: even 010 alone is taken.
    EXPECT_EQ(SmsRecipientEntry(QStringLiteral("홍길동"), QStringLiteral("01012345678")), QStringLiteral("홍길동  :01012345678"));
    EXPECT_EQ(SmsRecipientEntry(QStringLiteral("남궁똠햏동"), QStringLiteral("010")), QStringLiteral("남궁똠햏:010"));
    EXPECT_EQ(SmsRecipientEntry(QString(), QStringLiteral("010")), QStringLiteral("수신자:010"));

    TPointInfo reply;
    reply.totalPoints = 1000;
    reply.smsPrice = 20;
    // A price of zero must give 0 messages and not a division by zero. The SMS count is the plain
    // quotient, 1000 / 20 = 50.
    reply.lmsPrice = 0;
    reply.mmsPrice = 200;
    const TPointInfoTexts t = PointInfoTexts(reply, 1200);
    EXPECT_EQ(t.money, QStringLiteral("현재 남은 잔액( 1000 원)"));
    EXPECT_EQ(t.sms, QStringLiteral("90문자 단문 발송가능 건수 (건당 20.0원) : SMS 50 건"));
    EXPECT_TRUE(t.lms.endsWith(QStringLiteral("LMS 0 건")));
    EXPECT_EQ(t.need, QStringLiteral("메시지 발송에 필요한 금액 ( 1200 원)"));
    // With no amount needed, the title stays empty.
    EXPECT_TRUE(PointInfoTexts(reply, 0).title.isEmpty());

    // Fresh settings count as the web service with no account. Filling in its id and password
    // makes it ready, while switching to mode 1 makes it unready again because that gateway looks
    // at a different account. Mode 9 is ready with only the web service's pair filled in.
    TSmsInfo info;
    EXPECT_FALSE(SmsAccountReady(info, false));
    info.XID_DABALSONG = QStringLiteral("a");
    info.XPWD_DABALSONG = QStringLiteral("b");
    EXPECT_TRUE(SmsAccountReady(info, false));
    EXPECT_FALSE(SmsAccountReady(info, true)) << "a fax needs the KT account whatever the gateway";
    info.SMS_CORPORATION_MODE = 1;
    EXPECT_FALSE(SmsAccountReady(info, false));
    info.SMS_CORPORATION_MODE = 9;
    EXPECT_TRUE(SmsAccountReady(info, false));
}

// The fourth argument decides whether the address carries the account. Without it the plain page
// is enough and no key is needed. With it, a missing key fill gives an empty address, and a
// present one gives a userinfo value in which the id cannot be read.
TEST(SmsChoices, ServicePagesCarryTheAccountOnlyWhenAsked)
{
    ScratchRoot root;
    TSmsInfo info;
    info.URL_DABALSONG_PORT = QStringLiteral("https://svc.example");
    info.XID_DABALSONG = QStringLiteral("office1");
    info.XPWD_DABALSONG = QStringLiteral("pw");
    EXPECT_EQ(ServicePageUrl(info, ContextOn(root), QStringLiteral("/api/reg_user.php"), {}, {}),
              QStringLiteral("https://svc.example/api/reg_user.php"));
    EXPECT_TRUE(ServicePageUrl(info, ContextOn(root), QStringLiteral("/api/result.php"), QStringLiteral("0091"), {}).isEmpty())
        << "no key material, no page with the account";
    info.DABALSONG_KEY_FILL = QStringLiteral("k");
    const QString url = ServicePageUrl(info, ContextOn(root), QStringLiteral("/api/result.php"), QStringLiteral("0091"), {});
    EXPECT_TRUE(url.startsWith(QStringLiteral("https://svc.example/api/result.php?userinfo=")));
    EXPECT_FALSE(url.contains(QStringLiteral("office1")));
    EXPECT_EQ(HelpPageUrl(QStringLiteral("https://www.velmora.example/"), kSendingRulesPage),
              QStringLiteral("https://www.velmora.example/etc_html/smsinfo/sms_notice.htm"));
}

namespace {
class SeeklistTest : public TelephonyDbTest
{
};
} // namespace

// Two customers share an office and the third has another, so the office field alone separates
// them. The second has a number too short to send to: the search finds it, but adding skips it.
TEST_F(SeeklistTest, PicksWithinTheUsersScopeAndNeverTwice)
{
    addCustomer(QStringLiteral("A1"), QStringLiteral("김똠"), QStringLiteral("010-1111-2222"), {}, QStringLiteral("햏상사"));
    addCustomer(QStringLiteral("A2"), QStringLiteral("이햏"), QStringLiteral("0101"), {}, QStringLiteral("햏상사"));
    addCustomer(QStringLiteral("A3"), QStringLiteral("박"), QStringLiteral("010-3333-4444"), {}, QStringLiteral("다른회사"));
    // Gives the third customer an owner, the name the restricted user carries further down.
    db().execute(QStringLiteral("UPDATE ADDR SET DDNAME = '남' WHERE OID = 'A3'"));
    TDbContext c{db(), ctx.user, true};
    QListWidget target;
    QLabel count;
    // The dialog adds to a list and a count label that belong to its caller, so both are declared
    // before it and outlive it. The count label follows the target list, not the number of records
    // found.
    TfrmSeeklist dlg(c, QStringLiteral("관계"), &target, &count, false);
    dlg.Search();
    EXPECT_EQ(dlg.labRecordCount->text(), QStringLiteral("0")) << "both fields empty: nothing searched";
    dlg.edOffice->setText(QStringLiteral("햏"));
    dlg.Search();
    EXPECT_EQ(dlg.labRecordCount->text(), QStringLiteral("2"));
    EXPECT_EQ(dlg.sbSmsaddClick(), 1) << "a number of 9 characters or fewer adds nothing";
    EXPECT_EQ(dlg.sbSmsaddClick(), 0) << "an entry already listed is skipped";
    EXPECT_EQ(target.count(), 1);
    EXPECT_EQ(target.item(0)->text(), QStringLiteral("김똠    :010-1111-2222"));
    EXPECT_EQ(count.text(), QStringLiteral("1"));

    // A user who sees only his own customers finds no one else's.
    TOwnerScope own = ctx.user;
    // Under amOwn the owner name narrows the search itself. 회사 finds the one customer owned by 남,
    // in the middle of the office name, while 햏, which found two records before, now finds none.
    own.accessMode = amOwn;
    own.name = QStringLiteral("남");
    TfrmSeeklist limited(TDbContext{db(), own, true}, QStringLiteral("관계"), &target, &count, false);
    limited.edOffice->setText(QStringLiteral("회사"));
    limited.Search();
    EXPECT_EQ(limited.labRecordCount->text(), QStringLiteral("1"));
    limited.edOffice->setText(QStringLiteral("햏"));
    limited.Search();
    EXPECT_EQ(limited.labRecordCount->text(), QStringLiteral("0"));
}

// Each item button appends its field as a new line, and sending hands the result to the function
// given at construction, so no gateway is needed. The recipient is the after-sales person with the
// number from the edit field, not the customer whose details make up the text.
TEST(SmsAsInfo, ItemButtonsComposeAndSendHandsOver)
{
    QString sentTo, sentText;
    TfrmSms_asinfo dlg([&](const QString &name, const QString &number, const QString &text) {
        sentTo = name + u'/' + number;
        sentText = text;
    });
    dlg.labName->setText(QStringLiteral("홍길동"));
    dlg.labHphone->setText(QStringLiteral("010)1234-5678"));
    dlg.labAddr_home->setText(QString());
    dlg.labMemo1->setText(QStringLiteral("  접수 내용  "));
    dlg.labAsddname->setText(QStringLiteral("김기사"));
    dlg.edTelno->setText(QStringLiteral("010-9999-8888"));
    // Finds a button by its caption, blanks included. A changed caption is reported as a failure
    // instead of passing as a click that did nothing. The search ends with the click, so the list
    // of children is not used after it.
    auto click = [&](const QString &caption) {
        for (QPushButton *b : dlg.findChildren<QPushButton *>()) {
            if (b->text() == caption) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << caption.toStdString();
    };
    click(QStringLiteral("이  름"));
    click(QStringLiteral("휴대폰"));
    click(QStringLiteral("집주소"));
    click(QStringLiteral("접수내용"));
    // The empty home address adds no line at all, the bracket in 010)1234-5678 becomes a hyphen,
    // and the blanks around the memo are trimmed.
    EXPECT_EQ(dlg.mmSms->toPlainText(), QStringLiteral("홍길동\n010-1234-5678\n접수 내용"));
    click(QStringLiteral("발송"));
    EXPECT_EQ(sentTo, QStringLiteral("김기사/010-9999-8888"));
    EXPECT_EQ(sentText, dlg.mmSms->toPlainText());
}
