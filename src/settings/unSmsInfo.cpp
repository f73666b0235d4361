/*
 * Moves the message gateway settings, prices, last automatic result and mail account between ini
 * files and their records, mostly by walking key tables. LoadSmsSettings fills the record from
 * smsclient.ini, settles the gateway choice, lets the developer file replace KT hosts, then reads
 * the prices and the last result from files of their own. SaveSmsSettings walks the same table,
 * but leaves the KT addresses out while server_develop is set. The automatic result has its own
 * load and save, which touch only two fields.
 */
#include "unSmsInfo.h"

#include "unSettingsTable.h"
#include "unSubfunction.h"

#include <iterator>

namespace {

using R = TSmsInfo;
using M = TAutoSendMessage;

// Also the section of smspay.ini and sms_autosend_result.ini, so a change here moves keys in three
// files.
constexpr char kSms[] = "SMS_INFO";
constexpr char kMail[] = "EMAIL_INFO";
constexpr char kWeb[] = "SMS_DABALSONG_INFO";
constexpr char kAuto[] = "SMS_URLCALLBACK_INFO";
constexpr char kDev[] = "SMS_DEVELOPMENT_INFO";
constexpr char kInstall[] = "SMS_INSTALL_INFO";

// Written only while no developer server replaces the KT page addresses.
constexpr unsigned kKtPage = 1u << 16;

// The outside parties' hosts are installation matters; these are the paths
// the services serve under.
#define PRODUCT_WEB u"http://www.velmora.example"
// Both stay plain literals: the compiler joins them to the path that follows, and the table keeps
// only a QStringView, so the joined text needs static storage.
#define KT_WEB u"http://www.xroshot.example"

// smsclient.ini in the order the keys are written. The gateway choice and the
// automatic messages' texts follow their own rules below.
const TSettingKey<R> kKeys[] = {
    IntKey<R>(kSms, "SMS_ONETIME_SENDDING", &R::SMS_ONETIME_SENDDING, 100, kSettingLoadOnly),
    IntKey<R>(kMail, "XROSHOT_ONETIME_SENDDING", &R::XROSHOT_ONETIME_SENDDING, 200, kSettingLoadOnly),
    IntKey<R>(kMail, "SMS_TOOLBAR_MODE", &R::SMS_TOOLBAR_MODE, 0),
    TextKey<R>(kMail, "XID", &R::XID, u"", 41),
    TextKey<R>(kMail, "XPWD", &R::XPWD, u"", 41, kSettingSecret),
    TextKey<R>(kMail, "XID_DABALSONG", &R::XID_DABALSONG, u"", 41),
    TextKey<R>(kMail, "XPWD_DABALSONG", &R::XPWD_DABALSONG, u"", 41, kSettingSecret),
    TextKey<R>(kMail, "XID_SUREM", &R::XID_SUREM, u"", 41),
    TextKey<R>(kMail, "XPWD_SUREM", &R::XPWD_SUREM, u"", 41, kSettingSecret),
    TextKey<R>(kMail, "XPWD_SUREM_CASHMODE", &R::XPWD_SUREM_CASHMODE, u"", 41, kSettingSecret),
    TextKey<R>(kMail, "XCHROSHOT_NO", &R::XCHROSHOT_NO, u"", 41),
    TextKey<R>(kMail, "ANY_PASSWORD", &R::ANY_PASSWORD, u"0", 4),
    TextKey<R>(kMail, "RTEL1", &R::RTEL1, u"", 21),
    TextKey<R>(kMail, "RTEL2", &R::RTEL2, u"", 21),
    TextKey<R>(kMail, "RTEL3", &R::RTEL3, u"", 21),
    TextKey<R>(kMail, "RTEL4", &R::RTEL4, u"", 21),
    TextKey<R>(kMail, "RFAX1", &R::RFAX1, u"", 21),
    TextKey<R>(kMail, "RFAX2", &R::RFAX2, u"", 21),
    TextKey<R>(kMail, "FAX_NAME", &R::FAX_NAME, u"", 81),
    TextKey<R>(kMail, "FAX_TEL", &R::FAX_TEL, u"", 41),
    TextKey<R>(kMail, "FAX_TITLE", &R::FAX_TITLE, u"", 81),
    TextKey<R>(kMail, "FAX_MEMO", &R::FAX_MEMO, u"", 256),
    TextKey<R>(kMail, "URL_MMS_INFO", &R::URL_MMS_INFO, PRODUCT_WEB u"/etc_html/mms_info/mmsinfo.htm", 120,
               kSettingLoadOnly),
    TextKey<R>(kMail, "URL_MMS_WEBIMAGE", &R::URL_MMS_WEBIMAGE, PRODUCT_WEB u"/bd_image", 120),
    TextKey<R>(kMail, "URL_XROSHOT_REGIST", &R::URL_XROSHOT_REGIST, KT_WEB u"/SignUp.jsp", 120, kKtPage),
    TextKey<R>(kMail, "URL_XROSHOT_USERINFO", &R::URL_XROSHOT_USERINFO, KT_WEB u"/AccountConfirm.jsp", 120, kKtPage),
    TextKey<R>(kMail, "URL_XROSHOT_PAYINFO", &R::URL_XROSHOT_PAYINFO, KT_WEB u"/GuideFee.jsp", 120, kKtPage),
    TextKey<R>(kMail, "URL_XROSHOT_USEPAY", &R::URL_XROSHOT_USEPAY, KT_WEB u"/MyUseList.jsp", 120, kKtPage),
    TextKey<R>(kMail, "URL_XROSHOT_FIND_IDPWD", &R::URL_XROSHOT_FIND_IDPWD, KT_WEB u"/SearchAccountF.jsp", 120,
               kKtPage),
    TextKey<R>(kMail, "URL_XROSHOT_RESULT", &R::URL_XROSHOT_RESULT, KT_WEB u"/MessageList.jsp", 120, kKtPage),
    TextKey<R>(kMail, "URL_XROSHOT_RECEIVE_FAX", &R::URL_XROSHOT_RECEIVE_FAX, KT_WEB u"/MessageReceive.jsp", 120,
               kKtPage),
    TextKey<R>(kMail, "URL_XROSHOT_CALLBACKNUM", &R::URL_XROSHOT_CALLBACKNUM, KT_WEB u"/CallbackNumber.jsp", 120,
               kKtPage),
    TextKey<R>(kWeb, "URL_DABALSONG_PORT", &R::URL_DABALSONG_PORT, u"http://api.dabalsong.example", 120,
               kSettingLoadOnly),
    TextKey<R>(kWeb, "URL_DABALSONG_REG_USER", &R::URL_DABALSONG_REG_USER, u"/api/reg_user.php", 120, kSettingLoadOnly),
    TextKey<R>(kWeb, "URL_DABALSONG_REG_CALLBACK", &R::URL_DABALSONG_REG_CALLBACK, u"/api/reg_callback.php", 120,
               kSettingLoadOnly),
    TextKey<R>(kWeb, "URL_DABALSONG_POINT_INFO", &R::URL_DABALSONG_POINT_INFO, u"/api/point_info.php", 120,
               kSettingLoadOnly),
    TextKey<R>(kWeb, "URL_DABALSONG_POINT_CHARGE", &R::URL_DABALSONG_POINT_CHARGE, u"/api/point_charge.php", 120,
               kSettingLoadOnly),
    TextKey<R>(kWeb, "URL_DABALSONG_SEND_MSG", &R::URL_DABALSONG_SEND_MSG, u"/api/send_msg.php", 120, kSettingLoadOnly),
    TextKey<R>(kWeb, "URL_DABALSONG_RESULT", &R::URL_DABALSONG_RESULT, u"/api/result.php", 120, kSettingLoadOnly),
    TextKey<R>(kWeb, "URL_DABALSONG_FIND_IDPWD", &R::URL_DABALSONG_FIND_IDPWD, u"/api/find_idpwd.php", 120,
               kSettingLoadOnly),
    TextKey<R>(kWeb, "PKEY_DABALSONG_REG_CALLBACK", &R::PKEY_DABALSONG_REG_CALLBACK, u"0092", 6, kSettingLoadOnly),
    TextKey<R>(kWeb, "PKEY_DABALSONG_POINT_INFO", &R::PKEY_DABALSONG_POINT_INFO, u"0090", 6, kSettingLoadOnly),
    TextKey<R>(kWeb, "PKEY_DABALSONG_POINT_CHARGE", &R::PKEY_DABALSONG_POINT_CHARGE, u"0093", 6, kSettingLoadOnly),
    TextKey<R>(kWeb, "PKEY_DABALSONG_SEND_MSG", &R::PKEY_DABALSONG_SEND_MSG, u"0094", 6, kSettingLoadOnly),
    TextKey<R>(kWeb, "PKEYURL_DABALSONG_RESULT", &R::PKEYURL_DABALSONG_RESULT, u"0091", 6, kSettingLoadOnly),
    TextKey<R>(kMail, "URL_SUREM_REGIST", &R::URL_SUREM_REGIST, u"", 120),
    TextKey<R>(kMail, "URL_SUREM_FIND_IDPWD", &R::URL_SUREM_FIND_IDPWD, u"", 120),
    TextKey<R>(kMail, "URL_SUREM_RESULT", &R::URL_SUREM_RESULT, u"", 120),
    TextKey<R>(kMail, "URL_SUREM_CHARGE", &R::URL_SUREM_CHARGE, u"", 120),
    IntKey<R>(kAuto, "autosend_firstcall", &R::autosend_firstcall, 1),
    IntKey<R>(kAuto, "autosend_already_seek_mode", &R::autosend_already_seek_mode, 0),
    TextKey<R>(kAuto, "autosend_already_seek_days", &R::autosend_already_seek_days, u"60", 10),
    TextKey<R>(kAuto, "autosend_callback_tel", &R::autosend_callback_tel, u"", 22),
    // Installation settings: read, never written by the program.
    TextKey<R>(kInstall, "DABALSONG_KEY_FILL", &R::DABALSONG_KEY_FILL, u"", 2, kSettingLoadOnly),
    TextKey<R>(kInstall, "SUREM_ACCOUNT_CODE", &R::SUREM_ACCOUNT_CODE, u"", 10, kSettingLoadOnly),
    TextKey<R>(kInstall, "SUREM_ACCOUNT_PASSWORD", &R::SUREM_ACCOUNT_PASSWORD, u"", 9,
               kSettingSecret | kSettingProtectOnly),
    TextKey<R>(kInstall, "SUREM_LIBRARY", &R::SUREM_LIBRARY, u"", 261, kSettingLoadOnly),
    TextKey<R>(kInstall, "KT_LIBRARY", &R::KT_LIBRARY, u"", 261, kSettingLoadOnly),
    IntKey<R>(kInstall, "SMS_WAIT_SECONDS", &R::SMS_WAIT_SECONDS, 30, kSettingLoadOnly),
    TextKey<R>(kInstall, "SMS_OPTOUT_NUMBER", &R::SMS_OPTOUT_NUMBER, u"", 21, kSettingLoadOnly),
    TextKey<R>(kInstall, "SUREM_SITE", &R::SUREM_SITE, u"", 120, kSettingLoadOnly),
    TextKey<R>(kInstall, "SUREM_COMPANY", &R::SUREM_COMPANY, u"", 41, kSettingLoadOnly),
    TextKey<R>(kInstall, "KT_PARTNER_CODE", &R::KT_PARTNER_CODE, u"", 21, kSettingLoadOnly),
    TextKey<R>(kInstall, "KT_LOGIN_DOMAIN", &R::KT_LOGIN_DOMAIN, u"", 81, kSettingLoadOnly),
};

// Same order as the rows of kAutoKeys and as TAutoSendKind, because one index picks all three. A
// stem names the switch key and is also handed to ReadMultiLine and WriteMultiLine for the message
// text, which has no row in the table.
const char *const kAutoStems[3] = {"autosend_callring", "autosend_callafter", "autosend_ringafter"};
const TSettingKey<M> kAutoKeys[3][3] = {
    {IntKey<M>(kAuto, "autosend_callring", &M::enabled, 0),
     TextKey<M>(kAuto, "autosend_callring_title", &M::title, u"", 82),
     TextKey<M>(kAuto, "autosend_callring_img", &M::image, u"", 80)},
    {IntKey<M>(kAuto, "autosend_callafter", &M::enabled, 0),
     TextKey<M>(kAuto, "autosend_callafter_title", &M::title, u"", 82),
     TextKey<M>(kAuto, "autosend_callafter_img", &M::image, u"", 80)},
    {IntKey<M>(kAuto, "autosend_ringafter", &M::enabled, 0),
     TextKey<M>(kAuto, "autosend_ringafter_title", &M::title, u"", 82),
     TextKey<M>(kAuto, "autosend_ringafter_img", &M::image, u"", 80)},
};
// Handed to CutToWidth as it is, so the terminator is already taken off: 2002 less 1. The widths
// in the tables still include it.
constexpr int kAutoTextBytes = 2001;

const char16_t *const kExamTitles[9] = {u"사랑", u"우정", u"축하", u"사과", u"안부", u"감사", u"기념", u"유머", u"종교"};

QString ExamTitleKey(int i) { return QStringLiteral("EXAMTITLE%1").arg(i); }

// Runs in step with kKtPageKeys: the address at an index is written under the key at that index. A
// new KT page needs an entry in both, a higher loop bound in ApplyDevelopmentFile and the kKtPage
// flag in kKeys, or a save would put the developer address into smsclient.ini.
QString R::*const kKtPages[8] = {&R::URL_XROSHOT_REGIST, &R::URL_XROSHOT_USERINFO, &R::URL_XROSHOT_PAYINFO,
                                 &R::URL_XROSHOT_USEPAY, &R::URL_XROSHOT_FIND_IDPWD, &R::URL_XROSHOT_RESULT,
                                 &R::URL_XROSHOT_RECEIVE_FAX, &R::URL_XROSHOT_CALLBACKNUM};
const char *const kKtPageKeys[8] = {"URL_XROSHOT_REGIST", "URL_XROSHOT_USERINFO", "URL_XROSHOT_PAYINFO",
                                    "URL_XROSHOT_USEPAY", "URL_XROSHOT_FIND_IDPWD", "URL_XROSHOT_RESULT",
                                    "URL_XROSHOT_RECEIVE_FAX", "URL_XROSHOT_CALLBACKNUM"};

// Replaces each occurrence of server_inside in the eight KT addresses by server_develop and writes
// the results to the developer file. With "www" and "dev", a "www" becomes "dev" wherever it
// stands in an address. It must run after the table load, which would otherwise put the stored
// addresses back.
void ApplyDevelopmentFile(R &info, const TSettingsContext &ctx)
{
    TIniFile dev(ctx.systemFile(QStringLiteral("smsclient_dev.ini")));
    const QString section = QString::fromLatin1(kDev);
    // A byte limit here, not a width: 39 is what a table width of 40 would leave.
    info.server_inside = CutToWidth(dev.readString(section, QStringLiteral("server_inside")), 39);
    info.server_develop = CutToWidth(dev.readString(section, QStringLiteral("server_develop")), 39);
    info.server_developip = CutToWidth(dev.readString(section, QStringLiteral("server_developip")), 39);
    // Both names are needed: an empty search text would make replace() insert server_develop
    // around each character, and an empty replacement would strip the host from the addresses.
    if (info.server_inside.isEmpty() || info.server_develop.isEmpty()) {
        return;
    }
    for (int i = 0; i < 8; ++i) {
        QString &url = info.*kKtPages[i];
        url.replace(info.server_inside, info.server_develop, Qt::CaseSensitive);
        dev.writeString(section, QString::fromLatin1(kKtPageKeys[i]), url);
    }
    dev.updateFile();
}

} // namespace

