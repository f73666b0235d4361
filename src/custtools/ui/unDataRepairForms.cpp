/*
 * Holds three maintenance dialogs and the start-up check for the unattended phone pass. Each
 * dialog collects its inputs, copies them with the user's scope into a lambda, and lets
 * RunBulkWrite or RunBulkJob run it with the connection parameters of the dialog's database. The
 * handlers get the finished result back as a return value and turn it into one message. The phone
 * dialog serves two modes from one class: with a start button and log, or starting by itself and
 * closing when the pass ends, after which its stored result decides whether the marker file is
 * removed.
 */
#include "unDataRepairForms.h"

#include "unBulkJobRunner.h"
#include "unGetdate.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

void informBox(QWidget *owner, const QString &text)
{
    QMessageBox::information(owner, QStringLiteral("확인"), text);
}

QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

// ---- rows of one day ---------------------------------------------------------------

TfrmError_clear::TfrmError_clear(TRepairEnv env, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmError_clear"));
    setWindowTitle(QStringLiteral("오류 레코드 삭제"));
    inform = [this](const QString &t) { informBox(this, t); };
    ask = [this](const QString &t) {
        return QMessageBox::question(this, QStringLiteral("확인"), t) == QMessageBox::Yes;
    };
    auto *root = new QVBoxLayout(this);
    auto *help = new QLabel(QStringLiteral(
        "정전 등 예기치 않은 사고로 자료를 읽을 수 없는 레코드가 생기고 다른 복구 방법이 실패했을 때, "
        "해당 날짜의 자료를 테이블에서 일괄 삭제합니다. 삭제한 자료는 되살릴 수 없습니다."), this);
    help->setWordWrap(true);
    root->addWidget(help);
    auto *form = new QFormLayout;
    cbTable = new QComboBox(this);
    cbTable->setObjectName(QStringLiteral("cbTable"));
    // The empty first entry means no table is chosen at the start; bcmdDeleteClick refuses it, so
    // a deletion needs a deliberate choice.
    cbTable->addItem(QString());
    cbTable->addItems(DayRowTables());
    form->addRow(QStringLiteral("테이블"), cbTable);
    auto *dayRow = new QHBoxLayout;
    edDay = new QLineEdit(this);
    edDay->setObjectName(QStringLiteral("edDay"));
    // Typing is blocked, so the day comes from the date picker. The ten characters fit the
    // yyyy-MM-dd form that bcmdDeleteClick parses.
    edDay->setReadOnly(true);
    edDay->setMaxLength(10);
    auto *sbMarryday = new QToolButton(this);
    sbMarryday->setObjectName(QStringLiteral("sbMarryday"));
    sbMarryday->setText(QStringLiteral("..."));
    dayRow->addWidget(edDay);
    dayRow->addWidget(sbMarryday);
    form->addRow(QStringLiteral("날짜"), dayRow);
    auto *by = new QGroupBox(this);
    auto *bh = new QHBoxLayout(by);
    rbWdate = new QRadioButton(QStringLiteral("등록일"), by);
    rbEdate = new QRadioButton(QStringLiteral("수정일"), by);
    rbOid = new QRadioButton(QStringLiteral("등록일 ( OID )"), by);
    // Sharing one parent makes the three buttons exclude each other, and checking one here ensures
    // that a column is chosen from the start.
    rbOid->setChecked(true);
    for (QRadioButton *b : { rbWdate, rbEdate, rbOid }) {
        bh->addWidget(b);
    }
    form->addRow(QStringLiteral("기준"), by);
    root->addLayout(form);
    auto *bcmdDelete = new QPushButton(QStringLiteral("삭제"), this);
    bcmdDelete->setObjectName(QStringLiteral("bcmdDelete"));
    auto *bcmdClose = new QPushButton(QStringLiteral("닫기"), this);
    root->addLayout(buttonRow(bcmdDelete, bcmdClose));
    resize(440, 240);
    connect(bcmdDelete, &QPushButton::clicked, this, &TfrmError_clear::bcmdDeleteClick);
    connect(bcmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbMarryday, &QToolButton::clicked, this, &TfrmError_clear::sbMarrydayClick);
}

