/*
 * Asks the user what a call log action should cover, and shows how far a long repair has got. The
 * delete-scope and search dialogs change no data: they keep the answer in members that the caller
 * reads once the dialog has closed. The progress window is driven from outside, through a range
 * and then steps. The start-time repair window does its own work in two stages that share one row
 * list, which must be read before it can be converted.
 */
#include "unCtiLogDialogs.h"

#include "unCallLogWidgets.h"
#include "unFieldTitle.h"
#include "unGetdate.h"
#include "unGridLook.h"
#include "unItems.h"
#include "unSubfunction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// ---- delete scope ------------------------------------------------------------------------

TfrmCtilogdelete_mode::TfrmCtilogdelete_mode(bool isAdmin, int clientserverMode, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("자료 삭제 대상 선택"));
    // Kept as a replaceable function, so the bulk question can be answered without a message box.
    confirmBulk = [this] {
        return QMessageBox::question(this, QStringLiteral("확인"),
                   QStringLiteral("일괄 삭제를 선택했습니다.\n삭제된 자료는 복구가 불가능 합니다.\n자료를 삭제 하시겠습니까 ? "),
                   QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok;
    };
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("삭제할 자료를 선택해 주세요 !")));
    m_choices = new QButtonGroup(this);
    const QStringList texts { QStringLiteral("현재 자료(막대가 올려진 자료) 만 삭제"), QStringLiteral("블럭 지정된 모든 자료 삭제"),
        QStringLiteral("현재 화면에 검색된 모든 자료") };
    for (int i = 0; i < texts.size(); ++i) {
        auto *r = new QRadioButton(texts[i]);
        // The button id is the dialog's answer, and the form casts it to TDeleteScope. The order
        // of the texts is therefore fixed: 0 current row, 1 marked rows, 2 all rows found.
        m_choices->addButton(r, i);
        v->addWidget(r);
        if (i == 1) {
            v->addWidget(new QLabel(QStringLiteral("* Ctrl 키 또는 Shift 키를 누른 상태에서 마우스로 선택\n        (옅은 노란색 으로 표시됨)")));
        }
    }
    auto *warn = new QLabel(QStringLiteral("* 현재 검색된 모든 자료가 삭제 됩니다. 주의 하세요!"));
    warn->setStyleSheet(QStringLiteral("color: red"));
    v->addWidget(warn);
    v->addWidget(new QLabel(QStringLiteral("삭제된 자료는 다시 복구되지 않습니다.")));
    // With one choice checked from the start in an exclusive group, checkedId() cannot return -1
    // when the delete button is pressed.
    m_choices->button(0)->setChecked(true);
    // Outside administration in mode 2, the choice for all found rows disappears together with the
    // red warning that belongs to it.
    if (!isAdmin && clientserverMode == 2) {
        m_choices->button(2)->hide();
        warn->hide();
    }
    auto *buttons = new QHBoxLayout;
    auto *del = new QPushButton(QStringLiteral("삭제"));
    auto *cancel = new QPushButton(QStringLiteral("취소"));
    buttons->addStretch(1);
    buttons->addWidget(del);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(del, &QPushButton::clicked, this, &TfrmCtilogdelete_mode::bcmdDeleteClick);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_result = -1;
        reject();
    });
}

// Gives null for an id that has no button.
QRadioButton *TfrmCtilogdelete_mode::choice(int i) const
{
    return qobject_cast<QRadioButton *>(m_choices->button(i));
}

// Choices 1 and 2 can hit many rows and need a second confirmation; choice 0 does not. Declining
// turns the answer into -1 and still closes the dialog, so the user has to start the delete again
// to choose differently. The form takes a negative scope as "delete nothing".
void TfrmCtilogdelete_mode::bcmdDeleteClick()
{
    m_result = m_choices->checkedId();
    if ((m_result == 1 || m_result == 2) && !confirmBulk()) {
        m_result = -1;
    }
    accept();
}