QString SmsClientIniPath(const TSettingsContext &ctx) { return ctx.systemFile(QStringLiteral("smsclient.ini")); }
QString SmsPayIniPath(const TSettingsContext &ctx) { return ctx.systemFile(QStringLiteral("smspay.ini")); }
QString SmsAutoSendResultIniPath(const TSettingsContext &ctx)
{
    return ctx.systemFile(QStringLiteral("sms_autosend_result.ini"));
}

void LoadSmsSettings(TSmsInfo &info, const TSettingsContext &ctx)
{
    const TIniFile ini(SmsClientIniPath(ctx));
    // Comes first, because the gateway default, the phone digits and the developer replacement
    // below use the fields it fills. The template argument is spelled out since an array converts
    // to std::span only when nothing has to be deduced.
    LoadSettings<R>(ini, kKeys, info, ctx);

    const QString mail = QString::fromLatin1(kMail);
    // Default for a file without SMS_CORPORATION_MODE, derived from the accounts present: XID and
    // XID_SUREM both set give 3, XID alone 2, XID_SUREM alone 1, neither 0. A stored value wins
    // over it, even when the matching account is empty.
    int derived = 0;
    if (!info.XID.isEmpty() && !info.XID_SUREM.isEmpty()) {
        derived = 3;
    } else if (!info.XID.isEmpty()) {
        derived = 2;
    } else if (!info.XID_SUREM.isEmpty()) {
        derived = 1;
    }
    info.SMS_CORPORATION_MODE = ini.readInteger(mail, QStringLiteral("SMS_CORPORATION_MODE"), derived);
    info.SMS_CORPORATION_MODE_FAX = ini.readInteger(mail, QStringLiteral("SMS_CORPORATION_MODE_FAX"), 0);
    // The value 3 is split into two fields here, replacing the fax mode just read. A file with 3
    // and a fax mode of 0 ends as 1 and 1, and the next save writes that pair, so 3 does not come
    // back.
    if (info.SMS_CORPORATION_MODE == 3) {
        info.SMS_CORPORATION_MODE = 1;
        info.SMS_CORPORATION_MODE_FAX = 1;
    }
    // In no key table, so it is worked out at each load and not saved; code that changes
    // XCHROSHOT_NO afterwards has to refresh it.
    info.XCHROSHOT_NO_DIGITS = PhoneDigits(info.XCHROSHOT_NO, 0).left(14);

    ApplyDevelopmentFile(info, ctx);

    for (int k = 0; k < 3; ++k) {
        LoadSettings<M>(ini, kAutoKeys[k], info.autosend[k], ctx);
        info.autosend[k].text = CutToWidth(
            ReadMultiLine(ini, QString::fromLatin1(kAuto), QString::fromLatin1(kAutoStems[k])), kAutoTextBytes);
    }
    for (int i = 0; i < 9; ++i) {
        // 20 bytes, the field's 21 less its terminator. The same limit on saving keeps a loaded
        // title unchanged by a round trip.
        info.EXAMTITLE[i] = CutToWidth(ini.readString(mail, ExamTitleKey(i), QString::fromUtf16(kExamTitles[i])), 20);
    }
    if (info.SMS_ONETIME_SENDDING <= 0) {
        info.SMS_ONETIME_SENDDING = 100; // a batch of none would never end
    }
    // Like the batch size above, a value of 0 or below falls back to the table default. Only the
    // record is corrected: both keys are load-only, so a save leaves the file's value alone.
    if (info.SMS_WAIT_SECONDS <= 0) {
        info.SMS_WAIT_SECONDS = 30;
    }
    info.loaded = 1;
    info.message_counter = 1;
    // Prices and the last result live in separate files, which can be reread on their own without
    // touching the rest of the record.
    LoadSmsPrices(info, ctx);
    LoadAutoSendResult(info, ctx);
}

