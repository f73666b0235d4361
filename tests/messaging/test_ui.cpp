// The message settings forms offscreen: which account groups show for each
// gateway, the password confirmation, the automatic-notice page's round trip
// and pictures, and the start-up notice of a failed automatic message.
#include "messaging_support.h"
#include "unSmsAutoResult.h"
#include "unSmsConfig.h"
#include "unSmsNotice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>




// Drives the settings dialog, the automatic-notice page and the failure notice through their
// widgets. Input comes from an INI file or a filled TSmsInfo, and results are read from widget
// visibility, from an object the form fills, or from a fresh load of the saved files. Forms are
// shown before visibility is checked, since Qt reports the children of a hidden window as not
// visible. Modal boxes are answered by a timer queued before the call that opens them.
TEST(SmsConfigForm, GroupsFollowTheGatewayAsTable)
{
    // Gateway 0 shows the web account, 1 Surem and 2 KT. Fax 1 adds the KT group to whichever
    // gateway is set, so gateway 1 with fax shows two groups. The kt column also governs the fax
    // numbers and the fax tab.
    struct Case {
        int gateway, fax;
        bool surem, web, kt;
    } cases[] = {
        {0, 0, false, true, false}, {1, 0, true, false, false}, {2, 0, false, false, true},
        {1, 1, true, false, true},  {0, 1, false, true, true},
    };
    for (const Case &c : cases) {
        ScratchRoot root;
        // Written before the dialog is built, because the dialog takes its gateway from this file.
        root.write(QStringLiteral("system/smsclient.ini"),
                   QStringLiteral("[EMAIL_INFO]\r\nSMS_CORPORATION_MODE=%1\r\nSMS_CORPORATION_MODE_FAX=%2\r\n")
                       .arg(c.gateway)
                       .arg(c.fax)
                       .toLatin1());
        TfrmSmsConfig dlg(ContextOn(root), 0, {});
        dlg.show();
        EXPECT_EQ(dlg.gbSurem->isVisible(), c.surem) << c.gateway << c.fax;
        EXPECT_EQ(dlg.gbDabalsong->isVisible(), c.web) << c.gateway << c.fax;
        EXPECT_EQ(dlg.gbKt->isVisible(), c.kt) << c.gateway << c.fax;
        EXPECT_EQ(dlg.gbFaxNumbers->isVisible(), c.kt);
        // The tab is asked for rather than its page, since a page that isn't the current one
        // counts as not visible even when its tab is there.
        EXPECT_EQ(dlg.pcConfig->isTabVisible(dlg.pcConfig->indexOf(dlg.tsFax)), c.kt);
        EXPECT_TRUE(dlg.edRtel[0]->isVisible()) << "callback numbers always show";
        // A look at the form, for the developer.
        if (const QByteArray out = qgetenv("VUDOVOR_SHOT_DIR"); !out.isEmpty()) {
            dlg.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/smsconfig_%1_%2.png").arg(c.gateway).arg(c.fax));
        }
    }
}

TEST(SmsConfigForm, MismatchedPasswordSavesNothingAndAMatchReloads)
{
    ScratchRoot root;
    const TSettingsContext ctx = ContextOn(root);
    int reloads = 0;
    // The callback counts reloads: none may follow a rejected save, and exactly one a successful
    // one.
    TfrmSmsConfig dlg(ctx, 0, [&reloads] { ++reloads; });
    dlg.show();
    dlg.edId_dabalsong->setText(QStringLiteral("office1"));
    dlg.edPwd1_dabalsong->setText(QStringLiteral("one"));
    dlg.edPwd2_dabalsong->setText(QStringLiteral("two"));
    QString said;
    // The save call blocks while the message box is open. A zero-delay timer queued beforehand
    // fires inside the box's own event loop, reads the text and closes it. Without it the test
    // would hang.
    QTimer::singleShot(0, [&said] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            said = box->text();
            box->accept();
        }
    });
    EXPECT_FALSE(dlg.bcmdSaveClick());
    EXPECT_EQ(said, QStringLiteral("비밀번호 입력이 잘못 되었습니다."));
    // A rejected save must not even create the file, so no half of the form is stored.
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("system/smsclient.ini"))));
    EXPECT_EQ(reloads, 0);

    // The same dialog is used again, so a rejected save has to leave it open to correction with
    // its other fields intact.
    dlg.edPwd2_dabalsong->setText(QStringLiteral("one"));
    dlg.rbPopup->setChecked(true);
    dlg.edConv[4]->setText(QStringLiteral("안부똠"));
    ASSERT_TRUE(dlg.bcmdSaveClick());
    EXPECT_TRUE(dlg.saved());
    EXPECT_EQ(reloads, 1);
    TSmsInfo info;
    LoadSmsSettings(info, ctx);
    EXPECT_EQ(info.XPWD_DABALSONG, QStringLiteral("one"));
    EXPECT_EQ(info.SMS_TOOLBAR_MODE, 1);
    EXPECT_EQ(info.EXAMTITLE[4], QStringLiteral("안부똠"));
}

