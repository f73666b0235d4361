#pragma once
// Database errors as exceptions. Every failure of the Firebird layer reaches
// the caller as db::Error with the engine's codes, its message and the SQL
// that failed, so a form can say what went wrong and TDm can tell a lost
// connection (show the mark, reconnect) from an ordinary error.

#include <QString>
#include <QVector>
#include <exception>

namespace db
{

enum class ErrorKind {
    General,
    LostConnection, // network error, connection lost, attachment or database shut down
    UniqueViolation,
    ForeignKeyViolation,
    CheckViolation,
    NotNullViolation,
    LockConflict, // another transaction holds the row
    Truncation, // a value does not fit its column
    Usage, // wrong use of the layer: no connection, unknown column, parameter count
};

class Error : public std::exception
{
public:
    Error(ErrorKind kind, QString message, QString sql = {}, QVector<int> gdsCodes = {}, int sqlCode = 0);

    ErrorKind kind() const { return m_kind; }
    bool isLostConnection() const { return m_kind == ErrorKind::LostConnection; }
    // The first engine code (isc_...), 0 for errors raised by the layer itself.
    int gdsCode() const { return m_codes.isEmpty() ? 0 : m_codes.first(); }
    // Every engine code of the status vector, outermost first.
    const QVector<int> &gdsCodes() const { return m_codes; }
    bool hasCode(int gdsCode) const { return m_codes.contains(gdsCode); }
    int sqlCode() const { return m_sqlCode; }
    // The engine's message as it formats it (decoded from code page 949).
    const QString &message() const { return m_message; }
    const QString &sql() const { return m_sql; }
    // A short Korean text for the user; the engine's message stays in message().
    QString userMessage() const;

    const char *what() const noexcept override { return m_what.constData(); }

private:
    ErrorKind m_kind;
    QString m_message;
    QString m_sql;
    QVector<int> m_codes;
    int m_sqlCode;
    QByteArray m_what;
};

// The kind an engine status vector of these codes stands for.
ErrorKind classifyCodes(const QVector<int> &gdsCodes);

} // namespace db
