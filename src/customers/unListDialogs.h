#pragma once
// The logic of the small dialogs of the customer list: the customer picker
// (TPickedCustomer and its statement), the duplicate warning and the
// delete-scope dialog.

#include "unAccessFilter.h"
#include "unListQuery.h"

#include <QString>

// The customer the picker returns. Every text keeps what its ADDR column
// holds, so nothing downstream stores a cut name.
struct TPickedCustomer {
    bool ok = false;
    QString OID;
    QString OFFICE;
    QString NAME;
    QString DDNAME;
    QString SOSOCK;

    // The values of a picked row, each cut to its column (whole characters).
    static TPickedCustomer fromRow(const QString &oid, const QString &office, const QString &name,
        const QString &ddname, const QString &sosock);
    friend bool operator==(const TPickedCustomer &, const TPickedCustomer &) = default;
};

inline constexpr char16_t kPickerInitialText[] = u"검색어 입력해 주세요";
inline constexpr char16_t kMsgPickerNoColumn[]
    = u"검색 항목이 체크되지 않았습니다. \n회사명을 기준으로 검색합니다 !";

struct TPickerSearch {
    QString text;
    bool byOffice = true;
    bool byName = true;
    bool orderByOffice = true;
};
// The picker's statement: ADDR where the ticked columns contain the text,
// within the access filter, ordered by company or name. With neither column
// ticked the company is searched and `byOffice` is ticked (the form says so).
TListStatement PickerStatement(TPickerSearch &search, const TOwnerScope &user);

// ---- duplicate warning ---------------------------------------------------------

enum TDuplicateAnswer { daCancel = 0, daEnterAnyway = 1, daGoTo = 2 };
inline constexpr char16_t kDuplicateMessage[] = u"입력하신 %1 동일한 자료가 이미 입력 되어 있습니다.";
// 360 pixels with further matches in the list, else 310.
inline int DuplicateWarningHeight(int moreLines)
{
    return moreLines > 0 ? 360 : 310;
}
inline QString DuplicateMoreText(int moreLines)
{
    return QStringLiteral("( 외 %1 명 )").arg(moreLines);
}

// ---- delete scope ------------------------------------------------------------------

enum TDeleteScope { dsCancel = -1, dsCurrent = 0, dsBlock = 1, dsListed = 2 };
inline constexpr char16_t kMsgBulkDeleteConfirm[]
    = u"일괄 삭제를 선택했습니다.\n삭제된 자료는 복구가 불가능 합니다.\n자료를 삭제 하시겠습니까 ? ";
// The choice "every listed row" is offered except to a non-administrator of
// a client-server installation in mode 2.
inline bool OffersListedScope(bool isAdmin, int clientserverMode)
{
    return isAdmin || clientserverMode != 2;
}
// The answer of "삭제": bulk choices need the confirmation.
inline int DeleteScopeAnswer(int choice, bool confirmed)
{
    if (choice < dsCurrent || choice > dsListed) {
        return dsCancel;
    }
    return choice == dsCurrent || confirmed ? choice : dsCancel;
}