int TfrmCtilogdelete_mode::Choose(QWidget *parent, bool isAdmin, int clientserverMode)
{
    TfrmCtilogdelete_mode dialog(isAdmin, clientserverMode, parent);
    dialog.exec();
    return dialog.result();
}

// ---- progress --------------------------------------------------------------------------------

TfrmIng::TfrmIng(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("진행중 .... .... ... .. ."));
    // Modeless, because the caller shows it and goes on working while it is visible.
    setModal(false);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("잠시만 기다려 주세요.\n등록된 자료의 오류를  체크하고 있습니다.\n자료량에 따라 많은 시간이 걸릴 수 있습니다.")));
    cgIng = new QProgressBar;
    labIng = new QLabel;
    v->addWidget(cgIng);
    v->addWidget(labIng);
    // The counter label is still empty here, so the minimum of 360 by 140 leaves room for its
    // text; the fixed size keeps the window from jumping as the numbers grow.
    setFixedSize(sizeHint().expandedTo(QSize(360, 140)));
}

// The bar holds int, so larger totals are capped at INT_MAX. A total of 0 makes a 0 to 0 range,
// which QProgressBar shows as a busy indicator until step() raises the maximum.
void TfrmIng::setRange(qint64 total)
{
    cgIng->setRange(0, int(std::min<qint64>(total, INT_MAX)));
}

void TfrmIng::step(qint64 seen, qint64 fixed)
{
    // The maximum grows before the value is set, because QProgressBar ignores a value beyond its
    // range. With a total of 10 and 12 rows seen, the maximum becomes 12 and the bar stays full.
    if (cgIng->maximum() < seen) {
        cgIng->setMaximum(int(std::min<qint64>(seen, INT_MAX)));
    }
    cgIng->setValue(int(std::min<qint64>(seen, INT_MAX)));
    labIng->setText(QStringLiteral("total = %1, fix = %2").arg(seen).arg(fixed));
}

// ---- detailed call search ---------------------------------------------------------------------

