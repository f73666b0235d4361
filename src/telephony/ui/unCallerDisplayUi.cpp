/*
 * Opens, fills and closes the windows that belong to a call. Each pop-up is created, filled and
 * then shown, and only the latest small call window is remembered; the others are reached again
 * through the form pointers in Dm. The panel, sound player, clock and settings come in through the
 * setters, so those must run before the first call that needs them. Where Dm, the panel or the
 * customer list is absent, the request is skipped.
 */
#include "unCallerDisplayUi.h"

#include "unCallerPanel.h"
#include "unCtiCallmini.h"
#include "unCtiViewManinfo.h"
#include "unCustomerListLink.h"
#include "unDm.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCallerDisplay, "vudovor.telephony.display")

namespace
{

void closeForm(QObject *form)
{
    // The cast gives null for a null pointer as well as for an object that is not a widget, so
    // callers may pass form pointers unchecked.
    if (auto *w = qobject_cast<QWidget *>(form)) {
        w->close();
    }
}

} // namespace

TCallerDisplay::TCallerDisplay(QWidget *mainWindow, TSettingsContext ctx)
    : m_main(mainWindow)
    , m_ctx(std::move(ctx))
{
}

QString TCallerDisplay::photoFolder() const
{
    // A folder set by hand wins over the one from the database paths.
    if (!m_photoFolder.isEmpty()) {
        return m_photoFolder;
    }
    return Dm ? Dm->DbPathInfo.photo_path : QString();
}

void TCallerDisplay::ClearCallerPanel()
{
    if (m_panel) {
        m_panel->clear();
    }
}

void TCallerDisplay::ClosePreviousPopups()
{
    if (!Dm) {
        return;
    }
    closeForm(Dm->ManinfoForm);
    closeForm(Dm->NoManinfoForm);
    closeForm(Dm->BroadcastForm);
}

void TCallerDisplay::ShowCallerPanel(const QString &direction, const TCallRecord &record)
{
    if (m_panel) {
        // A clock set from outside replaces the system time.
        const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
        m_panel->ShowCall(CallerPanelView(direction, record, now));
    }
}

void TCallerDisplay::ShowCallMini(const TCallRecord &record)
{
    auto *mini = new TfrmCtiCallmini(m_settings, m_workArea);
    mini->fill(record);
    mini->show();
    // The window deletes itself when closed, and the guarded pointer then turns null.
    m_lastMini = mini;
}

void TCallerDisplay::ShowKnownCallerPopup(
    const TCallRecord &record, const TCallerInfo &caller, const QStringList &further)
{
    auto *form = new TfrmCtiViewManinfo(m_settings, m_titles, m_main);
    form->fill(record, caller, further, CallerPhotoFile(photoFolder(), caller.PICTURE, m_ctx));
    form->show();
}

void TCallerDisplay::ShowUnknownCallerPopup(const TCallRecord &record, const TCallerInfo &caller)
{
    auto *form = new TfrmCtiViewNoManinfo(m_settings, m_main);
    form->fill(record, caller);
    form->show();
}

void TCallerDisplay::ShowCustomerByOid(const QString &oid)
{
    if (ICustomerListLink *list = CustomerListLink()) {
        list->ShowCustomerByOid(oid);
    }
}

void TCallerDisplay::RaiseEditor()
{
    if (!Dm) {
        return;
    }
    if (auto *editor = qobject_cast<QWidget *>(Dm->EditForm)) {
        // The editor may sit inside another window, so the top-level one is restored from
        // minimised, then raised.
        QWidget *window = editor->window();
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

void TCallerDisplay::PlayRingSound(const QString &file)
{
    if (m_play) {
        m_play(file);
    } else {
        qCInfo(lcCallerDisplay) << "no sound player for" << file;
    }
}

TfrmCtiHangup_ring *TCallerDisplay::ShowRingForm(TfrmCtiHangup_ring::TSendCommand send)
{
    // One prompt at a time: the caller must expect null here.
    if (Dm && Dm->RingForm) {
        return nullptr;
    }
    auto *form = new TfrmCtiHangup_ring(m_settings, std::move(send), m_play, m_main);
    form->show();
    return form;
}

void TCallerDisplay::CloseRingForm()
{
    if (Dm) {
        closeForm(Dm->RingForm);
    }
}

TfrmCtiNew *TCallerDisplay::ShowNewNumberPrompt(const QString &number)
{
    auto *form = new TfrmCtiNew;
    form->setNumber(number);
    form->show();
    return form;
}
