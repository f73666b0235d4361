#pragma once
// Login against USERINFO, the logged-in user, passwords and the user's own row.
//
// Passwords are kept as libsodium password hashes (Argon2id) of the
// upper-cased text, so the comparison stays case-blind as it always was; a
// row that still holds a plain password is accepted once and then rewritten
// as its hash.

#include "dbDatabase.h"
#include "unSessionUser.h"
#include "unUserInfo.h"

#include <QDate>
#include <QString>

#include <functional>

// What the login functions need: the connection, how to make sure it is
// open (ConnectDatabase; empty means it must be attached already), and the
// writable root for the schema-upgrade marker.
struct TLoginDb {
    db::Database db;
    std::function<bool()> connect;
    QString root;
    std::function<QDate()> today;

    bool ensureConnected() const;
    QDate currentDate() const { return today ? today() : QDate::currentDate(); }
};

inline constexpr char16_t kBuiltinAdminName[] = u"뭉게솔";
inline constexpr char16_t kBuiltinAdminShownName[] = u"관리자";

// ---- passwords -------------------------------------------------------------

// The stored form of a login password: the hash of the upper-cased text.
// Empty when libsodium cannot make one.
QString HashLoginPassword(const QString &password);
bool IsLoginPasswordHash(const QString &stored);
// The product's rule: the password compared with both sides upper-cased.
// `stored` may be a hash or an old plain value.
bool LoginPasswordMatches(const QString &stored, const QString &entered);

// At least 8 characters, one Latin letter and one digit.
bool IsStrongPassword(const QString &text);
// The new-password dialog's checks in order; empty when the new one is accepted.
QString CheckNewPassword(const QString &oldPassword, const QString &newPassword, const QString &confirmation);

// ---- the user's row ----------------------------------------------------------

// Fills the record from a USERINFO row (columns an older database lacks read
// as empty). Leaves `loggedIn` alone and the password as it was.
void LoadSessionUser(TSessionUser &user, const db::Row &row);

// The silent and the dialog login: the first row with this id (exact) whose
// password matches (case-blind). True fills `user` and marks it logged in;
// false leaves it unchanged. A query error leaves the schema-upgrade marker.
bool CheckLogin(TLoginDb &login, const QString &userId, const QString &password, TSessionUser &user);

// The first row of that name into a cleared record (not a login).
bool LoadUserByName(TLoginDb &login, const QString &name, TSessionUser &user);

// Stores the user's own password, name, mobile, address, postal code,
// telephone and e-mail (from the shared slots of `info`) and today as EDATE,
// and takes them into `user`. False (logged) when the row could not be written.
bool SaveOwnUserRow(TLoginDb &login, TSessionUser &user, const TUserInfo &info);

// The new password (hashed) of every row with this id. False unless both
// texts are longer than 4 characters, the connection is open and the
// statement ran.
bool SetUserPassword(TLoginDb &login, const QString &userId, const QString &newPassword);

// ---- the user settings with the login --------------------------------------

// The shared slots of the settings take the logged-in user's values.
void ApplySessionToUserInfo(TUserInfo &info, const TSessionUser &user);

// Reads address.ini and version.ini, sets the network flag, applies the row
// colour rule and ends with the silent login on the remembered id and
// password. On success `user` is the row's user and the shared slots follow
// it; on failure `user` keeps whatever an earlier login gave it.
bool LoadUserInfo(TUserInfo &info, TSessionUser &user, TLoginDb &login, const TSettingsContext &ctx,
    const QString &swHomepage, const TToolFinder &finder = TToolFinder());

// Writes the settings with the logged-in user's shared slots, then the
// version record and the network flag. False when a file could not be written.
bool SaveUserInfo(const TUserInfo &info, const TSessionUser &user, const TSettingsContext &ctx);

// ---- the login dialog's attempts ---------------------------------------------

// Counts the attempts of the login dialog and says what each one shows.
class TLoginAttempts
{
public:
    enum class Outcome { Retry, Success, Failed };
    struct Result {
        Outcome outcome = Outcome::Retry;
        QString message; // shown before anything else happens; may be empty
        bool clearBoxes = false;
        bool showDbButton = false;
    };
    using Check = std::function<bool(const QString &userId, const QString &password)>;

    explicit TLoginAttempts(int allowed)
        : m_allowed(allowed)
    {
    }

    // One Enter: `connect` makes sure the database is open, `check` is CheckLogin.
    Result attempt(const QString &userId, const QString &password, const std::function<bool()> &connect,
        const Check &check);
    int count() const { return m_count; }
    void reset() { m_count = 0; }

private:
    int m_allowed;
    int m_count = 0;
};

inline constexpr char16_t kMsgLoginTooShort[] = u"아이디 및 비밀번호는 최소 4자리 이상입니다";
inline constexpr char16_t kMsgLoginWrong[] = u"등록되지 않은 ID 이거나 비밀번호가 맞지 않습니다";
inline constexpr char16_t kMsgSameAsOld[] = u"기존 비밀번호와 동일합니다.";
inline constexpr char16_t kMsgConfirmDiffers[] = u"새비밀번호와 확인 번호가 일치 하지 않습니다.";
inline constexpr char16_t kMsgWeakPassword[]
    = u"비밀번호는 최소 8자리 이상, 영문과 숫자를 포함하고 있어야 합니다.";
