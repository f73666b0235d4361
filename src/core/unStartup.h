#pragma once
// The start-up of Vudovor as plain logic: the login decision, the forced new
// password of the default administrator, the once-a-day hand-over to the day
// view and the one-time token that lets a companion program's restart skip
// the login dialog. Everything outside (dialogs, the database, starting a
// program, the clock) comes in as parts, so tests drive each step.

#include "unSessionUser.h"
#include "unUserInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

inline constexpr char kArgParamToday[] = "PARAM_TODAY";
inline constexpr char kDayViewProgram[] = "Agendix";

// ---- the hand-over token ---------------------------------------------------
// Written just before Vudovor hands over to a companion program that starts
// it again with "RECALL" or "PARAM_TODAY"; the next start consumes it. Only
// with it does such a restart skip the login dialog: the argument alone is
// something anyone can type.

inline constexpr char kHandOverTokenFile[] = "handover.token";
inline constexpr qint64 kHandOverTokenLifetimeSecs = 60 * 60;

QString HandOverTokenPath(const QString &root);
// A random value and the time, readable by the user only. False when it
// could not be written.
bool WriteHandOverToken(const QString &root, const QDateTime &now = QDateTime::currentDateTime());
// True when a token written by this program within its lifetime was there.
// The file is removed in every case, so a token serves one start only.
bool ConsumeHandOverToken(const QString &root, const QDateTime &now = QDateTime::currentDateTime());
void RemoveHandOverToken(const QString &root);

// ---- decisions ---------------------------------------------------------------

struct TLoginDecisionInput {
    QStringList arguments; // as QCoreApplication::arguments()
    bool handOverToken = false;
    int showLoginPwd = 0;
    bool silentLoginOk = false;
    bool portable = false;
};
// True when the start goes on without the login dialog.
bool LoginSkipsDialog(const TLoginDecisionInput &in);

// The default administrator still on the shipped password, in client-server mode.
bool NeedsForcedPasswordChange(int clientserverMode, const QString &userId, const QString &password);

struct TDayViewInput {
    QStringList arguments;
    int isDailyAgendixShow = 0;
    QString agendixLastDate;
    QDate today;
};
// The first argument is not exactly "PARAM_TODAY", the day view is switched
// on and it was not dismissed for today or a later day.
bool DayViewHandOverDue(const TDayViewInput &in);

// ---- the steps ----------------------------------------------------------------

class TDm;
// The database work before the login: a first start's local file is made,
// then the waiting one-time script runs and the schema upgrade while its
// marker lies in the writable root. The connection is closed afterwards.
void RunStartupSchemaWork(TDm &dm);

struct TStartupParts {
    QStringList arguments;
    QString root; // the writable root (token, markers)
    QString programFolder; // where the companion programs lie, ending with '/'
    std::function<QDateTime()> clock;
    std::function<bool()> isPortable;
    // LoadUserInfo: reads the settings and answers the silent login's result.
    std::function<bool()> loadUserInfo;
    // ShowLoginDialog with the number of attempts.
    std::function<bool(int attempts)> showLoginDialog;
    // A message box.
    std::function<void(const QString &text)> inform;
    // AskNewPassword: the accepted new password, none when cancelled.
    std::function<std::optional<QString>(const QString &oldPassword)> askNewPassword;
    std::function<bool(const QString &userId, const QString &password)> setUserPassword;
    std::function<bool()> saveUserInfo;
    std::function<void()> disconnectDatabase;
    // Starts a program without waiting; true when it started.
    std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
};

inline constexpr char16_t kMsgDefaultAdminPassword[]
    = u"로그인 하신 관리자의 비밀번호는 기본값입니다. \r비밀번호를 변경 후 사용해 주세요.";
inline constexpr char16_t kMsgPasswordNotStored[]
    = u"새 비밀번호를 저장하지 못했습니다. 데이터베이스 연결을 확인한 후 다시 실행해 주세요.";

class TStartup
{
public:
    TStartup(TStartupParts parts, TUserInfo &info, TSessionUser &user);

    // Loads the settings with the silent login and decides whether the login
    // dialog must ask. True when a user is logged in.
    bool DecideLogin();
    // True when the start may go on: no change was due, or the new password
    // was accepted and stored.
    bool ForcePasswordChange(int clientserverMode);
    // True when the day view was started and this start must end.
    bool StartTodaySchedule();

private:
    QDateTime now() const;

    TStartupParts m_parts;
    TUserInfo &m_info;
    TSessionUser &m_user;
};
