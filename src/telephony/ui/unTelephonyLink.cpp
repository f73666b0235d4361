/*
 * Ties the configured phone device to the caller panel, telephone panel, dial pad and call
 * history. StartTelephony loads the settings and may arm a timer; ConnectTick, or start()
 * directly, then opens either the serial box or a registered adapter, chosen by the device kind.
 * Results come back through the status methods, which tolerate missing panels. m_ctx holds the
 * settings and database connection, m_state the history and current dial record, and most steps
 * read one of them afresh. StopTelephony undoes a start and must run before the settings are
 * loaded again.
 */
#include "unTelephonyLink.h"

#include "unAddrmain.h"
#include "unCallerPanel.h"
#include "unCtiHangup.h"
#include "unCtiPhonebook.h"
#include "unCustomerListLink.h"
#include "unDm.h"
#include "unLgLines.h"
#include "unPhoneListEditor.h"
#include "unPhonePanel.h"
#include "unRingPlayer.h"
#include "unSubfunction.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcLink, "vudovor.telephony.link")

namespace
{

const QColor kTextWhite(255, 255, 255);
const QColor kIconGreen(0, 128, 0);
const QColor kIconRed(255, 0, 0);
const QColor kIconSilver(192, 192, 192);
const QString kIconOn = QStringLiteral("tel_on_color_28x28.bmp");
const QString kIconOff = QStringLiteral("tel_off_black_28x28.bmp");

// The caller display of the link: the history box follows every call.
class TLinkDisplay : public TCallerDisplay
{
public:
    TLinkDisplay(QWidget *mainWindow, TSettingsContext ctx, std::function<void()> changed)
        : TCallerDisplay(mainWindow, std::move(ctx))
        , m_changed(std::move(changed))
    {
    }
    // The callback runs after the base display has handled the record, so the history box is
    // refilled last.
    void ShowCallerPanel(const QString &direction, const TCallRecord &record) override
    {
        TCallerDisplay::ShowCallerPanel(direction, record);
        m_changed();
    }

private:
    std::function<void()> m_changed;
};

// Any code outside 1 to 4 gives an empty text, which is how ReportHandsetState(0) blanks the
// label.
QString handsetText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("수화기 들림");
    case 2:
        return QStringLiteral("수화기 내림");
    case 3:
        return QStringLiteral("헤드셋 사용");
    case 4:
        return QStringLiteral("헤드셋 내림");
    default:
        return {};
    }
}

} // namespace

// The header declares the context, state, windows and display ahead of the engine, and the engine
// ahead of the dial path and dispatcher. Members are built in that order, so each constructor
// receives finished objects; reordering the declarations would break this. The context itself is
// filled only in the body.
TTelephonyLink::TTelephonyLink(TDm &dm, QWidget *mainWindow, QWidget *panelArea, std::function<bool()> inTray)
    : m_dm(dm)
    , m_mainWindow(mainWindow)
    , m_area(panelArea)
    , m_windows(std::move(inTray))
    , m_display(std::make_unique<TLinkDisplay>(mainWindow, dm.context(), [this] { refreshHistory(); }))
    , m_engine(m_ctx, m_state, m_windows, *m_display)
    , m_outgoing(m_engine, *m_display)
    , m_dispatch(m_ctx, m_state, m_outgoing, [this](int kind) { return adapter(kind); })
{
    m_ctx.db = dm.fdbAddr;
    m_ctx.user = dm.SessionUser.ownerScope();
    // Copied once: this formatter keeps the value from construction, while SettingsCommand reads
    // the user's setting again each time.
    const int autoform = dm.UserInfo.is_tel_autoform;
    m_ctx.formatPhone = [autoform](const QString &text) { return FormatPhone(text, autoform); };
    m_ctx.is_debug_mode = dm.UserInfo.is_debug_mode;
    // Looks into m_phoneList at call time, so titles reloaded after an edit apply at once.
    m_ctx.lineTitle = [this](const QString &number) { return PhoneListTitle(m_phoneList, number); };
    loadSettings();
    m_display->setFieldTitles(&dm.UserInfo.FieldTitles);
    m_display->setPlaySound([this](const QString &file) {
        // The player is looked up at ring time, so one given later to setRingPlayer takes over,
        // and a null one keeps the link silent.
        if (m_player) {
            PlayRingSound(*m_player, file, IsRecordingRunning());
        }
    });
    m_ownPlayer = std::make_unique<TQtRingPlayer>();
    m_player = m_ownPlayer.get();
    m_runDialog = [](QDialog &d) { return d.exec(); };

    m_connectTimer.setObjectName(QStringLiteral("timeCtiConnecting"));
    m_connectTimer.setInterval(3000);
    connect(&m_connectTimer, &QTimer::timeout, this, &TTelephonyLink::ConnectTick);

    // Without a panel area both panel pointers stay null for good, which is why the methods below
    // test them. bindPanel comes last because it hooks into both panels.
    if (m_area) {
        m_callerPanel = InstallCallerPanel(m_area);
        m_display->setPanel(m_callerPanel);
        m_phonePanel = new TfrmPhonePanel(m_area);
        m_area->layout()->addWidget(m_phonePanel);
        bindPanel();
    }
    // A box that is unplugged (or whose port goes away) while the link is up.
    for (QSerialPort *port : { &m_dm.comPort, &m_dm.comPort_out }) {
        connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            // These connections outlive any single box, so errors that arrive while no box is open
            // are ignored, as are errors other than a lost resource.
            if (error == QSerialPort::ResourceError && m_box) {
                DeviceLost();
            }
        });
    }
    m_state.History.assign(LoadCallHistoryFile(historyFile()));
    reloadPhoneList();
    refreshHistory();
    // Registered last, once the history, titles and panels are ready for a dial request.
    SetDialService(this);
}

