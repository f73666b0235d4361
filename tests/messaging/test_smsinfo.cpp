// The message settings over their files: defaults, the gateway choice, the
// developer file, round trips that keep what another program wrote, and the
// protected passwords.
#include "messaging_support.h"
#include "unCodepage.h"
#include "unIniFile.h"

// Loads and saves the message settings against INI files in a scratch folder. ContextOn ties the
// load and save calls to that folder, so a test can write raw bytes, load them into a TSmsInfo,
// change fields and save again. Results are checked both as bytes on disk and through a later
// load. The main settings, the developer host swap and the last automatic result sit in three
// separate files, and LoadSmsSettings brings them together.
TEST(SmsInfo, DefaultsWithoutAnyFile)
{
    ScratchRoot root;
    TSmsInfo info;
    LoadSmsSettings(info, ContextOn(root));
    EXPECT_EQ(info.SMS_CORPORATION_MODE, 0);
    EXPECT_EQ(info.SMS_ONETIME_SENDDING, 100);
    EXPECT_EQ(info.XROSHOT_ONETIME_SENDDING, 200);
    EXPECT_EQ(info.PKEY_DABALSONG_SEND_MSG, QStringLiteral("0094"));
    EXPECT_EQ(info.URL_DABALSONG_SEND_MSG, QStringLiteral("/api/send_msg.php"));
    EXPECT_EQ(info.autosend_firstcall, 1);
    EXPECT_EQ(info.autosend_already_seek_days, QStringLiteral("60"));
    EXPECT_EQ(info.EXAMTITLE[4], QStringLiteral("안부"));
    // With no result file the value is 1, which differs from the 0 left by a dismissed notice and
    // from failure codes such as -9.
    EXPECT_EQ(info.autosend_last_result, 1);
    EXPECT_TRUE(info.XPWD_DABALSONG.isEmpty());
    EXPECT_TRUE(info.DABALSONG_KEY_FILL.isEmpty());
    // Both arrays run in the same order and the loop bound is their shared length, so a new price
    // needs an entry in each and a larger bound. The index printed on failure names the pair.
    const int prices[] = {info.SUREM_PAY, info.SUREM_LMS_PAY, info.SUREM_MMS_PAY, info.XROSHOT_PAY,
                          info.XROSHOT_LMS_PAY, info.XROSHOT_MMS_PAY, info.XROSHOT_VMS_PAY, info.XROSHOT_FMS_PAY};
    const int expected[] = {20, 50, 250, 22, 55, 275, 200, 50};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(prices[i], expected[i]) << i;
    }
}

TEST(SmsInfo, GatewayChoiceFollowsTheAccountsUnlessTheFileSays)
{
    // With no mode in the file the accounts decide: XID_SUREM gives gateway 1, XID alone gives 2,
    // and both together give 1 with fax on. A stored mode wins over the accounts, so an explicit 0
    // stays 0 even with XID set. A stored 3 loads as gateway 1 with fax on, although the same file
    // says fax 0.
    struct Case {
        const char *file;
        int mode, fax;
    } cases[] = {
        {"XID=kt\r\nXID_SUREM=sm\r\n", 1, 1},
        {"XID=kt\r\n", 2, 0},
        {"XID_SUREM=sm\r\n", 1, 0},
        {"", 0, 0},
        {"SMS_CORPORATION_MODE=3\r\nSMS_CORPORATION_MODE_FAX=0\r\n", 1, 1},
        {"XID=kt\r\nSMS_CORPORATION_MODE=0\r\n", 0, 0},
    };
    for (const Case &c : cases) {
        // A new folder for each case keeps the previous row's file from deciding this one.
        ScratchRoot root;
        root.write(QStringLiteral("system/smsclient.ini"), QByteArray("[EMAIL_INFO]\r\n") + c.file);
        TSmsInfo info;
        LoadSmsSettings(info, ContextOn(root));
        EXPECT_EQ(info.SMS_CORPORATION_MODE, c.mode) << c.file;
        EXPECT_EQ(info.SMS_CORPORATION_MODE_FAX, c.fax) << c.file;
    }
}

