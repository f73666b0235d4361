// The message window offscreen: its pages by service, the counter, the name
// placeholder, and whole sends to customers picked from the member list
// through the stand-in web service.
#include "../telephony/telephony_support.h"
#include "messaging_support.h"
#include "unCodepage.h"
#include "unIniFile.h"
#include "unSmsMain.h"
#include "unSmsDialogs.h"
#include "unSmsMessageService.h"
#include "fake_libraries.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>

namespace {

// Answers every modal window that opens: confirms a send, closes the rest,
// and remembers what each said.
class ModalAnswerer
{
public:
    // A modal window runs its own event loop inside the call that opened it, so the test's next
    // line can't answer it. The timer keeps firing within that nested loop and does the answering.
    // It must therefore exist before the click or call that opens the window, or the test hangs
    // there.
    ModalAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) {
                return;
            }
            // Message boxes are told apart by their text, the other windows by their title, so a
            // check on said must look for the matching one.
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                said << box->text();
                box->accept();
                return;
            }
            // The send confirmation has to be recognised before the fallback below, which would
            // reject it and so cancel the send. Its mark is a button whose text starts with this
            // phrase.
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
                if (b->text().startsWith(QStringLiteral("주의 사항 확인"))) {
                    said << w->windowTitle();
                    b->click();
                    return;
                }
            }
            said << w->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(w)) {
                d->reject();
            } else {
                w->close();
            }
        });
        // One window is answered per tick. When a window opens another, the inner one is the
        // active modal widget and goes first, and the outer one gets its turn on a later tick.
        m_timer.start(30);
    }
    // Kept in the order the windows were answered. Tests that look at value(0) clear it first or
    // start with a new answerer; value(0) gives an empty string, not a crash, when nothing was
    // said.
    QStringList said;

private:
    QTimer m_timer;
};

// Writes the settings for a web service account, encoded in cp949. arg() replaces the lowest
// remaining place marker first, so the three calls fill %1, %2 and %3 in that order: the service
// address, then mode, then fax, although %1 stands further down in the text.
void WriteAccount(const ScratchRoot &root, const FakeWebService &service, int mode = 0, int fax = 0)
{
    root.write(QStringLiteral("system/smsclient.ini"),
               cp949::encode(QStringLiteral("[EMAIL_INFO]\r\nSMS_CORPORATION_MODE=%2\r\nSMS_CORPORATION_MODE_FAX=%3\r\n"
                                            "XID_DABALSONG=office1\r\nXPWD_DABALSONG=pw\r\nRTEL1=02-555-1234\r\n"
                                            "[SMS_DABALSONG_INFO]\r\nURL_DABALSONG_PORT=%1\r\n"
                                            "[SMS_INSTALL_INFO]\r\nDABALSONG_KEY_FILL=k\r\nSMS_WAIT_SECONDS=5\r\n")
                                 .arg(service.base("ok"))
                                 .arg(mode)
                                 .arg(fax)));
}

// Gives the tests a window environment built on the test database and a scratch settings root, and
// a way to wait for a send that runs on after the click has returned.
class SmsWindowTest : public TelephonyDbTest
{
protected:
    // The libraries member is left at its default here; a test that sends through SureM or KT puts
    // its own fake into the returned copy before building the window.
    TSmsWindowEnv env(const ScratchRoot &root)
    {
        TSmsWindowEnv e;
        e.db = TDbContext{db(), ctx.user, true};
        e.settings = ContextOn(root);
        return e;
    }
    // The send reports back through the event loop, so waiting has to pump events rather than
    // sleep. Modal windows opened on the way are answered by the ModalAnswerer while this loop
    // runs. After 20 seconds it gives up and returns false, which makes the calling test fail
    // instead of hang.
    bool waitForSend(TfrmSmsMain &w)
    {
        QElapsedTimer t;
        t.start();
        while (w.sending() && t.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // One more round delivers what was queued just as the send ended.
        QApplication::processEvents();
        return !w.sending();
    }
};

} // namespace