TTelephonyLink::~TTelephonyLink()
{
    // Unregisters only itself; another dial service set in the meantime stays in place.
    if (DialService() == this) {
        SetDialService(nullptr);
    }
    // Writes to the panels and disconnects the registered adapters, so those objects, which the
    // link does not own through its pointers, must still exist here.
    StopTelephony();
}

QString TTelephonyLink::historyFile() const
{
    return m_dm.context().programPath(QStringLiteral("System/history_temp.txt"));
}

void TTelephonyLink::loadSettings()
{
    const QPoint at = m_mainWindow ? m_mainWindow->pos() : QPoint();
    LoadCtiInfo(m_ctx.cti, m_dm.context(), at);
    m_display->setSettings(LoadCtiPopupSettings(m_ctx.cti, m_dm.context()));
    // Without a database the device settings are still loaded, and m_lines keeps its former
    // content.
    if (!m_ctx.connected()) {
        return;
    }
    try {
        LoadLgLines(m_ctx.db, m_dm.SessionUser.ownerScope().userId, m_lines);
    } catch (const db::Error &e) {
        // A failed query leaves no lines rather than a partial or older set, and telephony still
        // starts.
        m_lines = TUserItems {};
        qCWarning(lcLink) << "LG U+ lines:" << e.what();
    }
}

void TTelephonyLink::reloadPhoneList()
{
    // Cleared before the connection test, so a link without a database has no titles instead of
    // old ones.
    m_phoneList.clear();
    if (m_ctx.connected()) {
        LoadPhoneList(m_ctx.db, m_phoneList);
    }
}

void TTelephonyLink::saveHistory()
{
    // A failed write is only logged, because this runs inside StopTelephony and must not hold up a
    // stop or a restart.
    if (!SaveCallHistoryFile(historyFile(), m_state.History.lines())) {
        qCWarning(lcLink).noquote() << "call history not saved:" << historyFile();
    }
}

void TTelephonyLink::refreshHistory()
{
    if (m_phonePanel) {
        m_phonePanel->setHistory(m_state.History.lines());
    }
}

void TTelephonyLink::setAdapter(int kind, IDeviceAdapter *a)
{
    if (a) {
        m_adapters.insert(kind, a);
    } else {
        m_adapters.remove(kind);
    }
}

IDeviceAdapter *TTelephonyLink::adapter(int kind) const
{
    // For kinds 3 and 7 an open serial box wins over an adapter registered under the same number.
    // Once the box is gone, the lookup falls back to the registered one.
    if ((kind == 3 || kind == 7) && m_boxAdapter) {
        return m_boxAdapter.get();
    }
    return m_adapters.value(kind, nullptr);
}

// ---- lifecycle ------------------------------------------------------------------------

