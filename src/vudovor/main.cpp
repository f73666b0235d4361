// Vudovor: the customer-management program of the office.
#include "dbEnvironment.h"
#include "unAddrmain.h"
#include "unCallLog.h"
#include "unCallLogEnv.h"
#include "unConcerns.h"
#include "unConfig.h"
#include "unCtiLogDialogs.h"
#include "unCtiLogPrint.h"
#include "unCustTools.h"
#include "unCustomerEditorLink.h"
#include "unDm.h"
#include "unEditdataOpen.h"
#include "unGetzip.h"
#include "unGridLook.h"
#include "unIniFile.h"
#include "unListSettings.h"
#include "unListToolsMenu.h"
#include "unListdata.h"
#include "unListmemo.h"
#include "unLogin.h"
#include "unPrintServiceImpl.h"
#include "unPrinterSetup.h"
#include "unSmsAutoResult.h"
#include "unSmsMain.h"
#include "unSmsMessageService.h"
#include "unAutoMessages.h"
#include "unSmsLibraries.h"
#include "unRecordingPlayer.h"
#include "unStartupRun.h"
#include "unTelephonyLink.h"
#include "unSmallTools.h"
#include "unUserfield.h"

#include <QApplication>
#include <QPointer>

namespace {

// The link of this run, once the main window's first show has made it.
QPointer<TTelephonyLink> g_link;
// The automatic messages of the link, owned by it.
QPointer<TAutoMessenger> g_messenger;

// The gateways' libraries, when this installation has them, for the whole run.
const TGatewayLibraries &GatewayLibraries(TDm &dm)
{
    // Built on the first call from the settings of that moment; later calls return the same object
    // and do not look at their argument.
    static const TGatewayLibraries libraries(dm.SmsInfo);
    return libraries;
}

// The saved message settings reach the data module and the ring handling.
void ReloadSmsSettings(TDm &dm)
{
    // Loaded first, because the tool buttons and the messenger below are refreshed from
    // dm.SmsInfo.
    LoadSmsSettings(dm.SmsInfo, dm.context());
    if (frmAddrmain) {
        frmAddrmain->ShowSmsToolButtons(); // the voice and fax buttons follow the service
    }
    // Both pointers are empty until startTelephony has run and turn null again when their objects
    // are destroyed. Without them the new settings reach only the data module and the buttons.
    if (g_link && g_messenger) {
        g_messenger->setSettings(dm.SmsInfo);
        g_link->engine().setMessenger(g_messenger, RingMessageSettingsOf(dm.SmsInfo));
    }
}

// Ties a saved customer's earlier calls to him, with the call-log writer of
// the telephony settings as they are now.
qint64 LinkEarlierCalls(TDm &dm, const QString &oid, const QString &name, const QString &office,
                        const QString &concern1, const QString &concern2, const QStringList &numbers)
{
    // The context is built anew for each call, so a change of the telephony settings takes effect
    // without a restart. The call state starts out blank and lives only for this one writer.
    TTelephonyContext ctx;
    ctx.db = dm.fdbAddr;
    ctx.user = dm.SessionUser.ownerScope();
    LoadCtiInfo(ctx.cti, dm.context());
    TCallState state;
    TCallLogWriter writer(ctx, state);
    return writer.LinkCallsToCustomer(oid, name, office, numbers, concern1, concern2);
}

// The postal service's address and the key issued to the installation.
TPostalApiSettings PostalSettingsOf(TDm &dm)
{
    TPostalApiSettings postal;
    const TIniFile ini(UserInfoIniPath(dm.context()));
    // The host falls back to the value a new TPostalApiSettings already has, so a missing entry
    // leaves that default in place.
    postal.host = ini.readString(QStringLiteral("POSTAL_API"), QStringLiteral("postal_api_host"), postal.host);
    postal.serviceKey = ini.readString(QStringLiteral("POSTAL_API"), QStringLiteral("postal_api_key"));
    return postal;
}

// The open customer list, when there is one.
TfrmListdata *OpenList(TDm &dm)
{
    // Null both when no list form is open and when the form held there is of another type, so
    // callers have to test the result.
    return qobject_cast<TfrmListdata *>(dm.ListForm.data());
}

bool EditUserFields(TDm &dm, QWidget *owner)
{
    // The form gets a pointer to the live titles in the data module, not a copy.
    TfrmUserfield form(dm.dbContext(), &dm.UserInfo.FieldTitles,
        ReadGridLook(TIniFile(UserInfoIniPath(dm.context()))), owner);
    form.exec();
    // The dialog's return code is not used; titlesChanged() alone decides. An open customer list
    // is then given the new titles at once, and true tells the caller that something changed.
    if (!form.titlesChanged()) {
        return false;
    }
    if (TfrmListdata *list = OpenList(dm)) {
        list->ApplyUserInfo(dm.UserInfo);
    }
    return true;
}

// Searches the top-level widgets by type, so it gives null while no main window exists.
QWidget *MainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TfrmAddrmain *>(w)) {
            return w;
        }
    }
    return nullptr;
}