TEST_F(SmsWindowTest, PagesFollowTheServiceAsTable)
{
    FakeWebService service;
    // marker is expected of lab080 and balance of sbSeekcharge. With mode 0 the fax setting alone
    // decides on the voice and fax pages; mode 2 brings both pages even with fax 0, but hides the
    // marker and the balance button.
    struct Case {
        int mode, fax;
        bool voice, faxPage, marker, balance;
    } cases[] = {{0, 0, false, false, true, true}, {0, 1, true, true, true, true}, {1, 0, false, false, false, true},
                 {2, 0, true, true, false, false}};
    for (const Case &c : cases) {
        ScratchRoot root;
        WriteAccount(root, service, c.mode, c.fax);
        TfrmSmsMain w(env(root), false);
        // isVisible() is false for a child as long as its window isn't shown, so without this the
        // checks that expect true would fail.
        w.show();
        EXPECT_EQ(w.pcSms->isTabVisible(w.pcSms->indexOf(w.tsVoice)), c.voice) << c.mode << c.fax;
        EXPECT_EQ(w.pcSms->isTabVisible(w.pcSms->indexOf(w.tsFax)), c.faxPage) << c.mode << c.fax;
        EXPECT_FALSE(w.pcSms->isTabVisible(w.pcSms->indexOf(w.tsSmsread))) << "no Android telephone";
        EXPECT_EQ(w.lab080->isVisible(), c.marker);
        EXPECT_EQ(w.sbSeekcharge->isVisible(), c.balance);
        EXPECT_FALSE(w.pnNames->isVisible()) << "modal: no member list";
        EXPECT_TRUE(w.pnClose->isVisible());
    }
}

TEST_F(SmsWindowTest, CounterAndNamePlaceholder)
{
    FakeWebService service;
    ScratchRoot root;
    WriteAccount(root, service);
    TfrmSmsMain w(env(root), false);
    w.show();
    // This syllable takes two bytes in cp949, so 45 of them make 90, the last count shown in blue.
    // The single letter added below makes 91 and turns the colour to fuchsia. The counter thus
    // goes by cp949 bytes, not by characters.
    w.mmData->setPlainText(QStringLiteral("똠").repeated(45));
    EXPECT_EQ(w.labDatacount->text(), QStringLiteral("90/2000"));
    EXPECT_TRUE(w.labDatacount->styleSheet().contains(QStringLiteral("blue")));
    w.mmData->setPlainText(QStringLiteral("똠").repeated(45) + u'a');
    EXPECT_TRUE(w.labDatacount->styleSheet().contains(QStringLiteral("fuchsia")));
    w.mmData->setPlainText(QString());
    // Has to be in place before the second click, which opens a message box and blocks until it is
    // answered. The first click puts the placeholder into the text, the second leaves the text as
    // it is.
    ModalAnswerer answer;
    w.labName->click();
    w.labName->click();
    EXPECT_EQ(w.mmData->toPlainText(), QStringLiteral("{name}"));
    EXPECT_TRUE(answer.said.contains(QStringLiteral("이름 자동입력 부분은 1회만 사용이 가능합니다")));
}