void TTelephonyLink::StartTelephony()
{
    // Stopping first releases the device under the old settings; loading them first could change
    // the kind and port while the old link is still open.
    StopTelephony();
    loadSettings();
    m_lastError.clear();
    if (m_ctx.cti.autorun == 1) {
        // ConnectTick may have left the interval at 10 seconds, since QTimer::start with a number
        // also changes the interval, so it is set back to 3 seconds.
        m_connectTimer.setInterval(3000);
        m_connectTimer.start();
    }
    const int kind = m_ctx.cti.device_offset;
    // These kinds show the green icon before any attempt; a failed open later turns it red.
    if (kind == 7 || kind == 11 || kind == 12) {
        ShowDeviceIcon(kIconOn, kIconGreen);
    }
    ShowPhonePanelByDevice();
}

void TTelephonyLink::StopTelephony()
{
    m_attempt = 0;
    ShowCtiMessage({}, {}, kTextWhite);
    m_state.ServerModel = 0;
    m_connectTimer.stop();
    if (m_box) {
        m_box->Close();
    }
    // The adapter was built on the box, so it is destroyed before it.
    m_boxAdapter.reset();
    m_box.reset();
    // Every registered adapter is told to disconnect, not just the configured kind, so Disconnect
    // must cope with an adapter that was never connected.
    for (IDeviceAdapter *a : std::as_const(m_adapters)) {
        a->Disconnect();
    }
    m_ctx.cti.DeviceLinkUp = 0;
    if (m_phonePanel) {
        m_phonePanel->ShowDeviceIcon(kIconOff, kIconSilver);
    }
    saveHistory();
}

bool TTelephonyLink::start()
{
    StartTelephony();
    // Only serial kinds are tried at once. The others return false here even when the timer has
    // been armed and will connect them later. The result is read from m_box, so a kind that
    // ConnectSerialDevice hands to an adapter also gives false.
    if (DeviceKindInfo(m_ctx.cti.device_offset).connect == TConnectAction::SerialBox) {
        ConnectSerialDevice();
        return m_box != nullptr;
    }
    return false;
}

void TTelephonyLink::ConnectTick()
{
    // Checked again on each tick, because the settings can change through context() after the
    // timer was armed.
    if (m_ctx.cti.autorun != 1) {
        m_connectTimer.stop();
        return;
    }
    m_attempt = NextConnectAttempt(m_attempt);
    ShowCtiMessage(QStringLiteral("연결"), ConnectAttemptText(m_attempt), kTextWhite);
    const int kind = m_ctx.cti.device_offset;
    // Kind 4 goes on ticking every 10 seconds, so its Connect must accept repeated calls. For
    // other kinds the timer stops here, giving one attempt for each start.
    if (kind == 4) {
        m_connectTimer.start(10000);
    } else {
        m_connectTimer.stop();
    }
    switch (DeviceKindInfo(kind).connect) {
    case TConnectAction::SerialBox:
        ConnectSerialDevice();
        break;
    case TConnectAction::Nothing:
        break;
    case TConnectAction::UdpListener:
        // Listening has no attempt to report, so the connecting text written above is cleared
        // again.
        ShowCtiMessage({}, {}, kTextWhite);
        connectAdapter(kind);
        break;
    default:
        connectAdapter(kind);
        break;
    }
}

void TTelephonyLink::connectAdapter(int kind)
{
    IDeviceAdapter *a = adapter(kind);
    if (!a) {
        // A missing adapter is reported except for kind 0 and for UDP listeners, which stay quiet
        // and leave the icon as it was.
        if (kind != 0 && DeviceKindInfo(kind).connect != TConnectAction::UdpListener) {
            ShowCtiMessage(QStringLiteral("연결"), QString::fromUtf16(kNotConnectedText), kTextWhite);
            ShowDeviceIcon(kIconOff, kIconRed);
        }
        return;
    }
    if (a->Connect()) {
        ShowDeviceIcon(kIconOn, kIconGreen);
        m_ctx.cti.DeviceLinkUp = 1;
        return;
    }
    ShowDeviceIcon(kIconOff, kIconRed);
    if (kind == 4) {
        ShowCtiMessage(QStringLiteral("연결"), QStringLiteral("실패: 잠시 후 다시 시도합니다."), kTextWhite);
        // Restarting a running timer begins its count anew, so the 10 seconds run from the failure
        // and not from the tick that led to it.
        m_connectTimer.start(10000);
    }
}