TEST(SmsNoticePage, RoundTripFirstCallPanelAndPictures)
{
    ScratchRoot root;
    const TSettingsContext ctx = ContextOn(root);
    QImage(40, 30, QImage::Format_RGB32).save(root.file(QStringLiteral("welcome.jpg")));
    QImage(40, 30, QImage::Format_RGB32).save(root.file(QStringLiteral("anim.gif")), "GIF");
    TSmsInfo info;
    info.RTEL1 = QStringLiteral("02-555-1234");
    info.autosend_callback_tel = QStringLiteral("02-555-1234");
    // The values are enabled, text, title and picture path, in that order.
    info.autosend[kAutoOnRing] = {1, QStringLiteral("첫째 줄\r\n둘째 줄\r\n셋째 줄"), QStringLiteral("환영"),
                                  root.file(QStringLiteral("welcome.jpg"))};
    info.autosend[kAutoAfterMissed] = {1, QStringLiteral("부재"), QString(), root.file(QStringLiteral("anim.gif"))};
    info.autosend_firstcall = 1;
    // Mode 0 searches the customers and mode 1 the calls; only the latter has a period to show.
    info.autosend_already_seek_mode = 0;

    TfrmSmsNotice page(ctx);
    page.show();
    page.LoadNoticeSettings(info);
    EXPECT_TRUE(page.rgAready_seekmode->isVisible());
    EXPECT_FALSE(page.pnFirstGugan->isVisible()) << "customer search has no period";
    page.rbSeekCalls->setChecked(true);
    EXPECT_TRUE(page.pnFirstGugan->isVisible());
    // The period panel depends on both the box and the mode. Unticking the box hides it although
    // the call search is still chosen.
    page.cbFirstcall->setChecked(false);
    EXPECT_FALSE(page.rgAready_seekmode->isVisible());
    EXPECT_FALSE(page.pnFirstGugan->isVisible());
    // Ticked again so that the page is saved with the first-call options in use.
    page.cbFirstcall->setChecked(true);
    if (const QByteArray out = qgetenv("VUDOVOR_SHOT_DIR"); !out.isEmpty()) {
        page.resize(900, 560);
        page.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/smsnotice.png"));
    }
    EXPECT_EQ(page.picturePath(kAutoOnRing), root.file(QStringLiteral("welcome.jpg")));
    EXPECT_TRUE(page.picturePath(kAutoAfterMissed).isEmpty()) << "a GIF is not kept";

    // Starts from defaults, so the texts and titles checked below must have come out of the page's
    // widgets.
    TSmsInfo back;
    page.SaveNoticeSettings(back);
    // The CRLF breaks must survive the trip through the page unchanged; the reload further down
    // checks the same for the numbered lines in the file.
    EXPECT_EQ(back.autosend[kAutoOnRing].text, info.autosend[kAutoOnRing].text);
    EXPECT_EQ(back.autosend[kAutoOnRing].title, QStringLiteral("환영"));
    EXPECT_TRUE(back.autosend[kAutoAfterMissed].image.isEmpty());
    EXPECT_EQ(back.autosend_already_seek_mode, 1);
    EXPECT_EQ(back.autosend_callback_tel, QStringLiteral("02-555-1234"));
    ASSERT_TRUE(SaveSmsSettings(back, ctx));
    TSmsInfo reread;
    LoadSmsSettings(reread, ctx);
    EXPECT_EQ(reread.autosend[kAutoOnRing].text, QStringLiteral("첫째 줄\r\n둘째 줄\r\n셋째 줄"));
}

TEST(SmsAutoResultNotice, TickedBoxClearsTheResultOnce)
{
    ScratchRoot root;
    const TSettingsContext ctx = ContextOn(root);
    TSmsInfo info;
    info.autosend_last_result = -9;
    info.autosend_last_result_doc = QStringLiteral("문자 발송을 위한 잔액 부족");
    QString shownCode;
    // Queued first because ShowAutoSendResult blocks on its dialog. The timer runs inside that
    // dialog's loop, ticks the box and accepts.
    QTimer::singleShot(0, [&shownCode] {
        if (auto *dlg = qobject_cast<TfrmSmsAutoResult *>(QApplication::activeModalWidget())) {
            shownCode = dlg->labCode->text();
            dlg->cbDelete->setChecked(true);
            dlg->accept();
        }
    });
    EXPECT_TRUE(ShowAutoSendResult(info, ctx, nullptr));
    EXPECT_EQ(shownCode, QStringLiteral("-9"));
    // Read back from disk, since the notice has to clear the stored result: code 0 and an empty
    // text mean there is nothing left to tell.
    TSmsInfo saved;
    LoadAutoSendResult(saved, ctx);
    EXPECT_EQ(saved.autosend_last_result, 0);
    EXPECT_TRUE(saved.autosend_last_result_doc.isEmpty());
    // Nothing to tell: no dialog opens (a dialog here would block the test).
    EXPECT_TRUE(ShowAutoSendResult(saved, ctx, nullptr));
}