// Follows one send from the member list to the fields the web service receives, then checks what
// the search does to the list.
TEST_F(SmsWindowTest, MembersPickedFromTheListGoThroughTheWebService)
{
    addCustomer(QStringLiteral("C1"), QStringLiteral("김똠"), QStringLiteral("010-1111-2222"));
    addCustomer(QStringLiteral("C2"), QStringLiteral("이햏"), QStringLiteral("010-3333-4444"));
    addCustomer(QStringLiteral("C3"), QStringLiteral("박가나"), QStringLiteral("010-5555-6666"));
    // A Seoul landline number: it counts among the four members listed but must not become a
    // recipient, which gives the 3 below.
    addCustomer(QStringLiteral("C4"), QStringLiteral("집전화"), QStringLiteral("02-777-8888"));
    FakeWebService service;
    ScratchRoot root;
    WriteAccount(root, service);
    TfrmSmsMain w(env(root), true);
    w.resize(1100, 700);
    w.show();
    EXPECT_TRUE(w.pnNames->isVisible());
    EXPECT_EQ(w.memberCount(), 4);
    EXPECT_EQ(w.AddAllMembers(false, false), 3) << "a home number is no mobile number";
    EXPECT_EQ(w.labTel->text(), QStringLiteral("3"));
    w.mmData->setPlainText(QStringLiteral("{name}님, 이번 주 할인 안내입니다."));
    w.edTitle->setText(QStringLiteral("할인 안내"));
    // Saves a picture of the window when the environment variable names a directory; without it
    // the test runs the same and writes nothing.
    if (const QByteArray out = qgetenv("VUDOVOR_SHOT_DIR"); !out.isEmpty()) {
        w.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/smsmain.png"));
    }
    ModalAnswerer answer;
    // The confirmation opens and is answered inside this call. True means that the send has
    // started, not that it has finished, so the next line can still see the pages locked.
    ASSERT_TRUE(w.sbSendClick());
    EXPECT_FALSE(w.pcSms->isEnabled()) << "one send at a time";
    ASSERT_TRUE(waitForSend(w));
    const QList<QJsonObject> sends = service.sends();
    ASSERT_EQ(sends.size(), 1);
    const QJsonObject f = sends[0].value(QStringLiteral("fields")).toObject();
    // The recipients arrive in name order (김, 박, 이), not in the order they were added to the
    // database. Hyphens are gone from the numbers, a colon parts name and number, and a semicolon
    // parts the recipients.
    EXPECT_EQ(f.value(QStringLiteral("msg_tels")).toString(),
              QStringLiteral("김똠:01011112222;박가나:01055556666;이햏:01033334444"));
    // The placeholder is sent as typed, next to the names in msg_tels. The SureM send differs:
    // there the window's side fills the name in before the library gets the text.
    EXPECT_EQ(f.value(QStringLiteral("msg_txt")).toString(), QStringLiteral("{name}님, 이번 주 할인 안내입니다."));
    EXPECT_EQ(f.value(QStringLiteral("msg_subject")).toString(), QStringLiteral("할인 안내"));
    // The callback comes from RTEL1 in the settings and keeps its hyphens, unlike the recipients'
    // numbers.
    EXPECT_EQ(f.value(QStringLiteral("msg_callback")).toString(), QStringLiteral("02-555-1234"));
    EXPECT_TRUE(answer.said.contains(QStringLiteral("문자발송 주의 사항")));
    EXPECT_TRUE(answer.said.contains(QStringLiteral("확인"))) << "the result dialog: " << answer.said.join(u',').toStdString();
    EXPECT_TRUE(w.mmLog->toPlainText().contains(QStringLiteral("RESULT SEND_MSG: 0")));

    // The detailed search's condition lists its members, the quick search emptied.
    w.edName->setText(QStringLiteral("김"));
    // Replacing this callable keeps the search dialog from opening. The condition carries its
    // values apart from the text, one for each question mark and in the same order; the office
    // matches nobody and the name matches one member.
    w.detailedSearch = [](SqlCondition &c) {
        c = SqlCondition{QStringLiteral("OFFICE = ? OR NAME = ?"), {QStringLiteral("없는회사"), QStringLiteral("이햏")}};
        return true;
    };
    w.sbSeekClick();
    EXPECT_EQ(w.memberCount(), 1);
    EXPECT_TRUE(w.edName->text().isEmpty());
    // False stands for a cancelled search, so the list must keep the one member found before.
    w.detailedSearch = [](SqlCondition &) { return false; };
    w.sbSeekClick();
    EXPECT_EQ(w.memberCount(), 1) << "a cancelled search keeps the list";
}