void TfrmError_clear::sbMarrydayClick()
{
    QString day;
    // 1 is the accepted result of a dialog; with another result the day already in the field
    // stays.
    if (PickDate(this, edDay->text(), day) == 1) {
        edDay->setText(day);
    }
}

// Goes from the cheapest check to the deletion: inputs, the right to delete, a count on the
// dialog's own connection, the question with that count, then the job. Each refusal returns before
// anything is written.
void TfrmError_clear::bcmdDeleteClick()
{
    const QString table = cbTable->currentText();
    if (table.isEmpty()) {
        inform(QStringLiteral("삭제할 테이블이 선택되지 않았습니다. "));
        return;
    }
    const QDate day = QDate::fromString(edDay->text(), QStringLiteral("yyyy-MM-dd"));
    // An empty field and an impossible day such as 2024-02-30 both parse to an invalid date, so
    // one test covers them.
    if (!day.isValid()) {
        inform(QStringLiteral("삭제할 자료의 날짜가 선택되지 않았습니다. "));
        return;
    }
    // The OID choice is the fallback when neither of the other two is checked.
    const TDayColumn by = rbWdate->isChecked() ? TDayColumn::Wdate : rbEdate->isChecked() ? TDayColumn::Edate : TDayColumn::Oid;
    const TOwnerScope user = m_env.ctx.user;
    if (!user.deleteOk) {
        inform(QStringLiteral("삭제 권한이 없습니다."));
        return;
    }
    qint64 count = 0;
    try {
        count = CountDayRows(m_env.ctx.db, user, table, by, day);
    } catch (const db::Error &e) {
        // Without a count the question could not say how much will go, so a failed count ends the
        // action instead of asking blindly.
        inform(QStringLiteral("자료를 세지 못했습니다. 삭제하지 않았습니다.\n") + e.userMessage());
        return;
    }
    if (count == 0) {
        inform(QStringLiteral("[%1] 테이블에 %2 의 자료가 없습니다. 삭제할 자료가 없습니다.").arg(table, edDay->text()));
        return;
    }
    // The two-argument call fills %1 and %2 in one pass, and the count then takes the remaining
    // %3.
    if (!ask(QStringLiteral("[%1] 테이블에서 %2 의 자료 %3건을 삭제합니다.\n삭제한 자료는 되살릴 수 없습니다. 계속하시겠습니까?")
                .arg(table, edDay->text())
                .arg(count))) {
        return;
    }
    const TDbWriteResult r = RunBulkWrite(this, QStringLiteral("자료를 삭제하는 중입니다..."), m_env.ctx.db.params(),
        [=](db::Database &own, TJobControl &) { return DeleteDayRows(own, user, table, by, day); });
    // The number reported is the one the job returned, not the earlier count, as rows may have
    // changed while the question was open.
    inform(r.ok() ? QStringLiteral("작업이 완료되었습니다. (%1건 삭제)").arg(r.rows) : r.message);
}

// ---- telephone numbers -----------------------------------------------------------------

