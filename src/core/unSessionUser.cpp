#include "unSessionUser.h"

QChar TSessionUser::shareAt(int position) const
{
    return position >= 0 && position < share.size() ? share.at(position) : QChar();
}

TOwnerScope TSessionUser::ownerScope() const
{
    TOwnerScope scope;
    if (!loggedIn) {
        // Nobody logged in: no rights and no rows.
        scope.accessMode = amOwn;
        scope.nobody = true;
        return scope;
    }
    scope.userId = userId;
    scope.officeId = officeId;
    // Rows are stamped with the row's own NAME, which the staff lists offer;
    // the built-in administrator's "관리자" is only what is shown.
    scope.name = managerName;
    scope.team = team;
    scope.accessMode = accessMode;
    scope.writeOk = writeOk;
    scope.deleteOk = deleteOk;
    return scope;
}

bool IsBuiltinAdmin(const TSessionUser &user)
{
    return user.loggedIn && user.userId == QLatin1String("admin");
}

bool CanChangeManager(const TSessionUser &user)
{
    return user.shareIsOne(spChangeManager);
}

bool CanUploadExcel(const TSessionUser &user)
{
    return user.shareIsOne(spExcelUpload);
}

bool CanDownloadExcel(const TSessionUser &user)
{
    return user.shareIsOne(spExcelDownload);
}
