/*
 * Loads and saves a user's list of lines, opening the passwords on the way in and sealing them on
 * the way out. Callers therefore hold clear passwords in ext1Doc.
 */
#include "unLgLines.h"

#include "unCodepage.h"
#include "unOfficeSecret.h"

namespace
{
constexpr int kPasswordColumnBytes = 80; // EXT1DOC
}

void LoadLgLines(db::Database &db, const QString &userId, TUserItems &items)
{
    items = TUserItems {};
    LoadUserItems(db, items, userId, kUserItemList);
    bool sealed = false;
    // The office key is fetched only if at least one entry is sealed; a list of clear values is
    // returned as loaded.
    for (const TUserItem &item : items) {
        sealed = sealed || IsOfficeSealed(item.ext1Doc.trimmed());
    }
    if (!sealed) {
        return;
    }
    const QByteArray key = OfficeKey(db);
    for (TUserItem &item : items) {
        item.ext1Doc = OpenOfficeSecret(key, item.ext1Doc).value_or(QString());
    }
}

void SaveLgLines(db::Database &db, const TOwnerScope &user, const QString &userId, const TUserItems &items)
{
    const QByteArray key = OfficeKey(db);
    const int capacity = OfficeSecretCapacity(kPasswordColumnBytes);
    TUserItems sealed = items;
    for (TUserItem &item : sealed) {
        // The clear text is cut, not the sealed one, so that the result fits the column; a
        // shortened sealed value could not be opened again. Sealing works on a copy, leaving the
        // caller's items clear.
        item.ext1Doc = SealOfficeSecret(key, cp949::cutText(item.ext1Doc.trimmed(), capacity));
    }
    SaveUserItems(db, user, sealed, userId, kUserItemList);
}
