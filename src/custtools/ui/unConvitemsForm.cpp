/*
 * Replaces one value of a chosen customer column with another, in all rows or only in those of the
 * current list. The inputs are checked and confirmed, then gathered by request() and handed to a
 * background job with its own connection. Job and form share a progress object: the job reports
 * into it, a timer reads it for the bar, and closing the form during a run sets its cancel flag.
 * Success and failure both end in finish(), which unlocks the form, refreshes the list if rows
 * changed and shows the message.
 */
#include "unConvitemsForm.h"

#include "unFormHelpers.h"
#include "unListdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// A change of many rows may run far longer than an ordinary call may wait.
constexpr int kBatchCallTimeoutMs = 30 * 60 * 1000;

const char16_t kQuestion[] = u"자료 변환을 하시겠습니까 ? \n변환된 자료는 되돌릴 수 없습니다\n\n"
                             u"▶ 자료 백업을 하지 않으셨다면 [프로그램명]->[자료 보관하기(백업)]를\n"
                             u"▶ 한 후 사용하시면 안전합니다.";

// An editable box for free text. NoInsert keeps a value typed with Enter from being added to the
// offered names.
QComboBox *valueBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(220);
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] { CaretToEnd(box); });
    return box;
}

} // namespace

TfrmConvitems::TfrmConvitems(TConvitemsEnv env, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmConvitems"));
    setWindowTitle(QStringLiteral("특정 항목 일괄 수정"));
    auto *v = new QVBoxLayout(this);
    auto *help = new QLabel(QStringLiteral("선택한 항목의 내용을 한번에 바꿉니다.\n"
                                           "예) 회사명이 바뀐 경우 모든 고객의 회사명을 새 이름으로 바꿉니다."),
        this);
    help->setObjectName(QStringLiteral("labHelp"));
    v->addWidget(help);

    auto *g = new QGridLayout;
    rdbluItems = new QComboBox(this);
    rdbluItems->setObjectName(QStringLiteral("rdbluItems"));
    rdbluItems->setMaxVisibleItems(20);
    // The filter catches Enter in this box; see eventFilter().
    rdbluItems->installEventFilter(this);
    clbOlddata = valueBox(this, "clbOlddata");
    clbNewdata = valueBox(this, "clbNewdata");
    cbAll = new QCheckBox(QStringLiteral("전체"), this);
    cbAll->setObjectName(QStringLiteral("cbAll"));
    g->addWidget(new QLabel(QStringLiteral("변환 항목"), this), 0, 0);
    g->addWidget(rdbluItems, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("의 내용이"), this), 0, 2);
    g->addWidget(clbOlddata, 1, 1);
    g->addWidget(cbAll, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("인 데이타 값을"), this), 1, 3);
    g->addWidget(clbNewdata, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("으로 바꿉니다"), this), 2, 2, 1, 2);
    v->addLayout(g);

    auto *scope = new QGroupBox(this);
    auto *sv = new QVBoxLayout(scope);
    rbAll = new QRadioButton(QStringLiteral("입력되어 있는 모든 자료에 적용됩니다."), scope);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbSelect = new QRadioButton(QStringLiteral("현재 화면에 출력된 자료에만 적용됩니다."), scope);
    rbSelect->setObjectName(QStringLiteral("rbSelect"));
    cbMask = new QCheckBox(QStringLiteral("☞ 표시된 자료만 적용합니다."), scope);
    cbMask->setObjectName(QStringLiteral("cbMask"));
    sv->addWidget(rbAll);
    sv->addWidget(rbSelect);
    sv->addWidget(cbMask);
    v->addWidget(scope);
    rbAll->setChecked(true);
    // Both stay hidden until showEvent() finds a customer list to restrict the change to.
    rbSelect->setVisible(false);
    cbMask->setVisible(false);

    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setVisible(false);
    v->addWidget(pbProgress);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bcmdSave = new QPushButton(QStringLiteral("변환"), this);
    bcmdSave->setObjectName(QStringLiteral("bcmdSave"));
    bcmdClose = new QPushButton(QStringLiteral("취소"), this);
    bcmdClose->setObjectName(QStringLiteral("bcmdClose"));
    // Enter in a box never starts a change of every customer.
    for (QPushButton *b : { bcmdSave, bcmdClose }) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);

    connect(rdbluItems, &QComboBox::currentIndexChanged, this, &TfrmConvitems::rdbluItemsChange);
    // Ticking "all" empties and hides the old value, so unticking brings back an empty box, not
    // the earlier text.
    connect(cbAll, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            clbOlddata->setEditText(QString());
        }
        clbOlddata->setVisible(!on);
    });
    connect(bcmdSave, &QPushButton::clicked, this, &TfrmConvitems::bcmdSaveClick);
    connect(bcmdClose, &QPushButton::clicked, this, &TfrmConvitems::reject);
    m_poll.setInterval(100);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        if (m_progress) {
            // One statement over every row: a busy bar until it is done.
            const qint64 total = m_progress->total;
            // A total of -1 gives maximum 0, the busy bar. A total of 0 gives maximum 1, because 0
            // would look busy as well; 50 done of 250 is shown as it is.
            pbProgress->setMaximum(total < 0 ? 0 : int(qMax<qint64>(1, total)));
            pbProgress->setValue(total < 0 ? 0 : int(m_progress->done));
        }
    });

    inform = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    ask = [this](const QString &caption, const QString &text) {
        return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
}