// Declared ahead because OpenSmsFor calls it before its definition further down.
TSmsWindowEnv SmsWindowEnvFrom(TDm &dm);

// The message window on one recipient, modal: a number of 9 characters or
// fewer is no mobile number and opens the window with the text alone.
void OpenSmsFor(TDm &dm, const QString &name, const QString &number, const QString &text, QWidget *owner)
{
    QList<QPair<QString, QString>> recipients;
    // size() counts separators too: a number of 11 digits is taken as a recipient, one of 9
    // characters is not, and the window then opens with an empty recipient list.
    if (number.size() > 9) {
        recipients.append({ name, number });
    }
    OpenSmsWindow(SmsWindowEnvFrom(dm), 0, recipients, text, owner);
}

// The call log's view of the data module and the logged-in user.
TCallLogEnv CallLogEnvFromDm(TDm &dm, ICustomerRecordEditor *editor)
{
    // Static because the environment carries only a pointer to it, which has to stay valid after
    // this function returns. The call log windows share this one player.
    static TQtRecordingPlayer player;
    TCallLogEnv env;
    env.ctx = dm.dbContext();
    env.userInfo = dm.UserInfo;
    env.settings = dm.context();
    env.look = ReadGridLook(TIniFile(UserInfoIniPath(dm.context())));
    LoadCtiInfo(env.cti, dm.context());
    env.isAdmin = dm.SessionUser.isAdmin;
    env.canChangeManager = CanChangeManager(dm.SessionUser);
    env.canExport = CanDownloadExcel(dm.SessionUser);
    env.clientserverMode = dm.DbPathInfo.clientserver_mode;
    env.userId = dm.SessionUser.userId;
    // May be null: the start time repair command passes no editor.
    env.editor = editor;
    env.player = &player;
    // The number goes through OpenSmsFor, so its length rule applies here as well, and the message
    // text starts out empty.
    env.openSms = [&dm](const QString &name, const QString &number, QWidget *owner) {
        OpenSmsFor(dm, name, number, {}, owner);
    };
    // env.cti above is a snapshot of this moment. This function lets the window fetch the
    // telephony settings again after they have changed.
    env.reloadCti = [&dm] {
        TCtiInfo cti;
        LoadCtiInfo(cti, dm.context());
        return cti;
    };
    // Tested at the time of the call, since the main window may not exist then.
    env.showRecordCount = [](QAbstractItemModel *model, const QString &title, int count) {
        if (frmAddrmain) {
            frmAddrmain->ShowRecordCount(model, title, count);
        }
    };
    return env;
}