void TTelephonyLink::ConnectSerialDevice()
{
    // start() gets here with the timer possibly armed by StartTelephony; left running, it would
    // open the same device a second time 3 seconds later.
    m_connectTimer.stop();
    const int kind = m_ctx.cti.device_offset;
    if (kind == 11 || kind == 12) {
        connectAdapter(kind); // the multi-CID control's adapter
        return;
    }
    // IBoxUi is a private base, so the conversion has to happen inside this class; make_unique
    // could not do it from *this.
    IBoxUi &ui = *this;
    m_box = std::make_unique<TSerialCidBox>(m_engine, m_dm.comPort, m_dm.comPort_out, ui, this);
    m_boxAdapter = std::make_unique<TSerialBoxAdapter>(*m_box, m_ctx.cti);
    if (!m_boxAdapter->Connect()) {
        m_lastError = QString::fromUtf16(kSerialOpenFailedText);
        qCWarning(lcLink).noquote() << "serial box" << m_ctx.cti.com_port << "cannot be opened";
        // Everything is torn down before the message is shown. The box is modal and events go on
        // running behind it, so they must find no half-open device.
        m_boxAdapter.reset();
        m_box.reset();
        ShowDeviceIcon(kIconOff, kIconRed);
        ShowPhoneStatus(QString::fromUtf16(kNotConnectedText), kTextWhite);
        message(m_lastError);
        return;
    }
    ShowPhoneStatus(m_ctx.cti.cti_device_in_model, kTextWhite);
    ShowDeviceIcon(kIconOn, kIconGreen);
}

void TTelephonyLink::DeviceLost()
{
    // Queued: the port is still inside its own error signal.
    QTimer::singleShot(0, this, [this] {
        // StopTelephony, or an earlier queued call when several errors came together, may already
        // have removed the box. No new attempt is scheduled after a loss; the device returns with
        // the next start.
        if (!m_box) {
            return;
        }
        m_box->Close();
        m_boxAdapter.reset();
        m_box.reset();
        m_ctx.cti.DeviceLinkUp = 0;
        ShowDeviceIcon(kIconOff, kIconRed);
        ShowPhoneStatus(QString::fromUtf16(kDeviceLostText), kTextWhite);
        qCWarning(lcLink).noquote() << "serial box lost:" << m_ctx.cti.com_port;
    });
}

bool TTelephonyLink::RecordButtonsShown() const
{
    // Asks the same shape rule that lays out the panel, so callers get the answer the panel itself
    // was built from.
    return PhonePanelShape(panelSettings()).sbRecord;
}

TPanelSettings TTelephonyLink::panelSettings() const
{
    TPanelSettings s;
    s.kind = m_ctx.cti.device_offset;
    s.autorun = m_ctx.cti.autorun;
    s.is_autoip = m_ctx.cti.is_autoip;
    s.cti_info_position = m_ctx.cti.cti_info_position;
    s.cti_phone_view = m_ctx.cti.cti_phone_view;
    s.serverModel = m_state.ServerModel;
    return s;
}

void TTelephonyLink::ShowPhonePanelByDevice()
{
    const TPhonePanelShape shape = PhonePanelShape(panelSettings());
    if (m_phonePanel) {
        m_phonePanel->applyShape(shape);
    }
    if (m_callerPanel) {
        // One widget serves as caller panel and as top bar, so either flag shows it and the second
        // also picks the bar mode.
        m_callerPanel->setVisible(shape.pnCallerinfo || shape.pnCtiview_top);
        m_callerPanel->setBarMode(shape.pnCtiview_top);
    }
    if (m_area) {
        // The area is hidden only when none of its parts is wanted, so no empty strip remains in
        // the window.
        m_area->setVisible(shape.pnState || shape.pnPhone || shape.pnCallerinfo || shape.pnCtiview_top);
    }
}