TfrmCtilogSeekdata::TfrmCtilogSeekdata(const TCallLogEnv &env, QWidget *parent)
    : QDialog(parent)
    , m_env(env)
{
    setWindowTitle(QStringLiteral("자료찾기"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(LightenColor(env.look.selectBColor, env.userInfo.GRID_BORDER_LIGHT_RATIO)));
    setPalette(pal);

    auto edit = [](int length) {
        auto *e = new QLineEdit;
        e->setMaxLength(length);
        return e;
    };
    auto combo = [](int length, bool editable = true) {
        auto *b = new QComboBox;
        b->setEditable(editable);
        // Only an editable combo box has a line edit; lineEdit() is null for the fixed manager
        // list.
        if (editable) {
            b->lineEdit()->setMaxLength(length);
        }
        return b;
    };
    edName = edit(20);
    cbUserlist = combo(20, false);
    cblConcern1 = combo(10);
    cblConcern2 = combo(20);
    cblAsddname = combo(20);
    edTel = edit(20);
    edTel->setToolTip(QStringLiteral("수신/ 발신에서 상대방의 전화번호 에서 검색"));
    edTel1 = edit(20);
    edTel1->setToolTip(QStringLiteral("통화된 회선(번호)에서 검색"));
    edTel2 = edit(20);
    edTel2->setToolTip(QStringLiteral("수신/발신한 내선 번호"));
    cblAsdoc = combo(10);
    edMemo = edit(60);
    edMemo->setToolTip(QStringLiteral("메모란에 입력한 내용중 한 단어를 입력합니다."));
    cblGubun = combo(10);
    cblState = combo(10);
    cblAsstate = combo(10);
    edWdates = edit(10);
    edWdatee = edit(10);
    // Both ends of the period start as today, taken from the settings and not straight from the
    // system clock.
    const QString today = env.settings.today().toString(QStringLiteral("yyyy-MM-dd"));
    edWdates->setText(today);
    edWdatee->setText(today);

    auto *form = new QFormLayout;
    const QString c1 = FieldTitle(env.userInfo.FieldTitles, u"CONCERN1", nullptr, u" :", u"관계1");
    const QString c2 = FieldTitle(env.userInfo.FieldTitles, u"CONCERN2", nullptr, u" :", u"관계2");
    auto dates = new QHBoxLayout;
    for (auto [e, tag] : { std::pair { edWdates, 1 }, std::pair { edWdatee, 2 } }) {
        auto *b = new QToolButton;
        b->setText(QStringLiteral("…"));
        dates->addWidget(e);
        dates->addWidget(b);
        dates->addWidget(new QLabel(tag == 1 ? QStringLiteral("일 부터") : QStringLiteral("일 까지")));
        // The lambda copies the pointer e, so each button keeps filling its own date field after
        // the loop has ended.
        connect(b, &QToolButton::clicked, this, [this, e] {
            QString picked;
            // The field changes only when a date was really picked; closing the picker leaves the
            // typed text as it was.
            if (PickDate(this, e->text(), picked) == 1 && !picked.isEmpty()) {
                e->setText(picked);
            }
        });
    }
    auto *subal = new QHBoxLayout;
    rgSubal = AddSubalChoice(subal, this);
    form->addRow(QStringLiteral("등록일"), dates);
    form->addRow(QStringLiteral("이름/회사"), edName);
    form->addRow(QStringLiteral("관리담담자"), cbUserlist);
    form->addRow(c1, cblConcern1);
    form->addRow(c2, cblConcern2);
    form->addRow(QStringLiteral("상대 번호"), edTel);
    form->addRow(QStringLiteral("회선 번호"), edTel1);
    form->addRow(QStringLiteral("내선 번호"), edTel2);
    form->addRow(QStringLiteral("메모란"), edMemo);
    form->addRow(QStringLiteral("구  분"), cblGubun);
    form->addRow(QStringLiteral("접수구분"), cblState);
    form->addRow(QStringLiteral("주요내용"), cblAsdoc);
    form->addRow(QStringLiteral("A/S 처리상태"), cblAsstate);
    form->addRow(QStringLiteral("A/S 담당자"), cblAsddname);
    form->addRow(QStringLiteral("통화/상담 구"), subal);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    auto *buttons = new QWidget;
    buttons->setAutoFillBackground(true);
    QPalette bp = buttons->palette();
    bp.setColor(QPalette::Window, ToQColor(env.look.selectBColor));
    buttons->setPalette(bp);
    auto *h = new QHBoxLayout(buttons);
    auto *ok = new QPushButton(QStringLiteral("검색"));
    auto *cancel = new QPushButton(QStringLiteral("취소"));
    h->addStretch(1);
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmCtilogSeekdata::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_ok = false;
        reject();
    });
    // QDialog makes its push buttons auto-default, and Enter would then press one. Here Enter has
    // to move to the next field, as eventFilter() arranges.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);

    // Lists; a database that cannot be read leaves them empty.
    TDbContext ctx = env.ctx;
    auto fill = [](QComboBox *box, const std::function<void(QStringList &)> &reader) { box->addItems(ReadItems(reader)); };
    fill(cblConcern1, [&](QStringList &i) { FillDistinctValues(ctx, QStringLiteral("CONCERN1"), QStringLiteral("CONCERN1"), i, false, QString()); });
    fill(cblConcern2, [&](QStringList &i) { FillDistinctValues(ctx, QStringLiteral("CONCERN2"), QStringLiteral("CONCERN2"), i, false, QString()); });
    fill(cbUserlist, [&](QStringList &i) { FillManagerList(ctx, i, QString()); });
    fill(cblState, [&](QStringList &i) { LoadItems(ctx.db, i, 13, QString()); });
    fill(cblAsstate, [&](QStringList &i) { LoadItems(ctx.db, i, 17, QString()); });
    fill(cblAsdoc, [&](QStringList &i) { LoadItems(ctx.db, i, 18, QString()); });
    cblAsddname->addItems(AfterSalesStaff(ctx));
    // Filling a combo box may select its first entry, which would narrow the search unasked.
    // Clearing the edit text leaves these fields blank, and input() then reads an empty string
    // from them. The manager list is not editable and is not part of this loop.
    for (QComboBox *b : { cblGubun, cblConcern1, cblConcern2, cblState, cblAsstate, cblAsdoc, cblAsddname }) {
        b->setCurrentIndex(b->count() ? 0 : -1);
        b->setEditText(QString());
    }
    // Works only after the layouts are in place, since adding them to the dialog makes the edits
    // its children. The search is recursive and also finds the line edits inside the combo boxes.
    // A field created after this loop would miss the Enter handling.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        e->installEventFilter(this);
    }
    cblConcern2->installEventFilter(this);
}

