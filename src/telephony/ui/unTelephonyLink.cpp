#include "unTelephonyLink.h"

#include "unCallerPanel.h"
#include "unDm.h"
#include "unSubfunction.h"

#include <QLoggingCategory>
#include <QMessageBox>

Q_LOGGING_CATEGORY(lcLink, "vudovor.telephony.link")

namespace {

// The serial caller-ID boxes: one box, or a box on each of two ports.
bool IsSerialBoxKind(int kind) { return kind == 3 || kind == 7; }

} // namespace

TTelephonyLink::TTelephonyLink(TDm &dm, QWidget *mainWindow, QWidget *panelArea, std::function<bool()> inTray)
    : m_dm(dm)
    , m_mainWindow(mainWindow)
    , m_windows(std::move(inTray))
    , m_display(mainWindow, dm.context())
    , m_engine(m_ctx, m_state, m_windows, m_display)
{
    m_ctx.db = dm.fdbAddr;
    m_ctx.user = dm.SessionUser.ownerScope();
    LoadCtiInfo(m_ctx.cti, dm.context());
    const int autoform = dm.UserInfo.is_tel_autoform;
    m_ctx.formatPhone = [autoform](const QString &text) { return FormatPhone(text, autoform); };
    m_ctx.is_debug_mode = dm.UserInfo.is_debug_mode;

    m_display.setSettings(LoadCtiPopupSettings(m_ctx.cti, dm.context()));
    m_display.setFieldTitles(&dm.UserInfo.FieldTitles);
    if (panelArea) {
        m_display.setPanel(InstallCallerPanel(panelArea));
    }
}

TTelephonyLink::~TTelephonyLink() { stop(); }

bool TTelephonyLink::start()
{
    m_lastError.clear();
    const int kind = m_ctx.cti.device_offset;
    if (!IsSerialBoxKind(kind)) {
        // Only the serial boxes have an adapter in this build; other kinds
        // (and "none") leave the link down without a message.
        if (kind != 0) {
            qCInfo(lcLink) << "no adapter for device kind" << kind;
        }
        return false;
    }
    IBoxUi &ui = *this;
    m_box = std::make_unique<TSerialCidBox>(m_engine, m_dm.comPort, m_dm.comPort_out, ui, this);
    if (!m_box->OpenSerialDevice()) {
        m_lastError = QStringLiteral("발신자 표시 장치를 열 수 없습니다: %1").arg(m_ctx.cti.com_port);
        qCWarning(lcLink).noquote() << m_lastError;
        m_box.reset();
        return false;
    }
    // Opening a device also sends its opening command; the box's answer
    // brings the configuration. Nothing is sent twice.
    if (!m_ctx.cti.com_port_out.isEmpty() && IsSerialBoxKind(m_ctx.cti.device_offset_out)) {
        m_box->OpenOutLineDevice();
    }
    return true;
}

void TTelephonyLink::stop()
{
    if (m_box) {
        m_box->Close();
        m_box.reset();
    }
}

void TTelephonyLink::ShowDialPadState(const QString &text) { qCDebug(lcLink).noquote() << "dial pad:" << text; }

void TTelephonyLink::ShowRingForm()
{
    m_display.ShowRingForm([this](const TRingCancelCommand &c) {
        if (m_box) {
            m_box->SendBoxCommand(c.outPort ? TSerialCidBox::Port::Out : TSerialCidBox::Port::In, c.line, {},
                                  c.letter);
        }
    });
}

void TTelephonyLink::CloseRingForm() { m_display.CloseRingForm(); }

void TTelephonyLink::ReportHandsetState(int code) { qCDebug(lcLink) << "handset state" << code; }

void TTelephonyLink::ShowPhoneStatus(const QString &text) { qCDebug(lcLink).noquote() << "phone:" << text; }

void TTelephonyLink::ShowStateLabel(const QString &text) { qCDebug(lcLink).noquote() << "state:" << text; }

void TTelephonyLink::ShowMessage(const QString &text, const QString &title)
{
    QMessageBox::information(m_mainWindow, title, text);
}

bool TTelephonyLink::Ask(const QString &text, const QString &title)
{
    return QMessageBox::question(m_mainWindow, title, text) == QMessageBox::Yes;
}
