#pragma once
// The message gateways' settings (system/smsclient.ini with the optional
// developer file smsclient_dev.ini), their prices (smspay.ini, read only),
// the result of the last automatic message (sms_autosend_result.ini) and the
// mail account (mailclient.ini). Passwords are protected settings and have
// no built-in value.

#include "unSettingsContext.h"

#include <QString>

// The three moments of an automatic message, in the file's order.
enum TAutoSendKind { kAutoOnRing = 0, kAutoAfterCall = 1, kAutoAfterMissed = 2 };

struct TAutoSendMessage {
    int enabled = 0;   // the switch: autosend_callring, autosend_callafter, autosend_ringafter
    QString text;      // multi-line, 2002
    QString title;     // 82
    QString image;     // 80: full path of a JPEG, empty for none
};

struct TSmsInfo {
    // Gateway: 0 the web service, 1 the SureM libraries, 2 the KT library
    // (3 on loading only: SureM for messages and KT for fax).
    int SMS_CORPORATION_MODE = 0;
    int SMS_CORPORATION_MODE_FAX = 0;
    int SMS_TOOLBAR_MODE = 0;
    int SMS_ONETIME_SENDDING = 100;
    int XROSHOT_ONETIME_SENDDING = 200;

    // Prices in won per message (smspay.ini).
    int SUREM_PAY = 20;
    int SUREM_LMS_PAY = 50;
    int SUREM_MMS_PAY = 250;
    int XROSHOT_PAY = 22;
    int XROSHOT_LMS_PAY = 55;
    int XROSHOT_MMS_PAY = 275;
    int XROSHOT_VMS_PAY = 200;
    int XROSHOT_FMS_PAY = 50;

    // Accounts (41); the passwords are secrets: never shown or logged.
    QString XID, XPWD;
    QString XID_DABALSONG, XPWD_DABALSONG;
    QString XID_SUREM, XPWD_SUREM, XPWD_SUREM_CASHMODE;
    QString XCHROSHOT_NO;
    QString XCHROSHOT_NO_DIGITS; // filled by the loader

    QString RTEL1, RTEL2, RTEL3, RTEL4; // 21
    QString RFAX1, RFAX2;               // 21
    QString ANY_PASSWORD = QStringLiteral("0");

    QString FAX_NAME;  // 81
    QString FAX_TEL;   // 41
    QString FAX_TITLE; // 81
    QString FAX_MEMO;  // 256

    QString URL_MMS_INFO, URL_MMS_WEBIMAGE;
    QString URL_XROSHOT_REGIST, URL_XROSHOT_USERINFO, URL_XROSHOT_PAYINFO, URL_XROSHOT_USEPAY,
        URL_XROSHOT_FIND_IDPWD, URL_XROSHOT_RESULT, URL_XROSHOT_RECEIVE_FAX, URL_XROSHOT_CALLBACKNUM;
    QString URL_DABALSONG_PORT, URL_DABALSONG_REG_USER, URL_DABALSONG_REG_CALLBACK, URL_DABALSONG_POINT_INFO,
        URL_DABALSONG_POINT_CHARGE, URL_DABALSONG_SEND_MSG, URL_DABALSONG_RESULT, URL_DABALSONG_FIND_IDPWD;
    QString PKEY_DABALSONG_REG_CALLBACK, PKEY_DABALSONG_POINT_INFO, PKEY_DABALSONG_POINT_CHARGE,
        PKEY_DABALSONG_SEND_MSG, PKEYURL_DABALSONG_RESULT; // 6
    QString URL_SUREM_REGIST, URL_SUREM_FIND_IDPWD, URL_SUREM_RESULT, URL_SUREM_CHARGE;

    QString EXAMTITLE[9]; // 21

    QString server_inside, server_develop, server_developip; // smsclient_dev.ini

    int autosend_firstcall = 1;
    int autosend_already_seek_mode = 0;
    QString autosend_already_seek_days = QStringLiteral("60"); // 10
    QString autosend_callback_tel;                             // 22
    TAutoSendMessage autosend[3];                              // TAutoSendKind order

    int loaded = 0;
    int message_counter = 1; // the gateway engines' sequence, 1 after every load
    int autosend_last_result = 1;
    QString autosend_last_result_doc; // 84

    // Installation settings the services prescribe; none has a value in the program.
    QString DABALSONG_KEY_FILL;     // the fill character of the web service's request key
    QString SUREM_ACCOUNT_CODE;     // 9: the company code of the SureM contract
    QString SUREM_ACCOUNT_PASSWORD; // 8, protected
    QString SUREM_LIBRARY;          // the SureM client library, when one is installed
    QString KT_LIBRARY;             // the KT client library, when one is installed
    int SMS_WAIT_SECONDS = 30;      // bound of every HTTP call and gateway wait
    QString SMS_OPTOUT_NUMBER;      // the shared free opt-out number of advertising messages
    QString SUREM_SITE;             // the SureM provider's address of its client and report pages
    QString SUREM_COMPANY;          // the account holder's company text of SureM sends
    QString KT_PARTNER_CODE;        // the office's KT partner code
    QString KT_LOGIN_DOMAIN;        // the KT login domain of the account pages

    const TAutoSendMessage &message(TAutoSendKind kind) const { return autosend[kind]; }
};

struct TEmailInfo {
    int ISSMTP = 0;
    QString POP3, SMTP, DNS, USERID, USERPWD, USEREMAIL; // 42; USERPWD protected
    QString USERNAME;                                    // 44
    int SMTPMODE = 0, SMTPIDCHK = 0, SMTPRTRY = 1;
};

QString SmsClientIniPath(const TSettingsContext &ctx);
QString SmsPayIniPath(const TSettingsContext &ctx);
QString SmsAutoSendResultIniPath(const TSettingsContext &ctx);

// The whole record, then the prices and the last automatic result.
void LoadSmsSettings(TSmsInfo &info, const TSettingsContext &ctx);
// False when the file could not be written (nothing half-written).
bool SaveSmsSettings(const TSmsInfo &info, const TSettingsContext &ctx);
void LoadSmsPrices(TSmsInfo &info, const TSettingsContext &ctx);
void LoadAutoSendResult(TSmsInfo &info, const TSettingsContext &ctx);
bool SaveAutoSendResult(const TSmsInfo &info, const TSettingsContext &ctx);
// The two result keys as they are written after an automatic message.
bool SaveAutoSendResult(int code, const QString &text, const TSettingsContext &ctx);

void LoadMailSettings(TEmailInfo &info, const TSettingsContext &ctx);