TfrmMakeTelReformat::TfrmMakeTelReformat(TRepairEnv env, bool unattended, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
    , m_unattended(unattended)
{
    setObjectName(unattended ? QStringLiteral("frmMakeTelReformat_auto") : QStringLiteral("frmMakeTelReformat"));
    setWindowTitle(unattended ? QStringLiteral("확인") : QStringLiteral("전화번호 포맷 변환"));
    inform = [this](const QString &t) { informBox(this, t); };
    auto *root = new QVBoxLayout(this);
    if (unattended) {
        setWindowFlag(Qt::WindowStaysOnTopHint);
        root->addWidget(new QLabel(QStringLiteral("자료 변환이 완료될때 까지 기다려주세요."), this));
    } else {
        auto *help = new QLabel(QStringLiteral(
            "고객, 가족, 통화 자료에 저장된 전화번호를 프로그램의 전화번호 형식으로 바꿉니다.\n"
            "자료가 많으면 시간이 걸릴 수 있습니다."), this);
        help->setWordWrap(true);
        root->addWidget(help);
    }
    labIng = new QLabel(QStringLiteral("진행상태:"), this);
    labIng->setObjectName(QStringLiteral("labIng"));
    root->addWidget(labIng);
    // In unattended mode mmLog and bcmdOk stay null, so code used by both modes must test them
    // first.
    if (!unattended) {
        mmLog = new QPlainTextEdit(this);
        mmLog->setObjectName(QStringLiteral("mmLog"));
        mmLog->setReadOnly(true);
        // The latest lines of a long run.
        mmLog->setMaximumBlockCount(20000);
        root->addWidget(mmLog, 1);
        bcmdOk = new QPushButton(QStringLiteral("전화번호 포맷 변환 시작"), this);
        bcmdOk->setObjectName(QStringLiteral("bcmdOk"));
        auto *bcmdCancel = new QPushButton(QStringLiteral("취소"), this);
        root->addLayout(buttonRow(bcmdOk, bcmdCancel));
        connect(bcmdOk, &QPushButton::clicked, this, [this] { bcmdOkClick(); });
        connect(bcmdCancel, &QPushButton::clicked, this, &QDialog::reject);
        resize(560, 420);
    }
}

// A dialog can get more than one show event; m_started lets just the first one schedule the pass.
// The timer is bound to the dialog, so it does not fire if the dialog is destroyed within the
// three seconds.
void TfrmMakeTelReformat::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_unattended && !m_started) {
        m_started = true;
        // A moment for the main window to paint before the run begins.
        QTimer::singleShot(3000, this, [this] {
            bcmdOkClick();
            // Closing comes after the pass has returned, so m_result is already set when exec
            // returns to RunTelReformatIfWaiting.
            accept();
        });
    }
}

// Serves both the start button and the timer. It runs the pass, keeps the result in m_result for
// lastResult, reports it and returns it. Progress lines travel separately, as queued calls that
// update the label and, where there is one, the log.
TReformatResult TfrmMakeTelReformat::bcmdOkClick()
{
    if (mmLog) {
        mmLog->clear();
    }
    if (bcmdOk) {
        // Disabled until the job has returned, so the button cannot start a second pass over the
        // running one.
        bcmdOk->setEnabled(false);
    }
    // Guarded pointers, because a queued line may be handled after the widgets are gone. The log
    // pointer is also null throughout an unattended pass.
    QPointer<QPlainTextEdit> log = mmLog;
    QPointer<QLabel> ing = labIng;
    const TOwnerScope user = m_env.ctx.user;
    const int autoform = m_env.telAutoform;
    m_result = RunBulkJob<TReformatResult>(
        this, QStringLiteral("전화번호 포맷을 변환하는 중입니다..."), m_env.ctx.db.params(),
        [=](db::Database &own, TJobControl &control) {
            return ReformatPhoneNumbers(own, user, autoform, &control, [log, ing](const QString &line) {
                // The queued call makes the widgets change in the label's own thread, whichever
                // thread reports the line. Each line is captured by value since it is used after
                // the callback has returned.
                QMetaObject::invokeMethod(
                    ing.data(),
                    [log, ing, line] {
                        if (ing) {
                            ing->setText(QStringLiteral("진행상태: ") + line);
                        }
                        if (log) {
                            log->appendPlainText(line);
                        }
                    },
                    Qt::QueuedConnection);
            });
        },
        [](const db::Error &e) {
            // A database error is folded into an ordinary result that carries its text, so the
            // reporting below needs no separate error path.
            TReformatResult r;
            r.denied = true;
            r.message = e.userMessage();
            return r;
        });
    if (bcmdOk) {
        bcmdOk->setEnabled(true);
    }
    const QString summary = m_result.summary();
    if (m_result.ok()) {
        // Success, cancelling and failure each show the summary, because a stopped pass may
        // already have converted rows.
        inform(QStringLiteral("자료 변환이 모두 완료 되었습니다.\n") + summary);
    } else if (m_result.cancelled) {
        inform(QStringLiteral("변환을 취소했습니다. 이미 변환된 자료는 그대로 남습니다.\n") + summary);
    } else {
        inform(QStringLiteral("자료 변환 중 오류가 있었습니다.\n") + summary);
    }
    return m_result;
}

