#pragma once
// The rules behind the small message dialogs: the recipient entry, the
// target and range choice before a group message, the points display and the
// recipient picker's search.

#include "unSmsRequest.h"
#include "unAccessFilter.h"
#include "unSqlCondition.h"

#include <QString>

// "%-8s:%-s" of the name cut to 8 code-page bytes and the number, or
// "수신자:%s" without a name.
QString SmsRecipientEntry(const QString &name, const QString &number);

// "대상 선택": which rows of the customer list a group message or fax goes to.
struct TSmsModeModel {
    enum Target { AllFound = 0, MarkedOnly = 1, SelectedOnly = 2 };
    enum Range { AllRows = 0, FromCurrent = 1, PartRange = 2 };
    int target = AllFound;
    int rangeKind = AllRows;
    int first = 1;
    int current = 1;
    int last = 999999;
    int mode = 0; // 2: a fax
    int start = 1;
    int end = 999999;

    // The range buttons; the edits are enabled only for a part range.
    void setRangeKind(int kind);
    bool editsEnabled() const { return rangeKind == PartRange; }
    // Leaving the start field: 0 or less puts the first row back.
    void leaveStart(int value);
    // Leaving the end field: a start past the last row becomes the last row,
    // otherwise an end before the start becomes the start.
    void leaveEnd(int value);
};

// The texts of the points display.
struct TPointInfoTexts {
    QString money, sms, lms, mms, title, need;
};
TPointInfoTexts PointInfoTexts(const TPointInfo &reply, int neededPoints);

// The recipient picker: customers whose group (CONCERN1) or, without a group,
// whose company contains the typed text, within the user's access scope;
// nothing without either.
struct TSeekListQuery {
    bool run = false;
    QString sql;
    QVariantList params;
};
TSeekListQuery SeekListQuery(const TOwnerScope &user, const QString &group, const QString &office);
// The number a picked customer adds: FAX2 for the fax list, else HPHONE;
// numbers of 9 characters or fewer add nothing.
QString SeekListNumber(bool faxList, const QString &hphone, const QString &fax2);
