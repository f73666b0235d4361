#pragma once
// Line titles: table PHONELIST names the office's lines and extensions. The
// main window keeps the first 100 rows in PHONENUM order and a call shows the
// title of its called line (PhoneListTitle). TPhoneListStore is what the
// editor "폰리스트" writes through: every value bound, keys from the
// generator, a row without a number refused.

#include "dbDatabase.h"
#include "unAccessFilter.h"

#include <QList>
#include <QString>

#include <optional>

inline constexpr int kPhoneListMax = 100;

struct TPhoneListEntry {
    QString PHONENUM; // trimmed
    QString TITLE;
    QString DOC;
    QString ACTIONPHONES;
    friend bool operator==(const TPhoneListEntry &, const TPhoneListEntry &) = default;
};
using TPhoneList = QList<TPhoneListEntry>;

// Appends the rows in PHONENUM order up to 100 entries in all; a row with an
// empty number is skipped. An error stops the reading and keeps the rows read
// so far (false).
bool LoadPhoneList(db::Database &db, TPhoneList &list);
// The title of the entry whose number equals the trimmed number; empty when none.
QString PhoneListTitle(const TPhoneList &list, const QString &number);

struct TPhoneListRow {
    QString OID, USERID, OFFICEID, PHONENUM;
    int STATUS = 1;
    QString TITLE, DOC, ACTIONPHONES = QStringLiteral("*");
};

class TPhoneListStore
{
public:
    // `formatNumber` is the stored form of a typed number (FormatPhoneParts, mode 4).
    TPhoneListStore(db::Database db, TOwnerScope user, std::function<QString(const QString &)> formatNumber);

    QList<TPhoneListRow> rows(); // all rows in PHONENUM order; throws db::Error
    // A new row (OID from the generator, the user's office and id) or a
    // changed one (by its OID). nullopt with the refusal text in `error` when
    // the number is empty; a failing write throws db::Error and writes nothing.
    std::optional<TPhoneListRow> post(TPhoneListRow row, QString &error);
    void remove(const QString &oid);

private:
    db::Database m_db;
    TOwnerScope m_user;
    std::function<QString(const QString &)> m_format;
};

inline constexpr char16_t kEmptyPhoneNumberText[] = u"폰 번호를 입력해 주세요.";
