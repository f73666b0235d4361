#include "unCustTools.h"

#include "unAddrmain.h"
#include "unDamdang_change.h"
#include "unDataRepairForms.h"
#include "unDm.h"
#include "unListReport.h"
#include "unListdata.h"
#include "unRestructure.h"
#include "unSessionUser.h"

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
    RegisterListReportForm([&dm] { return TListReportEnv { dm.dbContext(), dm.UserInfo, dm.context() }; });
}

void AttachCustomerTools(TDm &dm, TfrmAddrmain &window)
{
    // The main window enables this item only for users who may change the
    // member in charge; the check is repeated for a call from elsewhere.
    window.SetCommand(QStringLiteral("nnDamdang_change"), [&dm, w = &window] {
        if (!CanChangeManager(dm.SessionUser)) {
            return;
        }
        TDamdangEnv env { dm.dbContext(),
            qobject_cast<TfrmListdata *>(w->FindFormByClass(QStringLiteral("TfrmListdata"))) };
        ShowDamdangChange(env, w);
    });
    window.SetCommand(QStringLiteral("nnTelFormat"), [&dm, w = &window] {
        w->CloseOtherWorkForms();
        TfrmMakeTelReformat form(RepairEnvFrom(dm), false, w);
        form.exec();
    });
    window.SetCommand(QStringLiteral("nnDemo2append"), [&dm, w = &window] {
        w->CloseOtherWorkForms();
        TfrmDemo2append form(RepairEnvFrom(dm), w);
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
