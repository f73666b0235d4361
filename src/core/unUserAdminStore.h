#pragma once
// User administration over USERINFO: the search of the user list, a new
// user's starting values, the editor's checks, saving, deleting and the
// rename of a member of staff across the tables that carry his name.
//
// Only the built-in administrator reaches it (the menu is enabled for him
// alone, and the store refuses anyone else). Passwords are stored as the
// login's hashes and follow the same policy as the forced change; user
// names are unique, because the access filter compares names.

#include "unDbFunctions.h"

#include <QDateTime>
#include <QMap>
#include <QString>

// The columns the user editor edits, in the order they are written.
const QStringList &UserEditColumns();

// One USERINFO row as the forms edit it (text columns, blanks trimmed).
struct TUserRow {
    QString oid; // empty for a new row
    QMap<QString, QString> fields; // by column name (UserEditColumns)

    QString value(const char *column) const { return fields.value(QLatin1String(column)); }
    void set(const char *column, const QString &text) { fields[QLatin1String(column)] = text; }
    bool isNew() const { return oid.isEmpty(); }
};

struct TUserSearch {
    QString nameOrId; // USERID or NAME equal to it
    QString team; // SOSOCK
    QString memo; // DOC containing it
    bool includeResigned = false;
};

inline constexpr char16_t kResigned[] = u"퇴사";

// The list's condition (values bound), ordered by NAME by the caller.
SqlCondition UserSearchCondition(const TUserSearch &search);

class TUserAdminStore
{
public:
    // `admin` is the logged-in user; only the built-in administrator may change rows.
    TUserAdminStore(TDbContext ctx, QString loggedInUserId, std::function<QDateTime()> clock = {});

    bool allowed() const;
    QList<TUserRow> Search(const TUserSearch &search, QString *error = nullptr);
    // A new user: read and write rights, no delete right, no administrator
    // right, schedule and cash book on (SHARE positions 4 and 13).
    TUserRow NewUser() const;

    // The editor's checks in order; empty when the row may be saved.
    // `password` is what the password box holds (empty on an existing row:
    // the stored password stays).
    QString Check(const TUserRow &row, const QString &password);
    // Inserts or updates the row (DDNAME = NAME, EDATE today, the password
    // hashed when given). A failed write stores nothing and says why.
    TDbWriteResult Save(TUserRow &row, const QString &password);
    // Refuses the built-in administrator's row (outside maintenance) and the
    // logged-in user's own row.
    TDbWriteResult Delete(const TUserRow &row, bool maintenance);

    // Gives every ADDR, CASH, DAILY and DAILYDOC row in charge of `oldName`
    // to the user now named `newName` (DDID, SOSOCK, DDNAME), in one
    // transaction: all tables change or none does.
    TDbWriteResult RenameStaff(const QString &oldName, const QString &newName);

private:
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    TDbContext m_ctx;
    QString m_loggedIn;
    std::function<QDateTime()> m_clock;
};

inline constexpr char16_t kMsgUserIdShort[] = u"사용자 아이디는 4자리 이상, 반드시 입력되어야 합니다.";
inline constexpr char16_t kMsgUserNameShort[] = u"사용자 이름을 입력해 주세요. (한글3자리 이상)";
inline constexpr char16_t kMsgUserPasswordShort[] = u"비밀번호는 4자리 이상, 반드시 입력되어야 합니다.";
inline constexpr char16_t kMsgUserDuplicate[]
    = u"같은 이름의 아이디 또는 사용자 이름이 이미 있습니다. \r\n확인 후 다시 입력해주세요 !";
inline constexpr char16_t kMsgUserIdAdmin[] = u"아이디에 'admin'문자는 포함 될 수 없습니다.";
inline constexpr char16_t kMsgAdminNotDeleted[] = u"관리자 ID는 삭제 할 수 없습니다";
inline constexpr char16_t kMsgSelfNotDeleted[] = u"로그인한 사용자는 삭제 할 수 없습니다";
inline constexpr char16_t kMsgUserAdminOnly[] = u"사용자 관리는 최고관리자 <admin>만 할 수 있습니다.";