// Writes the record's values, not just the changes, so it needs one filled by LoadSmsSettings; a
// fresh TSmsInfo would replace stored accounts by empty text. Prices and the last automatic result
// are not written here.
bool SaveSmsSettings(const TSmsInfo &info, const TSettingsContext &ctx)
{
    TIniFile ini(SmsClientIniPath(ctx));
    const QString mail = QString::fromLatin1(kMail);
    ini.writeInteger(mail, QStringLiteral("SMS_CORPORATION_MODE"), info.SMS_CORPORATION_MODE);
    ini.writeInteger(mail, QStringLiteral("SMS_CORPORATION_MODE_FAX"), info.SMS_CORPORATION_MODE_FAX);
    // With a developer server the record's KT addresses may carry its host. Their rows are
    // skipped, so smsclient.ini keeps the addresses it had, and they are used again by a load
    // after server_develop is removed.
    const bool develop = !info.server_develop.isEmpty();
    for (const TSettingKey<R> &k : kKeys) {
        if (!(develop && k.has(kKtPage))) {
            SaveSettingKey(ini, k, info);
        }
    }
    for (int k = 0; k < 3; ++k) {
        SaveSettings<M>(ini, kAutoKeys[k], info.autosend[k]);
        WriteMultiLine(ini, QString::fromLatin1(kAuto), QString::fromLatin1(kAutoStems[k]), info.autosend[k].text);
    }
    for (int i = 0; i < 9; ++i) {
        ini.writeString(mail, ExamTitleKey(i), CutToWidth(info.EXAMTITLE[i], 20));
    }
    return ini.updateFile();
}

