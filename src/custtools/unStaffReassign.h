#pragma once
// Staff reassignment: the rows in charge of one member of staff handed over
// to another, or every customer of the listing handed over to one member.
// Each hand-over is one transaction: it happens whole or not at all. Only
// the rows the logged-in user's access filter lets him see are handed over.

#include "unBulkJob.h"

#include <optional>

struct TStaffMember {
    QString userId; // USERID
    QString name; // NAME
    QString team; // SOSOCK
};

// The USERINFO row of that name; none when there is no such row.
std::optional<TStaffMember> FindStaffMember(db::Database &db, const QString &name);

// The tables whose rows pass from one member to another, in their order.
const QStringList &ReassignTables();

inline constexpr char16_t kMsgReassignNames[] = u"교체할 담당자 정보가 정확하지 않습니다. 확인해 주세요";
inline constexpr char16_t kMsgReassignNoList[] = u"환경이 올바르지 않습니다. 확인 후 사용해 주세요";
inline constexpr char16_t kMsgReassignDone[] = u"작업을 완료했습니다.";

// DDID, SOSOCK and DDNAME of the rows of ADDR, CASH, DAILY and DAILYDOC whose
// DDNAME is `oldName` become those of `newName`. Refused when either name is
// empty, when the user may not write, or when `newName` has no USERINFO row.
// rows counts every row changed.
TDbWriteResult ReassignStaff(db::Database &db, const TOwnerScope &user, const QString &oldName,
    const QString &newName, TJobControl *control = nullptr);

// The listed customers and their CASH rows pass to `newName` (USERID, DDID,
// DDNAME, SOSOCK). rows counts the customers changed.
TDbWriteResult ReassignListed(db::Database &db, const TOwnerScope &user, const TListTarget &target,
    const QString &newName, TJobControl *control = nullptr);