TEST_F(SmsWindowTest, TwoHundredFiftyTypedRecipientsInThreeBatches)
{
    FakeWebService service;
    ScratchRoot root;
    WriteAccount(root, service);
    TfrmSmsMain w(env(root), false);
    w.show();
    for (int i = 0; i < 250; ++i) {
        // Eight digits follow 010, from 20000000 to 20000249, so the 250 numbers are valid mobile
        // numbers and differ from one another.
        w.AddSmsRecipient(QStringLiteral("고객%1").arg(i), QStringLiteral("010%1").arg(20000000 + i), true);
    }
    // The count label is read right after this call, which follows the loop once instead of
    // running for each added recipient.
    w.refreshCounts();
    EXPECT_EQ(w.labTel->text(), QStringLiteral("250"));
    w.mmData->setPlainText(QStringLiteral("안내"));
    ModalAnswerer answer;
    ASSERT_TRUE(w.sbSendClick());
    ASSERT_TRUE(waitForSend(w));
    const QList<QJsonObject> sends = service.sends();
    ASSERT_EQ(sends.size(), 3) << answer.said.join(u'|').toStdString() << " log: " << w.mmLog->toPlainText().toStdString();
    int total = 0;
    for (const QJsonObject &s : sends) {
        // Recipients within a request are parted by semicolons, so the pieces are the recipients.
        // Adding them up over the three requests shows that the split neither loses nor repeats
        // any in number.
        total += int(s.value(QStringLiteral("fields")).toObject().value(QStringLiteral("msg_tels")).toString().split(u';').size());
    }
    EXPECT_EQ(total, 250);
}

// No settings file is written here. The send must then stop with a notice, return false and leave
// the web service without a request.
TEST_F(SmsWindowTest, NoAccountSendsNothing)
{
    FakeWebService service;
    ScratchRoot root;
    TfrmSmsMain w(env(root), false);
    w.show();
    w.AddSmsRecipient(QStringLiteral("김똠"), QStringLiteral("010-1111-2222"), true);
    w.mmData->setPlainText(QStringLiteral("안내"));
    ModalAnswerer answer;
    EXPECT_FALSE(w.sbSendClick());
    EXPECT_TRUE(answer.said.value(0).startsWith(QStringLiteral("발송을 위한 환경설정이 되어 있지 않습니다.")));
    EXPECT_TRUE(service.sends().isEmpty());
}