// Changes only the eight price fields. The table is local to this function, so no save can walk
// it, although its rows carry no load-only flag. A price missing from the file gets its default,
// even when the record held another value.
void LoadSmsPrices(TSmsInfo &info, const TSettingsContext &ctx)
{
    static const TSettingKey<R> kPrices[] = {
        IntKey<R>(kSms, "SUREM_PAY", &R::SUREM_PAY, 20),
        IntKey<R>(kSms, "SUREM_LMS_PAY", &R::SUREM_LMS_PAY, 50),
        IntKey<R>(kSms, "SUREM_MMS_PAY", &R::SUREM_MMS_PAY, 250),
        IntKey<R>(kSms, "XROSHOT_PAY", &R::XROSHOT_PAY, 22),
        IntKey<R>(kSms, "XROSHOT_LMS_PAY", &R::XROSHOT_LMS_PAY, 55),
        IntKey<R>(kSms, "XROSHOT_MMS_PAY", &R::XROSHOT_MMS_PAY, 275),
        IntKey<R>(kSms, "XROSHOT_VMS_PAY", &R::XROSHOT_VMS_PAY, 200),
        IntKey<R>(kSms, "XROSHOT_FMS_PAY", &R::XROSHOT_FMS_PAY, 50),
    };
    const TIniFile ini(SmsPayIniPath(ctx));
    LoadSettings<R>(ini, kPrices, info, ctx);
}

