#pragma once
// The duplicate checks of a new customer: leaving the name, a telephone
// field, the e-mail address, the I-PIN or the management number of a row
// being entered looks for customers with the same value.
//
// Values are compared trimmed (CHAR columns come padded). A telephone
// number is compared in the stored form FormatPhone gives and as bare
// digits (rows stored before the numbers were formatted), each as an
// equality on the indexed column, so a check never scans the table.
// Customers outside the user's access scope are reported only as "another
// member of staff has this customer", never with their details.
//
// A check object prepares each statement once and reads in one long-lived
// read-committed read-only transaction, so a check as the user leaves a
// field costs about what the bare indexed look-up costs.

#include "unDbFunctions.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

struct TDuplicateMatch {
    QString OID, NAME, OFFICE, HPHONE, TEL1, TEL2, TEL3, EMAIL, DDNAME, SOSOCK;
};

struct TDuplicateResult {
    QString topic; // "이름과", "전화번호와" ...
    QString message; // "입력하신 %s 동일한 자료가 이미 입력 되어 있습니다."
    // True when every match lies outside the user's scope: only the short
    // warning shows.
    bool othersOnly = false;
    TDuplicateMatch first; // the first match inside the scope
    QStringList further; // one line per further match
    // The listing of the matches for "찾아 가기" (the same column and values).
    SqlCondition condition;
};

// The columns with a check, and the topic word of each; empty for others.
QString DuplicateTopic(const QString &column);
bool IsDuplicatePhoneColumn(const QString &column);

// The values a typed number is compared with: the stored (formatted) form,
// trimmed, and its digits.
QStringList PhoneComparisonForms(const QString &typed, int telAutoform);

class TDuplicateCheck
{
public:
    TDuplicateCheck(TDbContext ctx, int telAutoform);
    ~TDuplicateCheck();

    // Looks up customers whose `column` holds `value` (a checked column; a
    // telephone text of 6 characters or fewer is no lookup). nullopt when
    // nothing matches. Throws db::Error when the lookup fails.
    std::optional<TDuplicateResult> find(const QString &column, const QString &value) const;
    // Inside the user's access scope (mode 1 his DDNAME, mode 2 his team).
    bool inScope(const TDuplicateMatch &match) const;

    // Matches beyond this many are not listed.
    static constexpr int kMaxMatches = 100;

private:
    db::Cursor open(const QString &sql, const db::Params &params) const;

    TDbContext m_ctx;
    int m_telAutoform;
    mutable std::map<QString, db::Statement> m_statements;
    mutable std::unique_ptr<db::Transaction> m_tx;
};

inline constexpr char16_t kMsgDuplicateOtherStaff[] = u"다른 담당자가 이미 관리하고 있는 고객입니다.";