TfrmConvitems::~TfrmConvitems() = default;

void TfrmConvitems::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_env.list) {
        // With a list at hand each show selects the narrower scope again, whatever was chosen
        // before.
        rbSelect->setVisible(true);
        rbSelect->setChecked(true);
        cbMask->setVisible(m_env.clientserverMode == 0);
    }
    if (m_fieldsRead) {
        return;
    }
    // Set before the load, so a failed read is not repeated on the next show; the box then holds
    // just its placeholder.
    m_fieldsRead = true;
    try {
        m_fields = LoadChangeableFields(m_env.ctx.db);
    } catch (const db::Error &e) {
        inform(e.userMessage());
    }
    // Filling the box would otherwise fire rdbluItemsChange() and empty the value boxes.
    const QSignalBlocker block(rdbluItems);
    rdbluItems->clear();
    rdbluItems->addItem(QStringLiteral("선택"));
    for (const TChangeableField &f : m_fields) {
        // The column name travels as item data. The placeholder takes index 0, so field i sits at
        // index i + 1.
        rdbluItems->addItem(f.caption(), f.fname);
    }
    rdbluItems->setCurrentIndex(0);
}

bool TfrmConvitems::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rdbluItems && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter acts like Tab here, and returning true keeps the key from reaching the box or
            // the dialog.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmConvitems::rdbluItemsChange(int index)
{
    if (index <= 0 || index > m_fields.size()) {
        return;
    }
    // Index 3 in the box is m_fields[2], because of the placeholder.
    const TChangeableField &f = m_fields.at(index - 1);
    // These two columns have a table of the same name holding their values, so one string serves
    // as both table and column. An empty string means there are no names to offer.
    const QString table = f.fname == QLatin1String("CONCERN1") || f.fname == QLatin1String("CONCERN2") ? f.fname
                                                                                                        : QString();
    QStringList names;
    if (!table.isEmpty()) {
        try {
            FillDistinctValues(m_env.ctx, table, table, names, false, QString());
        } catch (const db::Error &e) {
            // After the message the code goes on, so the boxes are still emptied and get the new
            // field's length limit.
            inform(e.userMessage());
        }
    }
    for (QComboBox *box : { clbOlddata, clbNewdata }) {
        // Other fields keep the list of the last category chosen.
        if (!table.isEmpty()) {
            box->clear();
            box->addItems(names);
        }
        box->setEditText(QString());
        // Limits typing to the column's size, so a size of 40 allows 40 characters. A size of 0 or
        // less falls back to 32767, the default of QLineEdit.
        box->lineEdit()->setMaxLength(f.fsize > 0 ? f.fsize : 32767);
    }
}