namespace {
// Shared by the load and the save of the last result. A width of 84 keeps 83 bytes of text; longer
// text is cut in both directions.
const TSettingKey<R> kResult[] = {
    IntKey<R>(kSms, "autosend_last_result", &R::autosend_last_result, 1),
    TextKey<R>(kSms, "autosend_last_result_doc", &R::autosend_last_result_doc, u"", 84),
};
} // namespace

void LoadAutoSendResult(TSmsInfo &info, const TSettingsContext &ctx)
{
    const TIniFile ini(SmsAutoSendResultIniPath(ctx));
    LoadSettings<R>(ini, kResult, info, ctx);
}

bool SaveAutoSendResult(const TSmsInfo &info, const TSettingsContext &ctx)
{
    TIniFile ini(SmsAutoSendResultIniPath(ctx));
    // Result texts may run over lines; the file keeps one line a key.
    TSmsInfo flat;
    flat.autosend_last_result = info.autosend_last_result;
    // The pair goes first so that it gives one space, not two: "a\r\nb\nc" becomes "a b c".
    // QString(...) makes a copy, as replace() changes its object and info is const. The cut to 83
    // bytes follows in SaveSettings, on the flattened text.
    flat.autosend_last_result_doc = QString(info.autosend_last_result_doc).replace(QLatin1String("\r\n"), QLatin1String(" "))
                                        .replace(u'\n', u' ')
                                        .replace(u'\r', u' ');
    SaveSettings<R>(ini, kResult, flat);
    return ini.updateFile();
}

