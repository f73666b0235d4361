/*
 * Reduces the engine's status codes to one error kind and carries that kind to the caller with its
 * texts. classifyCodes() picks the ErrorKind, an Error keeps it beside the message, the SQL and
 * the codes, and userMessage() later chooses the Korean sentence by kind alone.
 */
#include "dbError.h"

#include <ibase.h>

namespace db
{

Error::Error(ErrorKind kind, QString message, QString sql, QVector<int> gdsCodes, int sqlCode)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_sql(std::move(sql))
    , m_codes(std::move(gdsCodes))
    , m_sqlCode(sqlCode)
{
    // what() is noexcept and hands out a pointer into m_what, so the UTF-8 text is built once here
    // and stays valid as long as the Error lives.
    m_what = m_message.toUtf8();
    if (!m_sql.isEmpty()) {
        m_what += "\nSQL: " + m_sql.toUtf8();
    }
}

QString Error::userMessage() const
{
    switch (m_kind) {
    case ErrorKind::LostConnection:
        return QStringLiteral("데이터베이스 연결이 끊어졌습니다.");
    case ErrorKind::UniqueViolation:
        return QStringLiteral("같은 값이 이미 저장되어 있습니다.");
    case ErrorKind::ForeignKeyViolation:
        return QStringLiteral("연결된 자료가 있어 처리할 수 없습니다.");
    case ErrorKind::CheckViolation:
    case ErrorKind::NotNullViolation:
        return QStringLiteral("입력한 값이 올바르지 않습니다.");
    case ErrorKind::LockConflict:
        return QStringLiteral("다른 사용자가 같은 자료를 수정하고 있습니다.");
    case ErrorKind::Truncation:
        return QStringLiteral("입력한 값이 너무 깁니다.");
    case ErrorKind::General:
    case ErrorKind::Usage:
        break;
    }
    return QStringLiteral("데이터베이스 오류가 발생했습니다.");
}

// Goes over the codes twice. For { isc_deadlock, isc_net_read_err } the first pass returns
// LostConnection before the second could report LockConflict. In the second pass the first code
// with a case of its own decides; others are passed over, and an empty list ends as General.
ErrorKind classifyCodes(const QVector<int> &codes)
{
    // A lost connection wins over whatever the failed call reported with it.
    static const int lost[] = { isc_network_error, isc_net_read_err, isc_net_write_err,
        isc_lost_db_connection, isc_att_shutdown, isc_shutdown, isc_shutinprog, isc_conn_lost };
    for (int code : codes) {
        for (int l : lost) {
            if (code == l) {
                return ErrorKind::LostConnection;
            }
        }
    }
    for (int code : codes) {
        switch (code) {
        case isc_unique_key_violation:
        case isc_no_dup:
            return ErrorKind::UniqueViolation;
        case isc_foreign_key:
            return ErrorKind::ForeignKeyViolation;
        case isc_check_constraint:
            return ErrorKind::CheckViolation;
        case isc_not_valid:
        case isc_not_valid_for_var:
            return ErrorKind::NotNullViolation;
        case isc_lock_conflict:
        case isc_update_conflict:
        case isc_deadlock:
        case isc_lock_timeout:
            return ErrorKind::LockConflict;
        case isc_string_truncation:
            return ErrorKind::Truncation;
        default:
            break;
        }
    }
    return ErrorKind::General;
}

} // namespace db
