#pragma once
// One message to send and what came back: shared by the gateway engines, the
// web-service client and the message window. Texts are QString here; byte
// lengths are counted in code page 949, where the services count them.

#include "unSmsInfo.h"

#include <QString>
#include <QStringList>

#include <atomic>

// The web service's parsed reply.
struct TPointInfo {
    int resultValue = 0;
    QString resultText;
    int itemCount = 0;
    QStringList items, keys, values;
    double smsPrice = 0, lmsPrice = 0, mmsPrice = 0;
    int totalPoints = 0;
};

struct TSmsRequest {
    int messageType = 0;  // web service: 1 SMS, 2 LMS, 3 MMS
    int reservation = 0;  // web service: 1 to send at reservationTime
    int kind = 0;         // gateway engines: 0 short, 1 long or with a picture
    int resultCode = 0;
    QString resultText;
    int recipientCount = 0;
    std::atomic<int> batchesSent{0};
    std::atomic<int> answersCounted{0};
    std::atomic<int> sentCount{0};
    std::atomic<int> failedCount{0};
    std::atomic<int> recipientsDone{0};
    QString addressText;
    QString reservationTime; // "yyyy-mm-dd hh:nn:ss"
    QString callback;
    QString text;
    QString subject;
    QString picturePath;
    qint64 pictureSize = 0; // bytes for the gateway engines, kilobytes for the web service
    TPointInfo reply;
};

// The state of one automatic send through a gateway engine.
struct TSmsSendContext {
    TSmsInfo info; // a copy; its counter and last result are the context's own
    int loginCode = 0;
    QString loginText;
    QString picturePath;
    int pictureFlag = 0;
};

void CopySmsInfo(TSmsSendContext &context, const TSmsInfo &info);

// Byte length in code page 949, as the services count a text.
int SmsBytes(const QString &text);

// The digits of the text, looking at most at its first 126 characters (all
// when length is 0 or less).
QString SmsDigits(const QString &text, int length = 0);
// A number in fixed groups: form 3 "%3s%c%4s%c%4s", form 4 "%4s%c%4s%c%4s".
QString GroupPhoneNumber(const QString &digits, int form, const QString &defaultPrefix = {});
QString GroupPhoneText(const QString &text);
// The three digit groups of a number.
void SplitPhoneNumber(const QString &text, QString out[3]);

// "[ Code = %d ], " and the meaning of a gateway library code.
QString SmsResultText(int code);
// The SureM engine's texts of its own results.
QString SuremResultText(int code);
// The service's result values, and the client's codes of a whole send.
QString WebResultText(int code);
QString WebSendResultText(int code, const TPointInfo &reply);

// Codes of our own beyond the services' tables.
inline constexpr int kSmsTimeout = -14;     // no answer within the bound
inline constexpr int kSmsNoLibrary = -15;   // the gateway's library is not installed
inline constexpr int kSmsLibraryFailed = -16; // the library reported failures

// A recipient entry "name:number": the name keeps all but blanks, the number
// only digits; an entry without a colon gives an empty name and number.
QString CleanRecipientEntry(const QString &entry);
void SplitRecipientEntry(const QString &entry, QString &name, QString &number);