TSmsWindowEnv SmsWindowEnvFrom(TDm &dm)
{
    TSmsWindowEnv env;
    env.db = dm.dbContext();
    env.settings = dm.context();
    // A pointer into the data module, so later title changes show through it, while the values and
    // flags around it are copies of this moment.
    env.titles = &dm.UserInfo.FieldTitles;
    env.telAutoform = dm.UserInfo.is_tel_autoform;
    env.seekUpperAlphabet = dm.UserInfo.seek_uppercase_alphabet == 1;
    env.fontName = dm.UserInfo.FONT_NAME;
    env.askRecordCount = dm.UserInfo.ask_recordcount == 1;
    env.debugMode = dm.UserInfo.is_debug_mode == 1;
    env.debugLog.enabled = dm.UserInfo.is_write_sqllog == 1;
    env.browser = dm.UserInfo.VersionInfo.www_browse;
    env.helpSite = dm.SwBaseInfo.sw_homepage;
    env.optOutNumber = dm.SmsInfo.SMS_OPTOUT_NUMBER;
    TCtiInfo cti;
    LoadCtiInfo(cti, dm.context());
    env.deviceKind = cti.device_offset;
    env.androidSmsSend = cti.android_sms_send == 1;
    env.libraries = GatewayLibraries(dm).libraries();
    // Closes the circle after a save: ReloadSmsSettings reads the stored settings back into
    // dm.SmsInfo and passes them on to the buttons and the ring handling.
    env.settingsSaved = [&dm] { ReloadSmsSettings(dm); };
    return env;
}

