#pragma once
// The start-up look on the update server: the server's file names carry the
// news. A name containing "last_" announces the newest version by the digits
// after it; a name "notice_" followed by exactly twelve digits
// ("yyyymmddhhnn") announces a notice.

#include "unFtpClient.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct TVersionInfo;

enum TServerNews : int {
    kNewsNothing = -1,
    kNewsVersion = 1,
    kNewsNotice = 2,
    kNewsBoth = 3,
};

struct TServerCheck {
    int result = kNewsNothing;
    // The text after "last_" of the last such name (at most 24 characters).
    QString lastText;
    // The stamp of the last notice name (twelve digits).
    QString noticeText;
};

// The digits '0'..'9' of `text`, in order, at most 24.
QString VersionDigits(const QString &text);

// The news in one listing. `installedVersion` is version.ini's version text,
// `lastNotice` the stamp of the last notice seen (notice_lastcheckdate),
// `now` the time a notice must lie before.
TServerCheck EvaluateServerListing(const QStringList &names, const QString &installedVersion,
                                   const QString &lastNotice, const QDateTime &now);

// The update account of version.ini as an FTP account (the port text read
// as a number; 21 when it is none).
TFtpAccount UpdateAccount(const TVersionInfo &info);

// Connects, lists the start folder and evaluates it. No connection, a
// refused login or a listing that fails: nothing new.
TServerCheck CheckServerUpdates(const TFtpAccount &account, const QString &installedVersion,
                                const QString &lastNotice, const QDateTime &now,
                                const TFtpTimeouts &timeouts = {});

// True when this computer has a network connection other than loopback.
bool IsOnline();