void TTelephonyLink::SettingsCommand()
{
    // The device is released before the window opens, leaving the ports free while settings are
    // changed.
    StopTelephony();
    // A dialog set from outside replaces the built-in line title editor. With neither that nor a
    // database, the command amounts to a restart.
    if (m_settingsDialog) {
        m_settingsDialog();
    } else if (m_ctx.connected()) {
        TPhoneListStore store(m_ctx.db, m_ctx.user, [autoform = m_dm.UserInfo.is_tel_autoform](const QString &t) {
            return FormatPhoneParts(t, 4, {}, autoform);
        });
        TfrmPhoneListEditor editor(std::move(store), m_mainWindow);
        runDialog(editor);
    }
    // Reloaded before the restart, so the first call afterwards already gets the edited line
    // titles.
    reloadPhoneList();
    ShowPhonePanelByDevice();
    StartTelephony();
}

// ---- status ---------------------------------------------------------------------------

void TTelephonyLink::ShowPhoneStatus(const QString &text, const QColor &color)
{
    if (m_phonePanel) {
        m_phonePanel->ShowPhoneStatus(text, color);
    }
    // The cast gives null for any other kind of main window, and the text then goes to the panel
    // alone.
    if (auto *w = qobject_cast<TfrmAddrmain *>(m_mainWindow)) {
        w->setTelephonyState(text);
    }
}

void TTelephonyLink::ShowCtiMessage(const QString &tag, const QString &text, const QColor &color)
{
    if (m_phonePanel) {
        m_phonePanel->ShowCtiMessage(tag, text, color);
    }
    if (auto *w = qobject_cast<TfrmAddrmain *>(m_mainWindow)) {
        // The tag "연결" with the text "실패" becomes "연결: 실패"; an empty tag leaves the text alone, so
        // two empty strings clear the display.
        w->setTelephonyState(tag.isEmpty() ? text : tag + QStringLiteral(": ") + text);
    }
}

void TTelephonyLink::ShowDeviceIcon(const QString &picture, const QColor &color)
{
    if (m_phonePanel) {
        m_phonePanel->ShowDeviceIcon(m_dm.context().programPath(QStringLiteral("System/") + picture), color);
    }
}

void TTelephonyLink::ClearCallerPanel(bool keepTyped)
{
    // Read before the display is cleared, so the number can be put back whatever the clear does to
    // the box.
    const QString typed = typedNumber();
    m_display->ClearCallerPanel();
    if (m_phonePanel) {
        m_phonePanel->labState->clear();
    }
    setTypedNumber(keepTyped ? typed : QString());
}

QString TTelephonyLink::typedNumber() const
{
    return m_callerPanel ? m_callerPanel->cbTellist->currentText() : QString();
}

void TTelephonyLink::setTypedNumber(const QString &text)
{
    if (m_callerPanel) {
        m_callerPanel->cbTellist->setEditText(text);
    }
}

// ---- IBoxUi ---------------------------------------------------------------------------

void TTelephonyLink::ShowDialPadState(const QString &text)
{
    // With no pad open the cast gives null and only the panel label is updated.
    if (auto *pad = qobject_cast<TfrmCtiHangup *>(m_dm.HangupForm.data())) {
        pad->ShowDialPadState(text);
    }
    if (m_phonePanel) {
        m_phonePanel->labPhoene_number->setText(text);
    }
}

void TTelephonyLink::ShowRingForm()
{
    m_display->ShowRingForm([this](const TRingCancelCommand &c) {
        // The ring form calls back later, when the box may already be closed, so it is tested at
        // that moment.
        if (m_box) {
            m_box->SendBoxCommand(c.outPort ? TSerialCidBox::Port::Out : TSerialCidBox::Port::In, c.line, {},
                c.letter);
        }
    });
}

void TTelephonyLink::CloseRingForm() { m_display->CloseRingForm(); }

void TTelephonyLink::ReportHandsetState(int code)
{
    // Taking the call on the headset, code 3, ends the ring; the other codes change only the
    // label.
    if (code == 3 && m_player) {
        StopRingSound(*m_player);
    }
    if (m_phonePanel) {
        m_phonePanel->labPhoene_number->setText(handsetText(code));
    }
}

void TTelephonyLink::ShowPhoneStatus(const QString &text) { ShowPhoneStatus(text, kTextWhite); }

void TTelephonyLink::ShowStateLabel(const QString &text)
{
    if (m_phonePanel) {
        m_phonePanel->labState->setText(text);
    }
}

void TTelephonyLink::ShowMessage(const QString &text, const QString &title) { message(text); }

bool TTelephonyLink::Ask(const QString &text, const QString &title) { return ask(text); }

