/*
 * Opens the record form from three kinds of caller and translates the logged-in user's records
 * into the form's environment. Each opener first refuses or raises when a form is open, then makes
 * the form on the stack, positions it and runs it modally through runForm. The openers by key and
 * by phone pass no row set and let the session find or start the row, while editCurrentRow hands
 * over the open list's rows. Failures go through fail, which logs them and shows a message.
 */
#include "unEditdataOpen.h"

#include "unDm.h"
#include "unFieldTitle.h"
#include "unListdata.h"

#include <QLoggingCategory>
#include <QMessageBox>

Q_LOGGING_CATEGORY(lcEditdataOpen, "vudovor.customers.editor.open")

TEditdataEnv EditdataEnvFrom(const TDbContext &ctx, const TUserInfo &info, const TSessionUser &user)
{
    TEditdataEnv env;
    env.ctx = ctx;
    // A blank user setting does not overwrite the default that TEditdataEnv already holds. The
    // same goes for the two settings below.
    if (!info.prn_label_default.trimmed().isEmpty()) {
        env.settings.prnLabelDefault = info.prn_label_default.trimmed();
    }
    if (!info.prn_jonching_default.trimmed().isEmpty()) {
        env.settings.jonchingDefault = info.prn_jonching_default.trimmed();
    }
    if (!info.sex_default.trimmed().isEmpty()) {
        env.settings.sexDefault = info.sex_default.trimmed();
    }
    env.settings.telAutoform = info.is_tel_autoform;
    env.settings.hiddenShow = user.hiddenShow;
    env.formEditPosition = info.form_edit_position;
    env.mayChangeManager = CanChangeManager(user);
    env.isAdmin = user.isAdmin;
    env.memoPadRight = user.shareIsOne(spMemoList);
    env.homePageBrowser = info.tb_link[1].trimmed();
    env.mailBrowser = info.VersionInfo.www_browse;
    env.emailUrl = info.email_url;
    const TFieldTitles titles = info.FieldTitles;
    // The titles are captured by value because the environment can outlive the info record it was
    // read from.
    env.fieldTitle = [titles](const QString &field) { return FieldTitle(titles, field); };
    env.showInList = [](const SqlCondition &condition) {
        // The list is looked up when the function is called, not when the environment is built, so
        // a list opened or closed meanwhile is handled. Without a list nothing happens.
        if (auto *list = Dm ? qobject_cast<TfrmListdata *>(Dm->ListForm.data()) : nullptr) {
            list->ClearQuickSearch();
            list->RunQuery(condition);
        }
    };
    return env;
}

db::RowSet *OpenListRows()
{
    auto *list = Dm ? qobject_cast<TfrmListdata *>(Dm->ListForm.data()) : nullptr;
    return list ? &list->list().rows() : nullptr;
}

TCustomerEditorService::TCustomerEditorService(
    std::function<TEditdataEnv()> env, std::function<db::RowSet *()> listRows)
    : m_env(std::move(env))
    , m_listRows(listRows ? std::move(listRows) : std::function<db::RowSet *()>(&OpenListRows))
{
}

bool TCustomerEditorService::isOpen() const
{
    // A form registered at Dm counts as well, so a form that was not started by this service also
    // blocks a second one.
    return !m_form.isNull() || (Dm && !Dm->EditForm.isNull());
}

void TCustomerEditorService::bringToFront()
{
    // Only a form run by this service is known here; otherwise the call does nothing.
    if (m_form) {
        m_form->raise();
        m_form->activateWindow();
    }
}

void TCustomerEditorService::fail(const QString &what, const QString &detail)
{
    // The failure is logged even when showError replaces the message box.
    qCWarning(lcEditdataOpen) << what << detail;
    const QString text = detail.isEmpty() ? what : what + QStringLiteral("\n\n") + detail;
    if (showError) {
        showError(text);
    } else {
        QMessageBox::warning(nullptr, QStringLiteral("자료 편집"), text);
    }
}

