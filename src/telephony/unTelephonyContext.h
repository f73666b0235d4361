#pragma once
// What every part of the caller-ID engine works with: the connection, the
// logged-in user, the telephony settings, the phone-number form of the shared
// library, a clock, and the debug trace. The program fills one at start-up
// (from TDm and the loaded settings); tests fill their own.

#include "dbDatabase.h"
#include "unAccessFilter.h"
#include "unCidFrame.h"
#include "unCtiInfo.h"

#include <QDateTime>
#include <QString>

#include <functional>

struct TTelephonyContext {
    db::Database db;
    TOwnerScope user;
    TCtiInfo cti;
    TPhoneFormatter formatPhone; // empty: numbers are taken as they come
    std::function<QDateTime()> clock;
    int is_debug_mode = 0; // RUN_MODE of address.ini: raw dumps of the links
    std::function<void(const QString &)> trace; // debug lines; empty: the Qt log
    // The title of a called line (PHONELIST); empty: none.
    std::function<QString(const QString &)> lineTitle;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    QString phone(const QString &text) const { return formatPhone ? formatPhone(text) : text; }
    bool connected() const { return db.isAttached(); }
    // Written only while is_debug_mode is on.
    void debug(const QString &text) const;
    // A record key "yymmdd:hhnnss:NNNNNN" from the database generator; without
    // a connection, from a counter of this run (such a key is never stored:
    // nothing is written while the connection is down).
    QString newOid() const;
    // A key of this run only, for a call until its row is written (the
    // writer then gives the row a generator key).
    QString localOid() const;
};