// Makes Enter act like Tab and keeps the second relation list in step with the first.
bool TfrmCtilogSeekdata::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The three phone fields are formatted on Enter, before the focus leaves. Leaving them
            // with Tab or the mouse does not pass through here, so their text stays as typed.
            if (auto *e = qobject_cast<QLineEdit *>(watched); e && (e == edTel || e == edTel1 || e == edTel2)) {
                e->setText(FormatPhone(e->text(), m_env.userInfo.is_tel_autoform).trimmed());
            }
            focusNextChild();
            // Swallows the key, so neither the field nor the dialog acts on Enter a second time.
            return true;
        }
    }
    // The list depends on the first relation, so it is read again each time the field gains focus,
    // using the text the first relation has at that moment. This replaces the full list loaded by
    // the constructor.
    if (watched == cblConcern2 && event->type() == QEvent::FocusIn) {
        cblConcern2->clear();
        cblConcern2->addItems(SecondRelations(m_env.ctx, cblConcern1->currentText()));
        cblConcern2->setCurrentIndex(0);
    }
    return QDialog::eventFilter(watched, event);
}

// Collects the fields as plain text without checking or converting them; turning them into
// conditions is left to BuildSeekConditions.
TCtiSeekInput TfrmCtilogSeekdata::input() const
{
    TCtiSeekInput in;
    in.name = edName->text();
    in.userlist = cbUserlist->currentText();
    in.concern1 = cblConcern1->currentText();
    in.concern2 = cblConcern2->currentText();
    in.tel = edTel->text();
    in.tel1 = edTel1->text();
    in.tel2 = edTel2->text();
    in.dateStart = edWdates->text();
    in.dateEnd = edWdatee->text();
    in.asdoc = cblAsdoc->currentText();
    in.asddname = cblAsddname->currentText();
    in.asstate = cblAsstate->currentText();
    in.memo = edMemo->text();
    in.gubun = cblGubun->currentText();
    in.state = cblState->currentText();
    // The choice travels as the button's caption, so rewording a caption changes what the search
    // receives. No checked button gives an empty string.
    in.subal = rgSubal->checkedButton() ? rgSubal->checkedButton()->text() : QString();
    return in;
}

void TfrmCtilogSeekdata::btnOkClick()
{
    // The conditions and the flag are set before accept(), so both are ready when exec() returns
    // to the caller. Cancelling sets the flag to false and builds no conditions.
    m_conditions = BuildSeekConditions(input());
    m_ok = true;
    accept();
}

// ---- the repair window ----------------------------------------------------------------------------

