#pragma once
// The user fields of the customer table: the titles of EXT1, EXT2 and
// EXTSTR1 to EXTSTR5 (rows of ADDRINFO) and the value lists of the five text
// fields (USERFLD, SORTNO "USERFLD0" to "USERFLD4"). Neither table has an
// owner, so nothing here is limited by the access filter.

#include "unDbFunctions.h"

#include <QList>
#include <QString>

inline constexpr int kUserTextFields = 5;
// Titles hold at most 8 characters; values what the customer column holds.
inline constexpr int kUserFieldTitleChars = 8;
inline constexpr int kUserFieldValueBytes = 60;

struct TUserFieldValue {
    QString oid;
    QString userId;
    QString officeId;
    QString doc;
};

// "USERFLD0" for EXTSTR1 ... "USERFLD4" for EXTSTR5.
QString UserFieldSortNo(int index);
// "EXTSTR1" ... "EXTSTR5".
QString UserTextFieldName(int index);

class TUserFieldStore
{
public:
    explicit TUserFieldStore(TDbContext ctx)
        : m_ctx(std::move(ctx))
    {
    }

    // The values of text field `index` (0 to 4), in DOC order. Throws db::Error.
    QList<TUserFieldValue> Values(int index);
    // A new value row of the logged-in user; its key in `added`.
    TDbWriteResult AddValue(int index, const QString &doc, TUserFieldValue *added = nullptr);
    TDbWriteResult UpdateValue(const TUserFieldValue &row, const QString &doc);
    TDbWriteResult DeleteValue(const TUserFieldValue &row);
    // FTITLE of the ADDRINFO row of the field (cut to the title's length).
    TDbWriteResult SaveTitle(const QString &fieldName, const QString &title);

private:
    TDbContext m_ctx;
};