void TTelephonyLink::message(const QString &text)
{
    // A handler set through setMessageBoxes replaces the real box, so nothing blocks on the
    // screen.
    if (m_showMessage) {
        m_showMessage(text);
        return;
    }
    QMessageBox::information(m_mainWindow, QStringLiteral("확인"), text);
}

bool TTelephonyLink::ask(const QString &text)
{
    if (m_askMessage) {
        return m_askMessage(text);
    }
    // Closing the box without pressing OK counts as no.
    return QMessageBox::question(m_mainWindow, QStringLiteral("확인"), text, QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok;
}

int TTelephonyLink::runDialog(QDialog &dialog) { return m_runDialog(dialog); }

// ---- dialling -------------------------------------------------------------------------

bool TTelephonyLink::CanDial() const
{
    return m_dispatch.CanDial();
}

void TTelephonyLink::DialCustomer(const QString &number, const QString &customerOid)
{
    const int kind = m_ctx.cti.device_offset;
    // Kind 4 is refused before the pad opens unless its adapter exists and is up. Other kinds get
    // the pad whatever the state of their link.
    if (kind == 4) {
        IDeviceAdapter *a = adapter(4);
        if (!a || !a->IsUp()) {
            message(QStringLiteral("휴대폰과의 연결이 완료되지 않았습니다.\n환경 확인을 통해 다시 시도해 주세요\n"
                                   "환경확인: [환경-발신자표시 환경설정-> Android]에서 확인"));
            return;
        }
    }
    std::optional<TDialCustomer> customer;
    if (m_ctx.connected() && !customerOid.trimmed().isEmpty()) {
        try {
            customer = ReadDialCustomer(m_ctx.db, customerOid);
        } catch (const db::Error &e) {
            // A failed lookup costs only the customer details; the pad still opens with the given
            // number.
            qCWarning(lcLink) << "dial pad customer:" << e.what();
        }
    }
    ShowDialPad(DialPadNumbers(number.trimmed(), customer ? &*customer : nullptr), 0, customer);
}

void TTelephonyLink::ShowDialPad(const QStringList &numbers, int selected,
    const std::optional<TDialCustomer> &customer, const QString &name, const QString &office)
{
    if (m_dm.HangupForm) {
        return; // one pad at a time
    }
    // Each pad starts from an empty record, so nothing of the previous call can leak into this
    // one.
    m_state.DialCall = TCallRecord {};
    InitCallRecord(m_state.DialCall, QString::fromUtf16(kDirOutgoing), m_ctx.user, m_ctx.now(), m_ctx.localOid());
    if (customer) {
        FillCallRecordFromCustomer(m_state.DialCall, *customer);
    }
    TDialPadEnv env;
    env.kind = m_ctx.cti.device_offset;
    env.dispatcher = &m_dispatch;
    env.adapter = adapter(env.kind);
    env.lines = m_lines;
    env.message = [this](const QString &text) { message(text); };
    // The pad lives on the stack, so the dialog runner must not return before the pad is finished
    // with.
    TfrmCtiHangup pad(env, m_mainWindow);
    pad.setNumbers(numbers, selected);
    if (customer) {
        pad.setCustomer(customer->OID, customer->NAME, customer->OFFICE);
    } else {
        // The name and office arguments count only when no customer was read; otherwise the
        // customer's own values are shown.
        pad.setCustomer({}, name, office);
    }
    pad.setRecord(m_state.DialCall);
    runDialog(pad);
}

// ---- the panels -----------------------------------------------------------------------

void TTelephonyLink::bindPanel()
{
    TfrmPhonePanel *p = m_phonePanel;
    connect(p->sbCticonfig, &QPushButton::clicked, this, &TTelephonyLink::SettingsCommand);
    connect(p->sbPhonecall, &QPushButton::clicked, this, [this] { ShowDialPad({ QString() }, 0, std::nullopt); });
    connect(p->sbGo, &QPushButton::clicked, this, &TTelephonyLink::sbGoClick);
    connect(p->nnCti_seek, &QAction::triggered, this, &TTelephonyLink::sbGoClick);
    connect(p->nnCti_hangup, &QAction::triggered, this, &TTelephonyLink::nnCti_hangupClick);
    connect(p->nnCti_delete, &QAction::triggered, this, [this] {
        // Uses the row number of the box as the history index, so the box must list the entries in
        // the history's own order.
        m_state.History.removeAt(m_phonePanel->cbTel->currentIndex());
        refreshHistory();
        // After the refill the first entry is selected, unless the deletion emptied the list.
        if (!m_state.History.lines().isEmpty()) {
            m_phonePanel->cbTel->setCurrentIndex(0);
        }
    });
    connect(p->nnCti_delete_all, &QAction::triggered, this, [this] {
        m_state.History.clear();
        refreshHistory();
    });
    for (int i = 0; i < 12; ++i) {
        QPushButton *b = p->sbNum[i];
        // Each button is captured by value, and its tag is read at the click rather than when the
        // link is built.
        connect(b, &QPushButton::clicked, this, [this, b] { keypadClick(b->property("tag").toInt()); });
    }
    // Builds a fresh soft phone for each click, so a device changed in the settings is used at
    // once. The handlers capture this lambda by copy because it is local to bindPanel.
    auto phone = [this] { return TSoftPhone(m_ctx.cti.device_offset, adapter(m_ctx.cti.device_offset)); };
    connect(p->sbHangon, &QPushButton::clicked, this, [this, phone] {
        const TPhoneAction a = phone().Hangon(typedNumber());
        if (a == TPhoneAction::Dial) {
            // When the call is going out, the panel is blanked but the number just dialled stays,
            // and the old dial record is dropped.
            ClearCallerPanel(true);
            m_state.DialCall = TCallRecord {};
        }
        softPhoneResult(a);
    });
    connect(p->sbHangoff, &QPushButton::clicked, this, [this, phone] { softPhoneResult(phone().Hangoff()); });
    connect(p->sbCallme, &QPushButton::clicked, this, [this, phone] { softPhoneResult(phone().Callme()); });
    connect(p->sbRedial, &QPushButton::clicked, this, [this, phone] { softPhoneResult(phone().Redial()); });
    connect(p->sbTelskip, &QPushButton::clicked, this, [this, phone] { softPhoneResult(phone().Forward()); });
    connect(p->sbMute, &QPushButton::clicked, this, [this] {
        // Mute and three-way calling go straight to the kind 13 adapter, whatever kind is
        // configured, and show an error unless it is up.
        if (IDeviceAdapter *a = adapter(13); a && a->IsUp()) {
            a->Mute();
        } else {
            ShowCtiMessage(QStringLiteral("오류"), QStringLiteral("idudpClient->Active == false"), kTextWhite);
        }
    });
    connect(p->sb3Way, &QPushButton::clicked, this, [this] {
        if (IDeviceAdapter *a = adapter(13); a && a->IsUp()) {
            a->ThreeWay();
        } else {
            ShowCtiMessage(QStringLiteral("오류"), QStringLiteral("idudpClient->Active == false"), kTextWhite);
        }
    });
    connect(p->sbHangup, &QPushButton::clicked, this, &TTelephonyLink::ShowPhonebook);
    connect(p->sbEarpiece, &QPushButton::clicked, this, [this] {
        ReportHandsetState(m_phonePanel->sbEarpiece->property("tag").toInt() == 3 ? 0 : 3);
    });
    connect(p->sbGo_tel, &QPushButton::clicked, this, &TTelephonyLink::sbGo_telClick);
    connect(p->sbTelclose, &QPushButton::clicked, this, &TTelephonyLink::sbTelcloseClick);
    // Presses on this label are caught in eventFilter, which tells hold from release by the
    // label's text.
    p->labHold->installEventFilter(this);
    if (m_callerPanel) {
        // Entering the typed-number box blanks the panel for a new number.
        m_callerPanel->cbTellist->lineEdit()->installEventFilter(this);
    }
}

void TTelephonyLink::ShowPhonebook()
{
    TPhonebookEnv env = PhonebookEnvFor(m_dm, [this](const QStringList &numbers, int selected, const QString &name) {
        // The book passes a name but no customer record, so the pad shows that name with an empty
        // office.
        ShowDialPad(numbers, selected, std::nullopt, name, {});
    });
    // The entry is set only when an opener exists at this moment. The active modal window,
    // normally the book, becomes the owner so the message window opens above it.
    if (m_openSms) {
        env.sms = [this](const QString &name, const QString &mobile) {
            m_openSms(name, mobile, QApplication::activeModalWidget());
        };
    }
    TfrmCtiPhonebook book(env, m_mainWindow);
    runDialog(book);
}

void TTelephonyLink::softPhoneResult(TPhoneAction action)
{
    // Only these two outcomes need something on the screen; the rest, dialling included, are
    // ignored here.
    switch (action) {
    case TPhoneAction::ClearTyped:
        setTypedNumber({});
        break;
    case TPhoneAction::NotConnected:
        ShowCtiMessage(QStringLiteral("연결"), QString::fromUtf16(kNotConnectedText), kTextWhite);
        break;
    default:
        break;
    }
}

void TTelephonyLink::keypadClick(int tag)
{
    // The key is added at the end of the text, wherever the cursor stands.
    setTypedNumber(typedNumber() + KeypadChar(tag));
}

void TTelephonyLink::sbGoClick()
{
    ICustomerListLink *list = CustomerListLink();
    // Searching needs the customer list open and no edit form over it. The check comes before the
    // panel test, so the user is told even when there is no panel.
    if (!list || !m_dm.ListForm || m_dm.EditForm) {
        message(QStringLiteral("고객리스트에서 만 사용이 가능합니다"));
        return;
    }
    if (!m_phonePanel) {
        return;
    }
    // An entry that holds no number gives an empty result, and the click does nothing.
    if (const auto number = ParseHistoryItem(m_phonePanel->cbTel->currentText())) {
        list->SeekByPhone(*number);
    }
}

void TTelephonyLink::nnCti_hangupClick()
{
    if (!m_phonePanel) {
        return;
    }
    if (const auto number = ParseHistoryItem(m_phonePanel->cbTel->currentText())) {
        // The list has a blank first entry and the history number second, so index 1 selects the
        // number while the blank stays available for typing.
        ShowDialPad({ QString(), *number }, 1, std::nullopt, QStringLiteral(".."), QStringLiteral(".."));
    }
}

void TTelephonyLink::sbGo_telClick()
{
    const QString digits = PhoneDigits(typedNumber());
    // Counts what PhoneDigits returns, not the typed text: a result of two characters is refused,
    // three are searched.
    if (digits.size() < 3) {
        message(QStringLiteral("전화 번호가 너무 잛습니다. 최소 3자 이상 검색이 가능합니다."));
        return;
    }
    ICustomerListLink *list = CustomerListLink();
    if (!list || !m_dm.ListForm) {
        message(QStringLiteral("고객리스트에서만 전화번호 검색이 가능합니다"));
        return;
    }
    list->SeekByPhone(digits);
}

void TTelephonyLink::sbTelcloseClick()
{
    if (!ask(QStringLiteral("휴대폰 화면을 닫으시겠습니까 ? \n다시 화면을 보이려면 [환경] - [발신자 표시 환경설정] 에서\n"
                            "[휴대폰 이미지 보이기] 를 선택하시면 됩니다."))) {
        return;
    }
    // Set before saving, so the file receives the new value. If the save fails the phone picture
    // is still hidden, but the next load of the settings reads the file again.
    m_ctx.cti.cti_phone_view = 0;
    if (!SaveCtiInfo(m_ctx.cti, m_dm.context())) {
        message(QStringLiteral("설정 파일(cti.ini)을 저장하지 못했습니다."));
    }
    if (m_phonePanel) {
        m_phonePanel->pnPhone->hide();
    }
}

bool TTelephonyLink::eventFilter(QObject *watched, QEvent *event)
{
    if (m_phonePanel && watched == m_phonePanel->labHold && event->type() == QEvent::MouseButtonPress) {
        const int kind = m_ctx.cti.device_offset;
        // The label text is the state: true is passed while it reads "HOLD" and false for anything
        // else, so rewording the label would break the toggle. Returning true keeps the press from
        // the label itself.
        TSoftPhone(kind, adapter(kind)).Hold(m_phonePanel->labHold->text() == QLatin1String("HOLD"));
        return true;
    }
    if (m_callerPanel && watched == m_callerPanel->cbTellist->lineEdit() && event->type() == QEvent::FocusIn) {
        // Not swallowed: the event goes on to the base filter, so the edit field still takes the
        // focus after the panel is blanked.
        ClearCallerPanel(false);
    }
    return QObject::eventFilter(watched, event);
}