TEST(SmsInfo, RoundTripKeepsOtherKeysAndProtectsPasswords)
{
    ScratchRoot root;
    const TSettingsContext ctx = ContextOn(root);
    // The file is written as CP949 bytes. 똠 exists in that code page but not in the smaller KS X
    // 1001 set, so a narrower conversion would lose it.
    root.write(QStringLiteral("system/smsclient.ini"),
               cp949::encode(u"[EMAIL_INFO]\r\nXID_DABALSONG=똠office\r\nXPWD_DABALSONG=plainpw\r\nOTHER_KEY=keep me\r\n"
                             u"[SMS_URLCALLBACK_INFO]\r\nautosend_callring=1\r\nautosend_callring_0=안녕하세요 똠\r\n"
                             u"autosend_callring_1=두번째 줄\r\nautosend_callring_2=셋째\r\nautosend_callring_3=END_OF_ITEM\r\n"
                             u"[SMS_INSTALL_INFO]\r\nDABALSONG_KEY_FILL=q\r\n"));
    TSmsInfo info;
    LoadSmsSettings(info, ctx);
    EXPECT_EQ(info.XID_DABALSONG, QStringLiteral("똠office"));
    // A password found in plain text is accepted as it stands; only the save below changes its
    // stored form.
    EXPECT_EQ(info.XPWD_DABALSONG, QStringLiteral("plainpw"));
    EXPECT_EQ(info.autosend[kAutoOnRing].enabled, 1);
    EXPECT_EQ(info.autosend[kAutoOnRing].text, QStringLiteral("안녕하세요 똠\r\n두번째 줄\r\n셋째"));
    EXPECT_EQ(info.DABALSONG_KEY_FILL, QStringLiteral("q"));

    info.RTEL1 = QStringLiteral("02-555-1234");
    info.autosend[kAutoAfterMissed].title = QStringLiteral("부재중 안내");
    ASSERT_TRUE(SaveSmsSettings(info, ctx));
    const QByteArray bytes = root.read(QStringLiteral("system/smsclient.ini"));
    EXPECT_TRUE(bytes.contains("OTHER_KEY=keep me"));
    EXPECT_FALSE(bytes.contains("plainpw")) << "a password is never stored in the clear";
    EXPECT_TRUE(bytes.contains("DABALSONG_KEY_FILL=q")) << "installation keys are not rewritten";

    // A fresh object is loaded so that the values can only come from the file. The password must
    // come back readable, so its stored form has to be reversible.
    TSmsInfo again;
    LoadSmsSettings(again, ctx);
    EXPECT_EQ(again.XPWD_DABALSONG, QStringLiteral("plainpw"));
    EXPECT_EQ(again.RTEL1, QStringLiteral("02-555-1234"));
    EXPECT_EQ(again.autosend[kAutoOnRing].text, info.autosend[kAutoOnRing].text);
    EXPECT_EQ(again.autosend[kAutoAfterMissed].title, QStringLiteral("부재중 안내"));
}

TEST(SmsInfo, DeveloperFileReplacesTheKtPagesOnlyInMemory)
{
    ScratchRoot root;
    const TSettingsContext ctx = ContextOn(root);
    root.write(QStringLiteral("system/smsclient.ini"),
               "[EMAIL_INFO]\r\nURL_XROSHOT_RESULT=http://kt.example/MessageList.jsp\r\n");
    // The swap needs both server_inside, the host to look for, and server_develop, its
    // replacement.
    root.write(QStringLiteral("system/smsclient_dev.ini"), "[SMS_DEVELOPMENT_INFO]\r\nserver_inside=kt.example\r\n");
    TSmsInfo info;
    LoadSmsSettings(info, ctx);
    EXPECT_EQ(info.URL_XROSHOT_RESULT, QStringLiteral("http://kt.example/MessageList.jsp")) << "one key alone changes nothing";

    root.write(QStringLiteral("system/smsclient_dev.ini"),
               "[SMS_DEVELOPMENT_INFO]\r\nserver_inside=kt.example\r\nserver_develop=dev.local:8080\r\n");
    LoadSmsSettings(info, ctx);
    // Only the host part changes: kt.example becomes dev.local:8080 and the path /MessageList.jsp
    // stays.
    EXPECT_EQ(info.URL_XROSHOT_RESULT, QStringLiteral("http://dev.local:8080/MessageList.jsp"));
    // Loading also writes: the replaced address is put into the developer file.
    EXPECT_TRUE(root.read(QStringLiteral("system/smsclient_dev.ini")).contains("URL_XROSHOT_RESULT=http://dev.local:8080/"));
    // The object now holds the developer address, yet saving it must leave the original one in
    // smsclient.ini.
    ASSERT_TRUE(SaveSmsSettings(info, ctx));
    EXPECT_TRUE(root.read(QStringLiteral("system/smsclient.ini")).contains("URL_XROSHOT_RESULT=http://kt.example/MessageList.jsp"));
}

TEST(SmsInfo, LastAutomaticResultLivesInItsOwnFile)
{
    ScratchRoot root;
    const TSettingsContext ctx = ContextOn(root);
    // The result is saved without touching smspay.ini, and the general load below still picks it
    // up.
    ASSERT_TRUE(SaveAutoSendResult(-9, QStringLiteral("문자 발송을 위한 잔액 부족"), ctx));
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("system/sms_autosend_result.ini"))));
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("system/smspay.ini"))));
    TSmsInfo info;
    LoadSmsSettings(info, ctx);
    EXPECT_EQ(info.autosend_last_result, -9);
    EXPECT_EQ(info.autosend_last_result_doc, QStringLiteral("문자 발송을 위한 잔액 부족"));
}