void TCustomerEditorService::runForm(TfrmEditdata &form)
{
    // The form lives on the opener's stack. The QPointer turns null when it is destroyed, also
    // after an exception, so isOpen() needs no reset step.
    m_form = &form;
    if (run) {
        run(form);
    } else {
        form.exec();
    }
}

int TCustomerEditorService::OpenCustomer(const QString &customerOid, const QString &callOid, int mode)
{
    return openAt(customerOid, [&](TfrmEditdata &form) {
        // The call key is set before the page is shown, so it is already there when showPage runs.
        form.setLocateCallOid(callOid);
        form.showPage(FirstPageForMode(mode, callOid));
    });
}

int TCustomerEditorService::OpenCustomerAtMemo(const QString &customerOid, const QString &memoOid)
{
    return openAt(customerOid, [&](TfrmEditdata &form) {
        form.setLocateMemoOid(memoOid);
        form.showPage(TEditPage::Memo);
    });
}

// Shared path of the two openers by key; `place` picks the page and the row to locate. kOpened is
// returned after the form has closed. Of the other results only kFailed has already been shown to
// the user, so callers must report kAlreadyOpen and kNotFound themselves if they want a message.
int TCustomerEditorService::openAt(const QString &customerOid, const std::function<void(TfrmEditdata &)> &place)
{
    if (isOpen()) {
        return kAlreadyOpen;
    }
    // A key of nine characters or fewer is answered as not found without a query; "123456789"
    // stops here, a tenth character lets it through.
    if (customerOid.trimmed().size() <= 9) {
        return kNotFound;
    }
    TfrmEditdata form(m_env(), nullptr);
    const int found = form.session().OpenOid(customerOid);
    if (found == kFailed) {
        fail(QStringLiteral("고객정보를 읽지 못했습니다."), form.session().lastError());
        return kFailed;
    }
    if (found != kOpened) {
        return kNotFound;
    }
    place(form);
    try {
        runForm(form);
    } catch (const std::exception &e) {
        fail(QStringLiteral("고객정보 창에서 오류가 발생했습니다."), QString::fromLocal8Bit(e.what()));
        return kFailed;
    }
    return kOpened;
}

bool TCustomerEditorService::NewCustomerFromPhone(
    const QString &number, const QString &name, const QString &office)
{
    if (isOpen()) {
        return false;
    }
    TfrmEditdata form(m_env(), nullptr);
    if (!form.session().StartNewForCaller(number, name, office)) {
        fail(QStringLiteral("신규 고객을 등록할 수 없습니다."), form.session().lastError());
        return false;
    }
    form.showPage(TEditPage::Data);
    try {
        runForm(form);
    } catch (const std::exception &e) {
        fail(QStringLiteral("고객정보 창에서 오류가 발생했습니다."), QString::fromLocal8Bit(e.what()));
        return false;
    }
    // True means the form was shown and closed normally, not that the new customer was saved.
    return true;
}

void TCustomerEditorService::editCurrentRow(Page page, const QString &callOid)
{
    if (isOpen()) {
        // A second request raises the form already open and leaves its page and row as they are.
        bringToFront();
        return;
    }
    db::RowSet *rows = m_listRows ? m_listRows() : nullptr;
    TfrmEditdata form(m_env(), rows);
    TEditPage first = TEditPage::Data;
    switch (page) {
    case Page::Memo:
        first = TEditPage::Memo;
        break;
    case Page::Cash:
        first = TEditPage::Cash;
        break;
    case Page::Calls:
        first = TEditPage::Cti;
        break;
    case Page::Main:
        break;
    }
    form.setLocateCallOid(callOid);
    form.showPage(first);
    try {
        runForm(form);
    } catch (const std::exception &e) {
        fail(QStringLiteral("고객정보 창에서 오류가 발생했습니다."), QString::fromLocal8Bit(e.what()));
    }
}