// The marker's presence is the whole request: without it no form is built. The form lives on the
// stack, so its result can still be read after exec has closed it.
void RunTelReformatIfWaiting(TRepairEnv env, const QString &markerPath, QWidget *owner)
{
    if (!QFile::exists(markerPath)) {
        return;
    }
    TfrmMakeTelReformat form(std::move(env), true, owner);
    form.exec();
    // A pass that missed rows (a failing table, a user who sees only some
    // rows) leaves the marker for the next start.
    if (form.lastResult().complete) {
        QFile::remove(markerPath);
    }
}

// ---- demo customers -----------------------------------------------------------------------

TfrmDemo2append::TfrmDemo2append(TRepairEnv env, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmDemo2append"));
    setWindowTitle(QStringLiteral("데모용 자료 일괄 등록"));
    inform = [this](const QString &t) { informBox(this, t); };
    auto *root = new QVBoxLayout(this);
    auto *phone = new QHBoxLayout;
    auto *labFirst = new QLabel(QStringLiteral("010"), this);
    edMid = new QLineEdit(QStringLiteral("0000"), this);
    edMid->setObjectName(QStringLiteral("edMid"));
    edMid->setMaxLength(4);
    // Despite its name this field holds the number of customers to make, not the end of a phone
    // number. Four characters allow at most 9999; bcmdOkClick passes the text on unparsed as the
    // count.
    edTail = new QLineEdit(QStringLiteral("9000"), this);
    edTail->setObjectName(QStringLiteral("edTail"));
    edTail->setMaxLength(4);
    phone->addWidget(new QLabel(QStringLiteral("휴대폰"), this));
    phone->addWidget(labFirst);
    phone->addWidget(new QLabel(QStringLiteral(")"), this));
    phone->addWidget(edMid);
    phone->addWidget(new QLabel(QStringLiteral("-"), this));
    phone->addWidget(new QLabel(QStringLiteral("등록 건수"), this));
    phone->addWidget(edTail);
    phone->addWidget(new QLabel(QStringLiteral("(1 부터 )"), this));
    root->addLayout(phone);
    auto *bcmdOk = new QPushButton(QStringLiteral("만들기"), this);
    bcmdOk->setObjectName(QStringLiteral("bcmdOk"));
    // A dialog presses an auto-default button on Enter. With that left on, Enter in the first
    // field could start the insert instead of moving to the next field.
    bcmdOk->setAutoDefault(false);
    auto *bcmdCancel = new QPushButton(QStringLiteral("취소"), this);
    bcmdCancel->setAutoDefault(false);
    root->addLayout(buttonRow(bcmdOk, bcmdCancel));
    connect(bcmdOk, &QPushButton::clicked, this, &TfrmDemo2append::bcmdOkClick);
    connect(bcmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves on, as in the other entry forms.
    connect(edMid, &QLineEdit::returnPressed, edTail, [this] { edTail->setFocus(); });
    connect(edTail, &QLineEdit::returnPressed, bcmdOk, [bcmdOk] { bcmdOk->setFocus(); });
}

// Hands both texts over unchanged, so judging them is left to AppendDemoCustomers, whose refusal
// comes back as a result that is not ok.
void TfrmDemo2append::bcmdOkClick()
{
    const TOwnerScope user = m_env.ctx.user;
    const QString middle = edMid->text();
    const QString count = edTail->text();
    const TDemoResult r = RunBulkJob<TDemoResult>(
        this, QStringLiteral("데모용 자료를 등록하는 중입니다..."), m_env.ctx.db.params(),
        [=](db::Database &own, TJobControl &control) { return AppendDemoCustomers(own, user, middle, count, &control); },
        [](const db::Error &e) { return TDemoResult { 0, false, e.userMessage() }; });
    if (r.ok) {
        inform(QStringLiteral("작업이 완료 되었습니다. (%1건)").arg(r.inserted));
    } else {
        // The number is filled into the last piece alone, so a percent sign inside the error text
        // is not taken for a placeholder. Rows inserted before the failure are reported as well;
        // after a database error that reaches RunBulkJob the figure is 0.
        inform(QStringLiteral("작업중 오류발생.\n") + r.message + QStringLiteral("\n(%1건 등록됨)").arg(r.inserted));
    }
    // The dialog closes after a failure too, so another try means opening it again.
    accept();
}