TfrmUtil_reset_cstime::TfrmUtil_reset_cstime(db::Database db, QWidget *parent)
    : QDialog(parent)
    , m_db(std::move(db))
{
    setWindowTitle(QStringLiteral("CTI Cstime 재설정 (fromOID)"));
    // Replaceable like the form's own message function, so the window can run without message
    // boxes.
    inform = [this](const QString &text) { QMessageBox::information(this, QStringLiteral("확인"), text); };
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("대상 Cstime")));
    edOld_cstime = new QLineEdit;
    edOld_cstime->setPlaceholderText(QStringLiteral("2021-03-23 16:24:38"));
    top->addWidget(edOld_cstime, 1);
    auto *read = new QPushButton(QStringLiteral("자료 읽기"));
    auto *run = new QPushButton(QStringLiteral("변환 시작"));
    auto *close = new QPushButton(QStringLiteral("닫기"));
    top->addWidget(read);
    top->addWidget(run);
    top->addWidget(close);
    v->addLayout(top);
    rdgData = new QTableWidget(0, 4);
    rdgData->setHorizontalHeaderLabels({ QStringLiteral("OID"), QStringLiteral("CSTIME"), QStringLiteral("CETIME"), QStringLiteral("CTIMES") });
    rdgData->horizontalHeader()->setStretchLastSection(true);
    rdgData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(rdgData, 1);
    labState = new QLabel;
    pbIng = new QProgressBar;
    pbIng->setValue(0);
    v->addWidget(labState);
    v->addWidget(pbIng);
    resize(640, 420);
    connect(read, &QPushButton::clicked, this, &TfrmUtil_reset_cstime::BitBtn1Click);
    connect(run, &QPushButton::clicked, this, &TfrmUtil_reset_cstime::bcmdRunClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// First stage: reads the rows whose start time equals the typed value and lists them. The second
// stage works on m_rows, not on the table, which is only a view of it.
void TfrmUtil_reset_cstime::BitBtn1Click()
{
    pbIng->setValue(0);
    labState->clear();
    const QString target = edOld_cstime->text();
    // A value that is not in the expected form is turned away before the database is asked.
    if (!IsCstimeTarget(target)) {
        inform(QStringLiteral("변경할 기존 값이 잘못되었습니다. (예: 2021-03-23 16:24:38 ) "));
        return;
    }
    try {
        m_rows = ReadRowsByCstime(m_db, target);
    } catch (const db::Error &) {
        // After a failed read the list is emptied, so the conversion cannot run on rows from an
        // earlier one.
        m_rows.clear();
        inform(QStringLiteral("자료 오픈 에러"));
        return;
    }
    rdgData->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const TCstimeRow &r = m_rows[i];
        const QStringList cells { r.oid, r.cstime, r.cetime, QString::number(r.ctimes) };
        for (int c = 0; c < cells.size(); ++c) {
            rdgData->setItem(i, c, new QTableWidgetItem(cells[c]));
        }
    }
    labState->setText(QStringLiteral("0/%1").arg(m_rows.size()));
    // At least 1, because a maximum of 0 would turn the bar into a busy indicator when no rows
    // were found. Three rows give a maximum of 3 and the label "0/3".
    pbIng->setMaximum(std::max<int>(1, int(m_rows.size())));
}

// Second stage: converts the rows read before and does nothing when there are none. The callback
// moves the bar and the label after the pattern "2 / 3".
void TfrmUtil_reset_cstime::bcmdRunClick()
{
    if (m_rows.isEmpty()) {
        return;
    }
    const TRepairResult r = ResetCstimeFromOid(m_db, m_rows, [this](const TRepairProgress &p) {
        pbIng->setValue(int(p.seen));
        labState->setText(QStringLiteral("%1 / %2").arg(p.seen).arg(p.total));
        // The conversion runs on this thread, so the bar and the label are redrawn only when
        // events are processed here.
        QApplication::processEvents();
    });
    if (!r.ok) {
        inform(QStringLiteral("자료 처리 에러"));
    }
    inform(QStringLiteral("자료 처리 완료: 다시 시작해 주세요."));
    edOld_cstime->clear();
    // Emptying the list makes a second press do nothing until rows have been read again.
    m_rows.clear();
}

// Blocks until the window is closed. The window works on the environment's database and takes
// nothing else from it.
void ShowStartTimeRepair(QWidget *owner, const TCallLogEnv &env)
{
    TfrmUtil_reset_cstime window(env.ctx.db, owner);
    window.exec();
}
