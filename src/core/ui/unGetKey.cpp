/*
 * Shows a frameless modal login window and, once a login is accepted, records who logged in.
 * ShowLoginDialog runs the dialog; a try goes through Attempt, which hands the typed text and two
 * callbacks to m_attempts and turns the result into a message, cleared boxes or a close. The
 * caller and the dialog share one context by reference, so it must outlive the dialog. The
 * database button leaves the login without success and starts the administration tool instead.
 */
#include "unGetKey.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace
{

// Also cuts text set from code: a saved ID of 20 characters would come back from showEvent as its
// first 16.
constexpr int kBoxMaxLength = 16;

void forceLowerCase(QLineEdit *box)
{
    // textEdited fires for typing but not for setText, so the correction below does not call this
    // handler again. setText moves the cursor to the end; putting it back lets the user go on
    // typing in the middle of the text.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const QString lower = text.toLower();
        if (lower != text) {
            const int pos = box->cursorPosition();
            box->setText(lower);
            box->setCursorPosition(pos);
        }
    });
}

} // namespace

TfrmGetKey::TfrmGetKey(int attempts, TLoginDialogContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_context(context)
    , m_attempts(attempts)
{
    setObjectName(QStringLiteral("frmGetKey"));
    setWindowTitle(QStringLiteral("프로그램 비밀번호"));
    setFixedSize(354, 273);
    const QPixmap background(m_context.backgroundPicture);
    if (!background.isNull()) {
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(background.scaled(size())));
        setPalette(pal);
        setAutoFillBackground(true);
    }

    edId = new QLineEdit(this);
    edId->setObjectName(QStringLiteral("edId"));
    edId->setMaxLength(kBoxMaxLength);
    forceLowerCase(edId);
    edPwd = new QLineEdit(this);
    edPwd->setObjectName(QStringLiteral("edPwd"));
    edPwd->setMaxLength(kBoxMaxLength);
    edPwd->setEchoMode(QLineEdit::Password);
    cbSaveId = new QCheckBox(this);
    cbSaveId->setObjectName(QStringLiteral("cbSaveId"));
    cbSaveId->setToolTip(QStringLiteral("아이디 저장"));
    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnExit = new QPushButton(QStringLiteral("X"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setFixedWidth(28);
    btnDbChange = new QPushButton(this);
    btnDbChange->setObjectName(QStringLiteral("btnDbChange"));
    // A QDialog presses an auto-default button on Enter. With that off, Enter in a box does only
    // what the returnPressed connections below say.
    for (QPushButton *b : { btnOk, btnExit, btnDbChange }) {
        b->setAutoDefault(false);
    }

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(40, 24, 24, 24);
    grid->addWidget(btnExit, 0, 3, Qt::AlignRight | Qt::AlignTop);
    grid->setRowStretch(1, 1);
    grid->addWidget(new QLabel(QStringLiteral("아이디"), this), 2, 0);
    grid->addWidget(edId, 2, 1);
    grid->addWidget(cbSaveId, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("비밀번호"), this), 3, 0);
    grid->addWidget(edPwd, 3, 1);
    grid->addWidget(btnOk, 2, 3, 2, 1);
    grid->addWidget(btnDbChange, 4, 0, 1, 4, Qt::AlignLeft);

    connect(edId, &QLineEdit::returnPressed, edPwd, [this] { edPwd->setFocus(); });
    connect(edPwd, &QLineEdit::returnPressed, this, &TfrmGetKey::Attempt);
    connect(btnOk, &QPushButton::clicked, this, &TfrmGetKey::Attempt);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDbChange, &QPushButton::clicked, this, &TfrmGetKey::startAdminTool);

    // The fixed size is already set, so rect() is final: its centre is (176, 136), and on a
    // 1920x1040 area at the origin the window lands at (783, 383).
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TfrmGetKey::setDbButtonPicture()
{
    const QString picture
        = m_context.clientserverMode != 0 ? m_context.dbPictureCs : m_context.dbPictureLocal;
    const QPixmap pixmap(picture);
    if (pixmap.isNull()) {
        btnDbChange->setIcon({});
        btnDbChange->setText(QStringLiteral("DB 변경"));
    } else {
        btnDbChange->setIcon(QIcon(pixmap));
        btnDbChange->setIconSize(pixmap.size());
        btnDbChange->setText({});
    }
}

void TfrmGetKey::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setDbButtonPicture();
    if (m_context.portable) {
        btnDbChange->setVisible(true);
        if (m_context.clientserverMode != 0 && m_context.info) {
            m_context.info->show_save_pwd = 0;
            edPwd->clear();
        }
    } else {
        // Without an isConnected callback the program counts as not connected, so the button
        // shows.
        const bool connected = m_context.isConnected && m_context.isConnected();
        btnDbChange->setVisible(!connected);
    }
    m_attempts.reset();
    // 1 is the value ShowLoginDialog stores for a ticked box, so the tick returns together with
    // the ID.
    if (m_context.info && m_context.info->show_save_id == 1) {
        edId->setText(m_context.info->user_id);
        cbSaveId->setChecked(true);
    }
    edId->setFocus();
}

void TfrmGetKey::say(const QString &text)
{
    if (messageSink) {
        messageSink(text);
    } else {
        QMessageBox::information(this, windowTitle(), text);
    }
}

void TfrmGetKey::Attempt()
{
    // Passed as callbacks so that m_attempts decides whether and when to connect or check. A
    // missing login or user makes them answer false instead of being dereferenced.
    const auto connect = [this] { return m_context.login && m_context.login->ensureConnected(); };
    const auto check = [this](const QString &id, const QString &pwd) {
        return m_context.login && m_context.user && CheckLogin(*m_context.login, id, pwd, *m_context.user);
    };
    const TLoginAttempts::Result r = m_attempts.attempt(edId->text(), edPwd->text(), connect, check);
    if (r.outcome == TLoginAttempts::Outcome::Success) {
        accept();
        return;
    }
    if (!r.message.isEmpty()) {
        say(r.message);
    }
    if (r.clearBoxes) {
        edId->clear();
        edPwd->clear();
        edId->setFocus();
    }
    if (r.showDbButton) {
        setDbButtonPicture();
        btnDbChange->setVisible(true);
    }
    // Comes last, after the message has been shown; an outcome other than Failed leaves the dialog
    // open for another try.
    if (r.outcome == TLoginAttempts::Outcome::Failed) {
        reject();
    }
}

void TfrmGetKey::startAdminTool()
{
    const QString program = m_context.adminToolProgram;
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        say(QStringLiteral("해당 작업 파일을 찾을 수 없습니다. [%1]").arg(QFileInfo(program).fileName()));
        return;
    }
    if (m_context.startProgram) {
        m_context.startProgram(program);
    }
    // Closes as a cancelled login, so ShowLoginDialog returns false and saves nothing.
    reject();
    if (m_context.endProgram) {
        m_context.endProgram();
    }
}

bool ShowLoginDialog(int attempts, TLoginDialogContext &context, QWidget *parent)
{
    TfrmGetKey dialog(attempts, context, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The boxes can still be read after exec(), which hides the dialog but does not destroy it.
    // userId is set first because both calls below are given the user.
    if (context.info && context.user) {
        context.user->userId = dialog.idBox()->text().trimmed();
        context.info->show_save_id = dialog.saveIdBox()->isChecked() ? 1 : 0;
        ApplySessionToUserInfo(*context.info, *context.user);
        SaveUserInfo(*context.info, *context.user, context.settings);
    }
    return true;
}
