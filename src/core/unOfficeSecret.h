#pragma once
// Secrets kept in the shared database (the LG U+ line passwords of ITEMS, and
// later the bank and card passwords) are sealed under one office key, made at
// first use and stored in the database itself, so every PC of the office
// opens them. This keeps them out of rows, exports, screenshots and logs; it
// does not protect them from someone with full access to the database.
//
// Stored form: "{OK1}" + Base64 of nonce | ChaCha20-Poly1305 (IETF) of the
// code-page bytes. The short nonce keeps a sealed 20-byte password inside an
// 80-byte column. Values that do not carry the mark are clear values of an
// older database and are returned as they are.

#include "dbDatabase.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr char kOfficeSecretMark[] = "{OK1}";

// The office key, made and stored at the first call on a database that has
// none (two PCs racing for it end with the same key). Throws db::Error.
QByteArray OfficeKey(db::Database &db);

// The stored form of `plain` under the key; an empty value stays empty.
QString SealOfficeSecret(const QByteArray &key, const QString &plain);
// The plain value of a stored one: a clear value as it is; a sealed one that
// does not open (another database's key, damaged text) gives nullopt.
std::optional<QString> OpenOfficeSecret(const QByteArray &key, const QString &stored);
bool IsOfficeSealed(const QString &stored);
// The longest plain value (code-page bytes) whose sealed form fits `columnBytes`.
int OfficeSecretCapacity(int columnBytes);