// The editor has to be made first, because registrations below capture its bare pointer. The
// unique_ptr belongs to main, which keeps the service alive while the forms are in use.
void RegisterForms(TDm &dm, std::unique_ptr<TCustomerEditorService> &editor)
{
    // One record editor for the whole run: the list, the caller pop-ups and
    // later the call log and organizer open customers through it.
    editor = std::make_unique<TCustomerEditorService>(
        [&dm] {
            // Plain values set in this function are fixed when it runs; what is wrapped in a
            // function reads the data module or the stored settings when it is called.
            TEditdataEnv env = EditdataEnvFrom(dm.dbContext(), dm.UserInfo, dm.SessionUser);
            TCtiInfo cti;
            LoadCtiInfo(cti, dm.context());
            // The customer list gets the same pointer, so both forms work on one shared carry
            // object.
            env.carry = &dm.NewCustomerCarry;
            env.photoFolder = dm.DbPathInfo.photo_path;
            env.docFolder = dm.DbPathInfo.doc_path;
            env.postal = PostalSettingsOf(dm);
            env.mapHost = TIniFile(UserInfoIniPath(dm.context()))
                              .readString(QStringLiteral("MAP_INFO"), QStringLiteral("map_host"));
            // Titles as they are now: the user-field form changes them while the form is open.
            env.fieldTitle = [&dm](const QString &field) { return FieldTitle(dm.UserInfo.FieldTitles, field); };
            env.editUserFields = [&dm](QWidget *owner) { return EditUserFields(dm, owner); };
            env.chooseCustomerFolder = [&dm](QWidget *owner, const QString &folder) -> std::optional<QString> {
                TfrmPhoto_config dialog(dm.context(), owner);
                dialog.setFolder(folder);
                dialog.exec();
                // An empty optional means the dialog was left without applying, which the caller
                // can tell apart from a chosen folder with an empty name.
                return dialog.applied() ? std::optional<QString>(dialog.folder()) : std::nullopt;
            };
            env.localDatabase = dm.DbPathInfo.clientserver_mode == 0;
            env.chooseDeleteScope = [&dm](QWidget *owner) {
                return TfrmCtilogdelete_mode::Choose(owner, dm.SessionUser.isAdmin, dm.DbPathInfo.clientserver_mode);
            };
            env.recordingFolder = cti.rec_path;
            // The folder is captured by copy because `cti` is a local that is gone by the time a
            // recording is opened.
            env.recordingPath = [folder = cti.rec_path](const QString &name) {
                return RecordingFilePath(folder, name);
            };
            TListLayout layout;
            LoadListLayout(layout, dm.context(), 0);
            env.memoSortIndex = dm.UserInfo.listmemo_sort_index;
            env.memoSortDesc = layout.memo_sort_desc == 1;
            env.ctiSortDesc = layout.cti_sort_desc == 1;
            env.saveSortChoices = [&dm](int memoSortIndex, bool memoDesc, bool ctiDesc) {
                TListLayout stored;
                // The layout is read again and only two fields are changed before it is saved.
                // Writing back the `layout` loaded earlier would undo other layout settings stored
                // since then.
                LoadListLayout(stored, dm.context(), 0);
                stored.memo_sort_desc = memoDesc ? 1 : 0;
                stored.cti_sort_desc = ctiDesc ? 1 : 0;
                SaveListLayout(stored, dm.context());
                // The sort index is kept in the user settings, not in the layout, and those are
                // written only when the index really changed.
                if (dm.UserInfo.listmemo_sort_index != memoSortIndex) {
                    dm.UserInfo.listmemo_sort_index = memoSortIndex;
                    SaveUserInfo(dm.UserInfo, dm.SessionUser, dm.context());
                }
            };
            env.systemFolder = dm.context().programPath(QStringLiteral("System"));
            env.cashPlacementFile = dm.context().systemFile(QStringLiteral("gridcashedit.ini"));
            env.topShow = cti.top_show == 1;
            env.ctiAutorun = cti.autorun;
            env.deviceKind = cti.device_offset;
            env.defaultCustomerFolder = layout.working_photo_path;
            TPhotoPathInfo photoPaths;
            LoadPhotoPathInfo(photoPaths, dm.context());
            env.lastPhotoFolder = photoPaths.photo_path_man;
            env.saveLastPhotoFolder = [&dm](const QString &folder) {
                TPhotoPathInfo paths;
                // Read again before the change for the same reason: the other stored folders must
                // keep their present values.
                LoadPhotoPathInfo(paths, dm.context());
                paths.photo_path_man = folder;
                SavePhotoPathInfo(paths, dm.context());
            };
            env.mainWindow = MainWindow();
            env.linkCalls = [&dm](const QString &oid, const QString &name, const QString &office,
                                  const QStringList &numbers, const QString &concern1, const QString &concern2) {
                // The editor hands over the numbers before the two concerns, LinkEarlierCalls
                // wants them last, so the arguments change places here.
                return LinkEarlierCalls(dm, oid, name, office, concern1, concern2, numbers);
            };
            return env;
        },
        std::function<db::RowSet *()>());
    // Only a bare pointer is registered. It has to be withdrawn before the service is destroyed,
    // which main does after the program's run.
    SetCustomerRecordEditor(editor.get());
    // `e` is a copy of the pointer. Capturing `editor` by reference would tie the function to a
    // parameter of RegisterForms.
    RegisterMemoListForm([&dm, e = editor.get()] {
        TListmemoEnv env;
        env.ctx = dm.dbContext();
        env.isAdmin = dm.SessionUser.isAdmin;
        TListLayout layout;
        LoadListLayout(layout, dm.context(), 0);
        env.sortIndex = dm.UserInfo.listmemo_sort_index;
        env.sortDesc = layout.memo_sort_desc == 1;
        env.saveSort = [&dm](int sortIndex, bool desc) {
            TListLayout stored;
            // Same pattern as in the record form, but the call order in cti_sort_desc is left as
            // it is stored.
            LoadListLayout(stored, dm.context(), 0);
            stored.memo_sort_desc = desc ? 1 : 0;
            SaveListLayout(stored, dm.context());
            if (dm.UserInfo.listmemo_sort_index != sortIndex) {
                dm.UserInfo.listmemo_sort_index = sortIndex;
                SaveUserInfo(dm.UserInfo, dm.SessionUser, dm.context());
            }
        };
        TSeekStartDates dates;
        LoadSeekStartDates(dates, dm.context());
        // Empty or unreadable text gives an invalid QDate. The format must match the one used for
        // saving below; an invalid date is saved as empty text and so comes back as invalid.
        env.startDate = QDate::fromString(dates.seek_memo_startdate.trimmed(), QStringLiteral("yyyy-MM-dd"));
        env.saveStartDate = [&dm](const QDate &date) {
            TSeekStartDates stored;
            LoadSeekStartDates(stored, dm.context());
            stored.seek_memo_startdate = date.toString(QStringLiteral("yyyy-MM-dd"));
            SaveSeekStartDates(stored, dm.context());
        };
        env.openCustomerAtMemo = [e](const QString &oid, const QString &memo) { return e->OpenCustomerAtMemo(oid, memo); };
        env.placementFile = dm.context().systemFile(QStringLiteral("TfrmListmemo__rdgMemo.gini"));
        return env;
    });
    RegisterCustomerListForm([&dm, e = editor.get()] {
        TListFormEnv env = ListFormEnvFromDm(dm);
        env.editor = e;
        env.carry = &dm.NewCustomerCarry;
        // The link is looked up when a number is offered, not now, since these forms may be
        // registered before telephony has started.
        env.offerNewRecord = [](const QString &number) {
            if (g_link) {
                g_link->display().ShowNewNumberPrompt(number);
            }
        };
        env.callLinker = [&dm](const QString &oid, const QString &name, const QString &office,
                               const QString &concern1, const QString &concern2, const QStringList &numbers) {
            // The value that LinkEarlierCalls returns is dropped here, while the record editor's
            // version passes it on.
            LinkEarlierCalls(dm, oid, name, office, concern1, concern2, numbers);
        };
        return env;
    });
    RegisterConcernsDialog([&dm] { return dm.dbContext(); });
    RegisterListToolForms(dm);
    RegisterCustomerToolForms(dm);
    RegisterCallLogForms([&dm, e = editor.get()] { return CallLogEnvFromDm(dm, e); });
    RegisterSmsForms([&dm] { return SmsWindowEnvFrom(dm); });
    RegisterPrintService([&dm] {
        TPrintServiceEnv env;
        env.ctx = dm.context();
        // The titles are copied into the function, so a print service made from this environment
        // keeps them even if they are edited later, unlike the record form.
        env.fieldTitle = [titles = dm.UserInfo.FieldTitles](const QString &field) { return FieldTitle(titles, field); };
        env.hiddenShow = dm.SessionUser.hiddenShow;
        env.photoFolder = dm.DbPathInfo.photo_path;
        env.userName = dm.SessionUser.name;
        env.userAdd11 = dm.SessionUser.addr1;
        env.userAdd12 = dm.SessionUser.addr2;
        return env;
    }).setCallsPrinter(&PrintCallRows);
    // The list's and record form's message commands open the same window.
    static TSmsMessageService messages([&dm] { return SmsWindowEnvFrom(dm); });
    SetMessageService(&messages);
}

} // namespace