TEST_F(SmsWindowTest, MessageServiceOpensTheWindowWithItsRecipients)
{
    FakeWebService service;
    ScratchRoot root;
    WriteAccount(root, service);
    // The service asks this callable for an environment instead of holding one. It captures root
    // by reference, so root has to outlive messages, as the order of the declarations ensures.
    TSmsMessageService messages([&] { return env(root); });
    QStringList seen;
    QTimer timer;
    // MessageToAll and MessageTo return only after their modal window is closed, so the recipients
    // are read from within, while the window is open. Accepting it lets the call return.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        // The message window is a child of the modal dialog, not the modal widget itself; hence
        // findChild here, and accept() on the outer widget.
        if (auto *main = w ? w->findChild<TfrmSmsMain *>() : nullptr) {
            seen = main->recipients(TfrmSmsMain::kPageSms).entries();
            static_cast<QDialog *>(w)->accept();
        }
    });
    timer.start(30);
    messages.MessageToAll(nullptr, {{QStringLiteral("아들"), QStringLiteral("010-2222-3333")},
                                    {QStringLiteral("딸"), QStringLiteral("02-333-4444")}},
                          false);
    // In an entry the name is filled up with blanks to eight cp949 bytes before the colon: two
    // syllables get four blanks, three syllables get two.
    EXPECT_EQ(seen, QStringList{QStringLiteral("아들    :010-2222-3333")}) << "a home number is no mobile number";
    // Without this a second call that opened no window would be compared with the first call's
    // list.
    seen.clear();
    messages.MessageTo(nullptr, QStringLiteral("홍길동"), QStringLiteral("010-5555-6666"), false);
    EXPECT_EQ(seen, QStringList{QStringLiteral("홍길동  :010-5555-6666")});

    // The after-sales composer: its items filled, "발송" opens the window on
    // the staff member with the composed text.
    timer.stop();
    QStringList shown;
    QString text;
    QTimer asTimer;
    QObject::connect(&asTimer, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (auto *as = qobject_cast<TfrmSms_asinfo *>(w)) {
            // On a later tick the composer is active again, once the message window it opened is
            // closed. A filled shown marks that second visit, and rejecting the composer lets
            // MessageToAsStaff return.
            if (!shown.isEmpty()) {
                as->reject();
                return;
            }
            shown = {as->labName->text(), as->labAddr_home->text(), as->labAsdoc->text(), as->labAsddname->text(),
                     as->edTelno->text()};
            // These two buttons put the customer's name and the job into the text, which makes the
            // two lines expected at the end. They have to be clicked before the send button.
            for (QPushButton *b : as->findChildren<QPushButton *>()) {
                if (b->text() == QStringLiteral("이  름") || b->text() == QStringLiteral("주요내용")) {
                    b->click();
                }
            }
            for (QPushButton *b : as->findChildren<QPushButton *>()) {
                if (b->text() == QStringLiteral("발송")) {
                    // Outside this slot, so that the timer answers the window it opens.
                    QTimer::singleShot(0, b, &QPushButton::click);
                    return;
                }
            }
        } else if (auto *main = w ? w->findChild<TfrmSmsMain *>() : nullptr) {
            seen = main->recipients(TfrmSmsMain::kPageSms).entries();
            text = main->mmData->toPlainText();
            static_cast<QDialog *>(w)->accept();
        }
    });
    asTimer.start(30);
    TAsStaffMessage m;
    m.name = QStringLiteral("홍길동");
    m.addrHome = QStringLiteral("서울 종로구 1");
    m.asDoc = QStringLiteral("보일러 수리");
    m.staffName = QStringLiteral("김기사");
    m.staffPhone = QStringLiteral("010-9999-8888");
    messages.MessageToAsStaff(nullptr, m);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("홍길동"), QStringLiteral("서울 종로구 1"), QStringLiteral("보일러 수리"),
                                  QStringLiteral("김기사"), QStringLiteral("010-9999-8888")}));
    EXPECT_EQ(seen, QStringList{QStringLiteral("김기사  :010-9999-8888")});
    EXPECT_EQ(text, QStringLiteral("홍길동\n보일러 수리"));
}

namespace {

// Writes SureM and KT accounts side by side, so that mode and fax alone decide which library a
// page uses: mode 1 sends texts through SureM, while fax 1 with mode 0 sends fax and voice through
// KT. RTEL1 and RFAX1 supply the callback numbers for texts and faxes.
void WriteLibraryAccounts(const ScratchRoot &root, int mode, int fax)
{
    root.write(QStringLiteral("system/smsclient.ini"),
               cp949::encode(QStringLiteral("[EMAIL_INFO]\r\nSMS_CORPORATION_MODE=%1\r\nSMS_CORPORATION_MODE_FAX=%2\r\n"
                                            "XID_SUREM=surem1\r\nXPWD_SUREM=pw\r\nXID=kt1\r\nXPWD=kt-pw\r\n"
                                            "RTEL1=02-555-1234\r\nRFAX1=02-555-9999\r\n"
                                            "[SMS_INSTALL_INFO]\r\nSMS_WAIT_SECONDS=2\r\nSUREM_ACCOUNT_CODE=ACC\r\n")
                                 .arg(mode)
                                 .arg(fax)));
}

} // namespace