TBatchChangeRequest TfrmConvitems::request()
{
    TBatchChangeRequest r;
    r.column = rdbluItems->currentIndex() > 0 ? rdbluItems->currentData().toString() : QString();
    r.allValues = cbAll->isChecked();
    r.oldValue = r.allValues ? QString() : clbOlddata->currentText();
    r.newValue = clbNewdata->currentText();
    // A tick counts only while the box is visible, so a hidden one cannot narrow the change
    // unnoticed.
    r.markedOnly = cbMask->isVisible() && cbMask->isChecked();
    // Without a listing the request covers all rows.
    if (m_env.list && rbSelect->isVisible() && rbSelect->isChecked()) {
        TCustomerList &list = m_env.list->list();
        TBatchChangeRequest::Listing listing;
        listing.condition = list.query().listedCondition();
        // With a row limit the condition alone can match more than the user sees. If it matches
        // 500 customers and 100 are listed, the keys confine the change to those 100.
        if (list.isListingLimited()) {
            listing.keys = list.listedKeys();
        }
        r.listing = listing;
    }
    return r;
}

void TfrmConvitems::bcmdSaveClick()
{
    if (m_jobs.isRunning()) {
        return;
    }
    // A first request with just the column and values, enough for the refusal check. The full one,
    // with scope and keys, is built only after the user has agreed.
    TBatchChangeRequest r;
    r.column = rdbluItems->currentIndex() > 0 ? rdbluItems->currentData().toString() : QString();
    r.allValues = cbAll->isChecked();
    r.oldValue = clbOlddata->currentText();
    r.newValue = clbNewdata->currentText();
    if (const auto refusal = BatchChangeRefusal(r)) {
        inform(*refusal);
        return;
    }
    if (!ask(QStringLiteral("경고"), QString::fromUtf16(kQuestion))) {
        return;
    }
    r = request();
    // A new object for each run, so an earlier cancel does not stop this one. The job holds its
    // own shared reference.
    m_progress = std::make_shared<TBatchChangeProgress>();
    m_outcome.reset();
    db::ConnectParams params = m_env.ctx.db.params();
    // Raises the call limit to at least 30 minutes (1,800,000 ms) and keeps a longer configured
    // one.
    params.callTimeoutMs = qMax(params.callTimeoutMs, kBatchCallTimeoutMs);
    setRunning(true);
    m_jobs.start(
        params,
        [r, user = m_env.ctx.user, progress = m_progress, this](db::Database &own) -> std::function<void()> {
            const TBatchChangeOutcome out = RunBatchChange(own, user, r, *progress);
            // finish() touches widgets, so the job does not call it but returns it as the step to
            // run afterwards.
            return [this, out] { finish(out); };
        },
        [this](const db::Error &e) {
            // An error that escapes the job is wrapped as an outcome, so both ways end in the same
            // finish().
            TBatchChangeOutcome out;
            out.result = TDbWriteResult::failure(e);
            finish(out);
        });
}

void TfrmConvitems::setRunning(bool on)
{
    pbProgress->setVisible(on);
    pbProgress->setValue(0);
    bcmdSave->setEnabled(!on);
    // The inputs are locked during a run. The close button is left out, because it serves as the
    // stop button meanwhile.
    for (QWidget *w : std::initializer_list<QWidget *> { rdbluItems, clbOlddata, clbNewdata, cbAll, rbAll, rbSelect, cbMask }) {
        w->setEnabled(!on);
    }
    bcmdClose->setText(on ? QStringLiteral("중지") : QStringLiteral("취소"));
    on ? m_poll.start() : m_poll.stop();
}

void TfrmConvitems::finish(const TBatchChangeOutcome &outcome)
{
    setRunning(false);
    m_outcome = outcome;
    // Re-runs the query with the same row limit, as the listed rows may show old values. When no
    // row changed the list is left alone.
    if (outcome.result.ok() && outcome.result.rows > 0 && m_env.list) {
        TCustomerList &list = m_env.list->list();
        list.RunQuery(std::nullopt, std::nullopt, list.query().rowLimit(), true);
    }
    inform(BatchChangeMessage(outcome));
}

// The close button, Esc and the window's close box all arrive here. During a run the dialog must
// stay open, since the job's callbacks use `this`; it asks for a cancel, and the user closes again
// once the outcome has been shown.
void TfrmConvitems::reject()
{
    if (m_jobs.isRunning()) {
        // The job rolls back at its next chunk and reports the cancel.
        if (m_progress) {
            m_progress->cancel();
        }
        return;
    }
    QDialog::reject();
}

void ShowConvitems(QWidget *owner, TConvitemsEnv env)
{
    TfrmConvitems dialog(std::move(env), owner);
    dialog.exec();
}
