#pragma once
// The duplicate finder: customer rows counted per value of the name or the
// mobile number, the values listed with their counts, and the rows holding
// one value. Values are compared as stored (the engine pads CHAR values, so
// trailing blanks make no difference; a different blank or dash inside does).

#include "unAccessFilter.h"
#include "unDbFunctions.h"
#include "unListQuery.h"

#include <QDate>

struct TDupSearch {
    enum class Column { Name, Mobile };
    Column column = Column::Mobile; // rgSeekmode
    bool duplicatesOnly = true; // rgDouble "중복자료"
    QString dateFrom, dateTo; // edWdates, edWdatee: "yyyy-mm-dd" or anything else for no bound
    QString manager; // clbDdname; empty: any
    bool descending = true; // "▼"
};

QString DupColumn(TDupSearch::Column column); // "NAME" / "HPHONE"
QString DupTitle(TDupSearch::Column column); // "이름" / "휴대폰"

// The registration-date range and the member of staff. WDATE holds text: a
// day's rows are those from its date up to the next day's, so a value
// stored with a time after the date still counts, and the first day is in.
SqlCondition DupFilter(const TDupSearch &search);

// "SELECT <column> item, COUNT(*) cnt FROM ADDR ... GROUP BY ... [HAVING COUNT(*) > 1]
// ORDER BY cnt", planned so the engine sorts the rows once instead of
// walking the column's index row by row.
TListStatement DupValuesStatement(const TOwnerScope &user, const TDupSearch &search);
// The rows holding the value (an empty value: NULL or empty), within the
// access filter but not the date and staff filter, by name and date.
TListStatement DupRowsStatement(const TOwnerScope &user, TDupSearch::Column column, const QString &value);
// Their number: the empty value of a column few customers fill can hold
// most of the table, so the rows are read as they are scrolled to.
TListStatement DupRowsCountStatement(const TOwnerScope &user, TDupSearch::Column column, const QString &value);

inline constexpr char16_t kMsgDupDelete[]
    = u"선택하신 자료를 삭제 하시겠습니까 ?  삭제된 자료는 복구 할 수 없습니다.";

// Deletes one customer row by key (the delete right and the access filter).
TDbWriteResult DeleteDupRow(TDbContext &ctx, const QString &oid);
