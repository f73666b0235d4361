/*
 * Connects the list tools to the main window, the customer record form and the work form registry.
 * Each entry point is a lambda that builds its environment from the data module when invoked, so a
 * tool opens with the settings of that moment. The lambdas hold the data module by reference, and
 * the menu commands hold the window by pointer, so both must outlive them.
 */
#include "unListToolsMenu.h"

#include "unAddrmain.h"
#include "unConcern.h"
#include "unConvitemsForm.h"
#include "unCustomerActions.h"
#include "unDm.h"
#include "unFieldTitle.h"
#include "unIniFile.h"
#include "unCustomerEditorLink.h"
#include "unJonching.h"
#include "unListDoubledata.h"
#include "unListdata.h"
#include "unLogin.h"

namespace
{

TGridLook GridLookOf(TDm &dm)
{
    return ReadGridLook(TIniFile(UserInfoIniPath(dm.context())));
}

TConcernEnv ConcernEnvOf(TDm &dm)
{
    TConcernEnv env;
    env.ctx = dm.dbContext();
    env.look = GridLookOf(dm);
    // The titles are copied into the function, so an editor already open keeps the ones it started
    // with.
    env.fieldTitle = [titles = dm.UserInfo.FieldTitles](const QString &field) { return FieldTitle(titles, field); };
    return env;
}

TJonchingEnv JonchingEnvOf(TDm &dm)
{
    TJonchingEnv env;
    env.ctx = dm.dbContext();
    env.look = GridLookOf(dm);
    env.defaultTitle = dm.UserInfo.prn_jonching_default;
    env.saveDefault = [&dm](const QString &title) {
        // The new title goes into UserInfo first, because SaveUserInfo writes out that record.
        dm.UserInfo.prn_jonching_default = title;
        SaveUserInfo(dm.UserInfo, dm.SessionUser, dm.context());
    };
    return env;
}

} // namespace

void RegisterListToolForms(TDm &dm)
{
    RegisterDuplicateFinderForm([&dm] {
        TListDoubledataEnv env;
        env.ctx = dm.dbContext();
        env.look = GridLookOf(dm);
        env.editCustomer = [](const QString &oid) {
            // The editor is looked up at each call, and without one the caller gets kFailed.
            ICustomerRecordEditor *editor = CustomerRecordEditor();
            return editor ? editor->OpenCustomer(oid, QString(), 0) : ICustomerRecordEditor::kFailed;
        };
        return env;
    });
    // The record form's "관계[▼]" and "존칭[▼]" captions open the same editors.
    SetCustomerTool(TCustomerTool::Relations, [&dm](QWidget *owner) {
        ShowConcernEditor(owner, ConcernEnvOf(dm));
        return true;
    });
    SetCustomerTool(TCustomerTool::Honorifics, [&dm](QWidget *owner) {
        ShowJonchingEditor(owner, JonchingEnvOf(dm));
        return true;
    });
}

void AttachListToolCommands(TDm &dm, TfrmAddrmain &window)
{
    window.SetCommand(QStringLiteral("nnConvert"), [&dm, w = &window] {
        TConvitemsEnv env;
        env.ctx = dm.dbContext();
        env.clientserverMode = dm.DbPathInfo.clientserver_mode;
        // qobject_cast passes a null through and gives null for another type, so env.list is null
        // when no customer list form is found.
        env.list = qobject_cast<TfrmListdata *>(w->dispatcher().FindFormByClass(QStringLiteral("TfrmListdata")));
        ShowConvitems(w, env);
    });
    window.SetCommand(QStringLiteral("nnConcern"), [&dm, w = &window] { ShowConcernEditor(w, ConcernEnvOf(dm)); });
    window.SetCommand(QStringLiteral("nnJonching"), [&dm, w = &window] { ShowJonchingEditor(w, JonchingEnvOf(dm)); });
}
