#include "unCustTools.h"

#include "unAddrmain.h"
#include "unDamdang_change.h"
#include "unDataRepairForms.h"
#include "unDm.h"
#include "unListReport.h"
#include "unListdata.h"
#include "unRestructure.h"
#include "unSessionUser.h"
#include "unWorkFormHost.h"

#include <QDir>

namespace
{

TRepairEnv RepairEnvFrom(TDm &dm)
{
    return { dm.dbContext(), dm.UserInfo.is_tel_autoform };
}

} // namespace

void RegisterCustomerToolForms(TDm &dm)
{
    RegisterListReportForm([&dm] { return TListGraphEnv { dm.dbContext(), dm.UserInfo, dm.context() }; });
    // The main window enables this item only for users who may change the
    // member in charge; the check is repeated for a call from elsewhere.
    RegisterMenuDialog(QStringLiteral("nnDamdang_change"), [&dm](QWidget *owner) {
        if (!CanChangeManager(dm.SessionUser)) {
            return;
        }
        auto *window = qobject_cast<TfrmAddrmain *>(owner);
        TDamdangEnv env { dm.dbContext(),
            window ? qobject_cast<TfrmListdata *>(window->FindFormByClass(QStringLiteral("TfrmListdata"))) : nullptr };
        ShowDamdangChange(env, owner);
    });
    // The main window closes the work forms before these two.
    RegisterMenuDialog(QStringLiteral("nnTelFormat"), [&dm](QWidget *owner) {
        TfrmMakeTelReformat form(RepairEnvFrom(dm), false, owner);
        form.exec();
    });
    RegisterMenuDialog(QStringLiteral("nnDemo2append"), [&dm](QWidget *owner) {
        TfrmDemo2append form(RepairEnvFrom(dm), owner);
        form.exec();
    });
}

void RunTelReformatIfWaiting(TDm &dm, QWidget *owner)
{
    const QString marker = QDir(SqlsFolder(dm.context().programFolder)).filePath(QLatin1String(kTelReformatMarker));
    RunTelReformatIfWaiting(RepairEnvFrom(dm), marker, owner);
}

void ShowClearErrorRecord(TDm &dm, QWidget *owner)
{
    TfrmError_clear form(RepairEnvFrom(dm), owner);
    form.exec();
}