TEST_F(SmsWindowTest, SuremSendFromTheTextPageLogsEveryRecipient)
{
    ScratchRoot root;
    WriteLibraryAccounts(root, 1, 0);
    // Declared before the window, so that it is destroyed after it; the window holds just a
    // pointer to the fake.
    FakeSurem surem;
    surem.refused = {QStringLiteral("01033334444")};
    TSmsWindowEnv e = env(root);
    e.libraries.surem = &surem;
    TfrmSmsMain w(e, false);
    w.show();
    w.AddSmsRecipient(QStringLiteral("김똠"), QStringLiteral("010-1111-2222"), true);
    w.AddSmsRecipient(QStringLiteral("이햏"), QStringLiteral("010-3333-4444"), true);
    w.mmData->setPlainText(QStringLiteral("{name}님 예약 안내입니다"));
    ModalAnswerer answer;
    ASSERT_TRUE(w.sbSendClick());
    EXPECT_FALSE(w.pnClose->isEnabled()) << "the close button waits for the send";
    ASSERT_TRUE(waitForSend(w));
    // The result dialog may open after sending() has turned false, so events are pumped for up to
    // 20 more rounds until the answerer has seen it.
    for (int i = 0; i < 20 && !answer.said.contains(QStringLiteral("확인")); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(w.lastReport().sent, 1);
    EXPECT_EQ(w.lastReport().failed, 1);
    // The refused recipient was tried as well: a failure doesn't end the run, and it shows up as
    // the second recipient's own line in the log.
    EXPECT_EQ(surem.calls.filter(QStringLiteral("SMSSend")).size(), 2);
    EXPECT_TRUE(surem.bodies.value(0).endsWith(QStringLiteral("김똠님 예약 안내입니다")));
    EXPECT_TRUE(w.mmLog->toPlainText().contains(QStringLiteral("Fail > 00002]")));
    EXPECT_TRUE(w.labCo_info->text().endsWith(QStringLiteral("SMS surem1")));
    EXPECT_TRUE(answer.said.contains(QStringLiteral("확인"))) << answer.said.join(u'|').toStdString();

    // The balance of the chosen service, and the text that says what it buys.
    surem.balance = 1000;
    answer.said.clear();
    w.sbGetJangumClick();
    EXPECT_TRUE(answer.said.value(0).contains(QStringLiteral("SMS 45 건"))) << answer.said.join(u'|').toStdString();

    // Too small a balance: the charge notice, and nothing more is sent.
    surem.balance = 10;
    answer.said.clear();
    // The click still returns true, because the balance is looked up once the send is running. The
    // notice comes through the event loop, and the count of SMSSend calls stays at the two of the
    // first send.
    ASSERT_TRUE(w.sbSendClick());
    ASSERT_TRUE(waitForSend(w));
    for (int i = 0; i < 20 && !answer.said.contains(QStringLiteral("잔액충전이 필요합니다.")); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(answer.said.contains(QStringLiteral("잔액충전이 필요합니다."))) << answer.said.join(u'|').toStdString();
    EXPECT_EQ(surem.calls.filter(QStringLiteral("SMSSend")).size(), 2);
}

TEST_F(SmsWindowTest, FaxGoesThroughKtWithTheCoverFirstAndNoConfirmation)
{
    ScratchRoot root;
    WriteLibraryAccounts(root, 0, 1);
    FakeKt kt;
    TSmsWindowEnv e = env(root);
    e.libraries.kt = &kt;
    TfrmSmsMain w(e, false);
    w.show();
    w.ShowPage(TfrmSmsMain::kPageFax);
    EXPECT_TRUE(w.AddFaxRecipient(QStringLiteral("햏상사"), QStringLiteral("02-777-8888"), true));
    w.refreshCounts();
    root.write(QStringLiteral("quote.pdf"), "%PDF-1.4");
    w.cbCover->click();
    w.edSendDoc[1]->setText(root.file(QStringLiteral("quote.pdf")));
    // This file doesn't exist. It must be dropped without stopping the fax, which leaves the cover
    // and quote.pdf as the two pages sent.
    w.edSendDoc[2]->setText(root.file(QStringLiteral("gone.pdf")));
    ModalAnswerer answer;
    ASSERT_TRUE(w.sbSendClick());
    ASSERT_TRUE(waitForSend(w));
    ASSERT_EQ(kt.sends.size(), 1u);
    const TKtRequest &r = kt.sends[0];
    EXPECT_EQ(r.kind, 5);
    // No title was typed, so this is the default for a fax. The callback is RFAX1 with its hyphens
    // taken out.
    EXPECT_EQ(cp949::decode(r.title), QStringLiteral("팩스발송"));
    EXPECT_EQ(r.callback, QByteArray("025559999"));
    ASSERT_EQ(r.paths.size(), 2);
    EXPECT_TRUE(r.paths[0].endsWith(QStringLiteral("Temp/faxcover.txt")));
    EXPECT_TRUE(r.paths[1].endsWith(QStringLiteral("quote.pdf")));
    EXPECT_FALSE(answer.said.contains(QStringLiteral("문자발송 주의 사항"))) << "no confirmation before a fax";

    // Voice: the answer keys count only when asked for.
    w.ShowPage(TfrmSmsMain::kPageVoice);
    w.AddSmsRecipient(QStringLiteral("김똠"), QStringLiteral("010-1111-2222"), true);
    w.mmData1->setPlainText(QStringLiteral("만족하시면 1번, 아니면 2번을 눌러 주세요"));
    // Choosing a number of keys isn't enough: the request must still carry 0.
    w.cbSurveynum->setCurrentIndex(2);
    ASSERT_TRUE(w.sbSendClick());
    ASSERT_TRUE(waitForSend(w));
    // The fake keeps its earlier sends, so the voice request is the second one, at index 1.
    ASSERT_EQ(kt.sends.size(), 2u);
    EXPECT_EQ(kt.sends[1].kind, 3);
    EXPECT_EQ(kt.sends[1].answerKeys, 0);
    if (const QByteArray out = qgetenv("VUDOVOR_SHOT_DIR"); !out.isEmpty()) {
        w.resize(1000, 700);
        for (int page : {int(TfrmSmsMain::kPageVoice), int(TfrmSmsMain::kPageFax), 3}) {
            w.ShowPage(page);
            QApplication::processEvents();
            w.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/smspage%1.png").arg(page));
        }
    }
}

TEST_F(SmsWindowTest, KtAccountPagesNeedTheAccountAndNeverPutThePasswordOnTheCommandLine)
{
    ScratchRoot root;
    WriteLibraryAccounts(root, 2, 0);
    FakeKt kt;
    TSmsWindowEnv e = env(root);
    e.libraries.kt = &kt;
    TfrmSmsMain w(e, false);
    QList<TKtPageLaunch> launched;
    // Records the launch instead of starting a process, so the arguments and the input can be
    // inspected.
    w.startKtViewer = [&](const TKtPageLaunch &l) { launched << l; };
    w.show();
    w.OpenKtService(QStringLiteral("https://kt.example/result"), true);
    ASSERT_EQ(launched.size(), 1);
    EXPECT_FALSE(launched[0].arguments.join(u' ').contains(QStringLiteral("kt-pw")));
    EXPECT_EQ(launched[0].input, QByteArray("kt-pw\n"));
    // The account is tried with a login and closed again; that connection isn't kept open for the
    // viewer.
    EXPECT_EQ(kt.calls, (QStringList{QStringLiteral("Login"), QStringLiteral("Close")}));

    // Without the KT account: the registration notice and the settings page.
    WriteLibraryAccounts(root, 2, 0);
    // Overwrites the settings under the open window, leaving the mode but no account. The next
    // call must notice this, so it can't rely on the account read earlier.
    root.write(QStringLiteral("system/smsclient.ini"),
               cp949::encode(QStringLiteral("[EMAIL_INFO]\r\nSMS_CORPORATION_MODE=2\r\n")));
    ModalAnswerer answer;
    w.OpenKtService(QStringLiteral("https://kt.example/result"), true);
    // Still the one launch from before: without an account no viewer is started.
    EXPECT_EQ(launched.size(), 1);
    EXPECT_TRUE(answer.said.contains(QStringLiteral("MMS 발송 정보"))) << answer.said.join(u'|').toStdString();
    EXPECT_EQ(w.pcSms->currentWidget(), w.tsConfig);
}