bool SaveAutoSendResult(int code, const QString &text, const TSettingsContext &ctx)
{
    TSmsInfo info;
    info.autosend_last_result = code;
    info.autosend_last_result_doc = text;
    return SaveAutoSendResult(info, ctx);
}

void LoadMailSettings(TEmailInfo &info, const TSettingsContext &ctx)
{
    using E = TEmailInfo;
    // Built once, on the first call, and visible only to this loader. USERPWD goes through
    // ReadSecretSetting, so a protected value and an older plain one both load.
    static const TSettingKey<E> kMailKeys[] = {
        IntKey<E>(kMail, "ISSMTP", &E::ISSMTP, 0),
        TextKey<E>(kMail, "POP3", &E::POP3, u"", 42),
        TextKey<E>(kMail, "SMTP", &E::SMTP, u"", 42),
        TextKey<E>(kMail, "DNS", &E::DNS, u"dns.google", 42),
        TextKey<E>(kMail, "USERID", &E::USERID, u"", 42),
        TextKey<E>(kMail, "USERPWD", &E::USERPWD, u"", 42, kSettingSecret),
        TextKey<E>(kMail, "USEREMAIL", &E::USEREMAIL, u"", 42),
        TextKey<E>(kMail, "USERNAME", &E::USERNAME, u"", 44),
        IntKey<E>(kMail, "SMTPMODE", &E::SMTPMODE, 0),
        IntKey<E>(kMail, "SMTPIDCHK", &E::SMTPIDCHK, 0),
        IntKey<E>(kMail, "SMTPRTRY", &E::SMTPRTRY, 1),
    };
    const TIniFile ini(ctx.systemFile(QStringLiteral("mailclient.ini")));
    LoadSettings<E>(ini, kMailKeys, info, ctx);
}
