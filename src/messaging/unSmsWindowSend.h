#pragma once
// The message window's own sends through the SureM libraries and the KT
// library, without its widgets: the balance check before the SureM login, one
// connection kept across recipients with a line for every recipient, and the
// KT batches counted by the library's progress replies. Also the checks of
// the voice and fax pages, the fax cover, and the texts of the balance and
// charge notices.

#include "unPaths.h"
#include "unSmsCompose.h"
#include "unSmsGateway.h"

#include <QString>
#include <QStringList>

class ISmsSendProgress;

// What a send leaves for the window.
struct TWindowSendReport {
    bool ran = false;   // false: stopped before sending, with `message`
    QString message;    // the stop's text for a message box
    int sent = 0, failed = 0;
    int done = 0;       // KT: recipients handed over
    int batches = 0;    // KT: send calls made
    QStringList log;    // the lines for the result log
    // A balance too small: the charge notice.
    bool chargeNeeded = false;
    int balance = 0;
    int count = 0;
    double price = 0;
    // KT refused the callback number: its registration help instead of the result.
    bool callbackProblem = false;
    QString note; // SureM: the account note of the send
};

// The number of a recipient entry in three digit groups, its name, and the
// text with "{name}" replaced by that name.
struct TSplitRecipient {
    QString groups[3];
    QString name;
    QString text;
};
TSplitRecipient SplitRecipient(const QString &entry, const QString &text);
// The groups of a number in its dashed form: 010-1234-5678 gives 010, 1234, 5678.
void SplitNumberGroups(const QString &number, QString groups[3]);

// The one-line account note "msg_co.log" of the System folder; the line written.
QString WriteCoLog(const TSettingsContext &ctx, const QString &kind, const QString &userId);

// Texts of the SureM library calls for a reservation (or "send now").
QString SuremSmsDate(bool reserved, const TSmsReservation &r);
QString SuremSmsTime(bool reserved, const TSmsReservation &r);
// "20yymmddhhnn00" or the road's "send now" text (SureM MMS: 14 zeros; KT: empty).
QString LibraryReservation(bool reserved, const TSmsReservation &r, const QString &now);

// Above 300 KB a picture may not show on every telephone: the window asks first.
inline constexpr int kMmsPictureAskKb = 300;
bool PictureNeedsQuestion(const QString &path);

// The charge notice's four lines.
QStringList ChargeTexts(int balance, int count, double price);
// The SureM balance notice: the balance less a tenth, divided by each price.
QString SuremBalanceText(int balance, double sms, double lms, double mms);

// The input checks of a send; empty when it may go. `page` 0 text, 1 voice,
// 2 fax; `service` the chosen service of the text page.
QString SmsInputProblem(int page, int service, int textBytes, bool pictureOrWave, int recipients);

// The fax cover text file; false when it cannot be written.
bool WriteFaxCover(const QString &path, const QString &sender, const QString &text, const QString &title,
                   const QString &contact);
// The pages of a fax: the cover first when one was written, then every
// document path that names an existing file, in field order.
QStringList CollectFaxFiles(const QString &coverPath, const QStringList &documents);

// "{name}" replaced, cut to `limit` bytes without splitting a character, trimmed.
QString FillNamePlaceholder(const QString &text, const QString &name, int limit);

struct TWindowSendEnv {
    TSettingsContext settings;
    TDebugLogOptions debug; // the progress lines with "SMSLOG: "
};

class TSuremWindowSender
{
public:
    struct Input {
        QStringList entries;
        QString text;     // the prepared text
        QString title;
        QString callback; // the callback combo's text
        bool reserved = false;
        TSmsReservation when;
        QString picture;  // an existing file, or empty
    };
    TSuremWindowSender(ISuremLibrary *library, const TSmsInfo &info, ISmsSendProgress *progress, TWindowSendEnv env);

    TWindowSendReport SendSms(const Input &in);
    TWindowSendReport SendMms(const Input &in);
    // UserCashCheck: 1 and the balance when it could be read.
    int Balance(int &balance);

private:
    void line(TWindowSendReport &report, const QString &text);
    void progressLine(int count, int index);
    void showRecipient(const TSplitRecipient &r, int done, int count, const QString &gap);

    ISuremLibrary *m_lib;
    TSmsInfo m_info;
    ISmsSendProgress *m_progress;
    TWindowSendEnv m_env;
};

class TKtWindowSender
{
public:
    struct Input {
        int kind = 1; // 1 SMS, 2 LMS or MMS, 3 voice from text, 4 voice from a wave file, 5 fax
        QStringList entries;
        QString text;
        QString title;
        QString callback;
        bool reserved = false;
        TSmsReservation when;
        QStringList paths; // kind 2 the picture, 4 the wave file, 5 the fax pages
        int answerKeys = 0;
        int batchSize = 200;
    };
    TKtWindowSender(IKtLibrary *library, const TSmsInfo &info, ISmsSendProgress *progress, TWindowSendEnv env);

    // Login, the batches, close.
    TWindowSendReport Send(const Input &in);
    // The batch size of a send: one recipient a batch when a text kind holds "{name}".
    static int BatchSize(int kind, const QString &text, int configured);

private:
    ISmsSendProgress *m_progressView;
    IKtLibrary *m_lib;
    TSmsInfo m_info;
    TWindowSendEnv m_env;
};

// The KT account pages: the page viewer's command line, which never carries
// the password; the password goes on the viewer's standard input.
struct TKtPageLaunch {
    QStringList arguments;
    QByteArray input; // the password and a line break, or empty without login
};
TKtPageLaunch KtPageLaunch(const TSmsInfo &info, const QString &address, bool withLogin);

class QObject;
// Starts the page viewer with the launch's arguments and writes its input;
// the process belongs to `owner`. False when it did not start.
bool StartKtViewer(const QString &program, const TKtPageLaunch &launch, QObject *owner);
