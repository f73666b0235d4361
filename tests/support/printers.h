/*
 * Gives GoogleTest PrintTo overloads for showing Qt values when an assertion fails.
 */
#pragma once
// Readable failure output for Qt value types.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <ostream>

// GoogleTest finds PrintTo through the argument's namespace, so these must sit in Qt's own when Qt
// is built with one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << "bytes(" << b.toHex(' ').toStdString() << ")"; }
inline void PrintTo(const QDate &d, std::ostream *os) { *os << d.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(", ").toStdString() << ']'; }
QT_END_NAMESPACE