int main(int argc, char **argv)
{
    // Before the client library loads its configuration: the embedded engine
    // must run so that Labelsmith and Agendix can open the same local file.
    db::PrepareClientEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vudovor"));

    // Declared after the application object and so destroyed before it, as locals go in reverse
    // order.
    std::unique_ptr<TCustomerEditorService> editor;
    TProgramParts parts;
    // The reference to `editor` stays valid because RunVudovor is called inside main, while the
    // variable still exists.
    parts.registerWorkForms = [&editor](TDm &dm) { RegisterForms(dm, editor); };
    // Ownership of the link goes to the caller with the returned pointer; g_link only watches it.
    // That is why the commands set up here test g_link each time instead of holding the link
    // itself.
    parts.startTelephony = [](TDm &dm, TfrmAddrmain &window) -> std::unique_ptr<QObject> {
        auto link = std::make_unique<TTelephonyLink>(dm, &window, window.callerPanelArea(),
                                                     [w = &window] { return w->inTray(); });
        link->StartTelephony();
        TAutoMessenger::Parts messaging;
        messaging.libraries = GatewayLibraries(dm).libraries();
        // The link is the parent, so the messenger is deleted together with it and needs no owner
        // of its own.
        auto *messenger
            = new TAutoMessenger(dm.SmsInfo, dm.context(), dm.UserInfo.is_debug_mode == 1, messaging, link.get());
        // The window is the context object, so the connection ends when the window is destroyed.
        // The result is kept in dm.SmsInfo, from where showAutoSendResult below displays it.
        QObject::connect(messenger, &TAutoMessenger::resultReady, &window, [&dm](int code, const QString &text) {
            dm.SmsInfo.autosend_last_result = code;
            dm.SmsInfo.autosend_last_result_doc = text;
        });
        // Sets up the same pair as ReloadSmsSettings does after a change. That function can only
        // take over once both globals below are filled.
        link->engine().setMessenger(messenger, RingMessageSettingsOf(dm.SmsInfo));
        g_messenger = messenger;
        g_link = link.get();
        link->setSmsOpener([&dm](const QString &name, const QString &mobile, QWidget *owner) {
            OpenSmsFor(dm, name, mobile, {}, owner);
        });
        window.SetCommand(QStringLiteral("nnCticonfig"), [] {
            if (g_link) {
                g_link->SettingsCommand();
            }
        });
        // The phone book of the office, whatever the device kind.
        window.SetCommand(QStringLiteral("nnPhonebook"), [] {
            if (g_link) {
                g_link->ShowPhonebook();
            }
        });
        return link;
    };
    parts.attachWindow = [](TDm &dm, TfrmAddrmain &window) {
        AttachListToolCommands(dm, window);
        window.SetCommand(QStringLiteral("N7"), [w = &window] {
            // Gives null when no print service is set or when it is another implementation, and
            // the command then does nothing.
            if (auto *print = dynamic_cast<TPrintServiceImpl *>(PrintService())) {
                print->ShowMarginsDialog(w);
            }
        });
        // The administrators' tools: every work form closes first.
        window.SetCommand(QStringLiteral("nnFdb2excel"), [&dm, w = &window] {
            // Checked when the command is used, so it goes by the user logged in at that moment
            // and not by the one at start.
            if (!dm.SessionUser.isAdmin) {
                return;
            }
            w->dispatcher().CloseOtherWorkForms();
            // Without an editor this call log environment offers no way to open a customer record.
            ShowStartTimeRepair(w, CallLogEnvFromDm(dm, nullptr));
        });
        window.SetCommand(QStringLiteral("nnSmsconfig"), [&dm, w = &window] {
            OpenSmsWindow(SmsWindowEnvFrom(dm), 3, {}, {}, w);
            w->ShowBanner();
        });
        window.SetCommand(QStringLiteral("N16"), [w = &window] { ShowPrinterSetup(w); });
    };
    // `chosen` is written only after the dialog reports ok(); on a cancelled search the caller's
    // address stays as it was and the result is false.
    parts.lookupAddress = [](TDm &dm, QWidget *owner, const QString &word, TConfigAddress &chosen) {
        TfrmGetZip dialog(PostalSettingsOf(dm), owner);
        dialog.choice().searchWord = word;
        dialog.exec();
        if (!dialog.ok()) {
            return false;
        }
        chosen.zipcode = dialog.choice().zipcode;
        chosen.address = dialog.choice().address;
        chosen.remainder = dialog.choice().remainder;
        return true;
    };
    parts.runTelReformatIfWaiting = [](TDm &dm, QWidget *owner) { RunTelReformatIfWaiting(dm, owner); };
    parts.showClearErrorRecord = [](TDm &dm, QWidget *owner) { ShowClearErrorRecord(dm, owner); };
    parts.showAutoSendResult = [](TDm &dm, QWidget *owner) { ShowAutoSendResult(dm.SmsInfo, dm.context(), owner); };
    // The return code is held back so that the two registered pointers can be cleared first.
    // `editor` is destroyed when main returns, and a pointer still registered then would refer to
    // a deleted object.
    const int rc = RunVudovor(app, parts);
    SetCustomerRecordEditor(nullptr);
    SetMessageService(nullptr);
    return rc;
}
