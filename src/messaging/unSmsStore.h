#pragma once
// Messages received through the office's Android telephone, kept in SMSDATA.
// A message the database refuses is not lost: it goes to a fallback file
// under Log/ and the caller tells the user.

#include "dbDatabase.h"
#include "unAccessFilter.h"
#include "unSettingsContext.h"

#include <QString>

#include <functional>

struct TReceivedSms {
    QString firstNumber, secondNumber, subject, text;
};

struct TSmsStoreResult {
    bool stored = false;
    QString oid;          // the new row's key when stored
    QString fallbackFile; // where the message was kept when it was not
    QString message;      // Korean, for the user, when it was not stored
};

TSmsStoreResult SaveReceivedSms(db::Database &db, const TOwnerScope &user,
                                const std::function<QString(const QString &)> &formatPhone, const TReceivedSms &sms,
                                const TSettingsContext &ctx);
