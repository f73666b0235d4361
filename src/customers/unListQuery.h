#pragma once
// The one statement every listing of the customer list passes through, the
// quick-search condition and the conditions of the index tabs. Plain logic:
// the list form keeps a TListQuery and runs what build() gives.
//
// Conditions are SqlCondition (text with '?' and the values beside it), so a
// user's text never becomes SQL; only fixed column names and the row limit (a
// number) are written into the statement.

#include "unAccessFilter.h"
#include "unSqlCondition.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

inline constexpr char kCustomerTable[] = "ADDR";
inline constexpr char16_t kAllRowsCaption[] = u"전체자료";
inline constexpr char16_t kResultCountTitle[] = u"검색결과";
inline constexpr char16_t kFetchCountTitle[] = u"읽음/전체";

struct TListStatement {
    QString sql;
    QVariantList params;
    friend bool operator==(const TListStatement &, const TListStatement &) = default;
};

// The settings RunQuery reads.
struct TListQueryOptions {
    int listSortMode = 1; // list_sort_mode: 1 orders by name when nothing else is chosen
    bool sortAddOid = false; // is_sort_add_oid: ", oid" after a non-empty order
    // The caption of the second index tab while that tab is selected; empty
    // when another tab is selected. A row count limits the listing.
    QString maxListTab;
    // What the statement selects (fixed text of the caller).
    QString selectList = QStringLiteral("*");
    // A listing of one row by its key: no ORDER BY, which would make the
    // engine walk the order's index over the whole table for one row. The
    // current order stays for the next listing.
    bool byKey = false;
    // Read the table in storage order and sort the matches, instead of
    // walking the order's index and testing every row on the way: for a
    // condition no index serves (a "contains" search).
    bool naturalScan = false;
    // The condition goes through an index and leaves few rows (a whole phone
    // number): the matches are sorted, so the engine does not walk the whole
    // order's index to hand them over in order.
    bool sortMatches = false;
};

// The row count a caption of the second tab stands for: 0 for "전체자료" and for
// anything that is not a positive whole number (the caption comes from a
// settings file and never enters the statement as text).
int MaxListRowCount(const QString &caption);

class TListQuery
{
public:
    // RunQuery's statement. `condition` given (even empty) replaces the current
    // condition; `order` given and not empty replaces the current order. The
    // access filter is ANDed when `applyFilter`.
    TListStatement build(const std::optional<SqlCondition> &condition, const std::optional<QString> &order,
        int limit, bool applyFilter, const TOwnerScope &user, const TListQueryOptions &options);

    const SqlCondition &condition() const { return m_condition; }
    void setCondition(const SqlCondition &condition) { m_condition = condition; }
    const QString &order() const { return m_order; }
    void setOrder(const QString &order) { m_order = order; }
    // The limit of the last build (0: none) and the rows it let through at most
    // (the limit or the second tab's count; 0: every row).
    int rowLimit() const { return m_rowLimit; }
    int effectiveLimit() const { return m_effectiveLimit; }
    // The condition of the last build with the filter it carried: what the
    // listing shows, for the bulk commands.
    const SqlCondition &listedCondition() const { return m_listed; }

private:
    SqlCondition m_condition;
    QString m_order;
    int m_rowLimit = 0;
    int m_effectiveLimit = 0;
    SqlCondition m_listed;
};

// ---- quick search ----------------------------------------------------------

struct TQuickSearchInput {
    QString name; // edName: NAME or OFFICE
    QString namecode; // edNamecode: IPIN or NAMECODE, upper case
    QString user; // cbUser: DDNAME
    QString sosock; // cbSosock: SOSOCK
    QString concern1; // cbConcern1: CONCERN1 or CONCERNS (trimmed)
    QString concern2; // cbConcern2: CONCERN2
    QString tel; // edTel: one of the five telephone columns
    QString seekstr; // edSeekstr: SEEKSTR, upper case
};

struct TSearchOptions {
    bool upperAlphabet = false; // seek_uppercase_alphabet
    int telAutoform = 1; // is_tel_autoform
};

// "%text%" for a LIKE; typed '%' and '_' keep their wildcard meaning.
QString ContainsPattern(const QString &text);

// A typed telephone number that is a whole number (an area or mobile prefix
// beginning with 0, nine digits or more; dashes, blanks and brackets between
// them): the quick search finds it through the number columns' indexes,
// as numbers stored in their formatted form begin with it. Anything else is
// a fragment, looked for anywhere in the columns.
bool IsWholePhoneNumber(const QString &typed);
// The quick search holds a "contains" test on the number columns: no index
// serves it, so the list runs it off the interface thread.
bool QuickSearchScansTable(const TQuickSearchInput &input);

SqlCondition QuickSearchCondition(const TQuickSearchInput &input, const TSearchOptions &options);

// ---- index tabs ---------------------------------------------------------------

inline constexpr int kIndexTabCount = 44;
inline constexpr int kTabAll = 0;
inline constexpr int kTabMaxList = 1;
inline constexpr int kTabSearch = kIndexTabCount - 1;

// Captions in order: "전체자료", the second tab, ㄱ..ㅎ, A..Z, "(", " ".
const QStringList &IndexTabCaptions();
// Keys in order: "ALL", "2000", 가..하, A..Z, "(", " ".
const QStringList &IndexTabKeys();

// The condition of a consonant, letter or "(" tab on `field` (a plain column
// name; anything else gives an empty condition), or empty for the first two
// and the last tab. Consonant tabs compare code page 949 bytes: "ㄴ" covers
// "나" up to and including exactly "다"; "ㅎ" everything from "하" on. The
// syllables that only code page 949 has (outside KS X 1001, coded before
// "가") are listed under the consonant they begin with.
SqlCondition IndexTabCondition(int tab, const QString &field);
