#include "unListToolsMenu.h"

#include "unAddrmain.h"
#include "unConvitemsForm.h"
#include "unDm.h"
#include "unListdata.h"

void AttachListToolCommands(TDm &dm, TfrmAddrmain &window)
{
    window.SetCommand(QStringLiteral("nnConvert"), [&dm, w = &window] {
        TConvitemsEnv env;
        env.ctx = dm.dbContext();
        env.clientserverMode = dm.DbPathInfo.clientserver_mode;
        env.list = qobject_cast<TfrmListdata *>(w->dispatcher().FindFormByClass(QStringLiteral("TfrmListdata")));
        ShowConvitems(w, env);
    });
}
