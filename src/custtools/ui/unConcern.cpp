/*
 * Edits two linked name lists, where the second follows the current row of the first. The
 * constructor wraps the row hooks supplied by the panels with the checks that link the lists, and
 * showing the dialog loads both. A row or state change in the first list re-queries the second
 * through OpenConcern2(), with `m_opening` holding this back while the first list itself is being
 * loaded. Deletes ask first, and a failure that carries a text is reported through `inform`.
 */
#include "unConcern.h"

#include "unGridLook.h"
#include "unNameListPanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
const QString kFirst = QStringLiteral("CONCERN1");
const QString kSecond = QStringLiteral("CONCERN2");
} // namespace

TfrmConcern::TfrmConcern(TConcernEnv env, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmConcern"));
    setWindowTitle(QStringLiteral("관계"));
    resize(620, 480);
    auto *v = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    m_first = new TNameListPanel(kFirst, QStringLiteral("dgConcern1"), QStringLiteral("dbeConcern1"),
        QStringLiteral("1"), this);
    m_second = new TNameListPanel(kSecond, QStringLiteral("dgConcern2"), QStringLiteral("dbeConcern2"),
        QStringLiteral("2"), this);
    m_first->caption()->setText(QStringLiteral("관계 (1)"));
    m_second->caption()->setText(QStringLiteral("관계 (2) "));
    lists->addWidget(m_first);
    lists->addWidget(m_second);
    v->addLayout(lists, 1);
    AddCloseRow(this, v);

    for (TNameListPanel *p : { m_first, m_second }) {
        p->setLook(m_env.look);
        p->rows().setTable(p == m_first ? kFirst : kSecond);
        p->setRights(m_env.ctx.user);
        // Looks up `inform` at the time of the call, so it works although the member is set
        // further down, and a replacement takes effect too.
        p->inform = [this](const QString &text) { inform(text); };
    }
    m_first->setMaxLength(30);
    m_second->setMaxLength(40);

    db::RowSetHooks first = m_first->nameRowHooks(m_env.ctx.db, m_env.ctx.user);
    // The panel's own hook is kept and runs first; when it refuses, the name lookup is skipped.
    const auto takeKey = first.beforePost;
    first.beforePost = [this, takeKey](db::RowSet &rows) {
        if (!takeKey(rows)) {
            return false;
        }
        try {
            if (Concern1NameTaken(m_env.ctx.db, m_first->edit()->text())) {
                inform(QString::fromUtf16(kMsgNameTaken));
                // A taken name is dropped, not left pending.
                m_first->cancelAfterRefusal();
                return false;
            }
        } catch (const db::Error &e) {
            // A failed lookup also refuses the post, since the name could not be checked, but
            // unlike a taken name it is not dropped here.
            inform(e.userMessage());
            return false;
        }
        return true;
    };
    m_first->rows().setHooks(first);
    db::RowSetHooks second = m_second->nameRowHooks(m_env.ctx.db, m_env.ctx.user);
    const auto stamp = second.newRecord;
    // A new second-level row takes the name of the current first-level row, which is the value
    // that ties it to its parent.
    second.newRecord = [this, stamp](db::RowSet &rows) {
        stamp(rows);
        rows.setField(kFirst, m_first->rows().fieldText(kFirst));
    };
    // One list holds an unsaved change at a time: the first list's goes, and
    // the user starts the second list's again.
    const auto firstEditing = [this](db::RowSet &) {
        if (!m_first->rows().isEditing()) {
            return true;
        }
        m_first->cancel();
        return false;
    };
    second.beforeInsert = firstEditing;
    second.beforeEdit = firstEditing;
    m_second->rows().setHooks(second);

    // Both signals are needed: a state change, such as starting a new name, can happen without a
    // move to another row.
    connect(&m_first->rows(), &db::RowSet::currentRowChanged, this, [this] { OpenConcern2(); });
    connect(&m_first->rows(), &db::RowSet::stateChanged, this, [this] { OpenConcern2(); });

    m_first->deleteRequested = [this] { sbDlete1Click(); };
    m_second->deleteRequested = [this] { sbDelete2Click(); };
    // Removes all connections of the button first, so that a click runs only the guarded slot
    // below. Without a first-level name there would be no parent to store.
    m_second->appendButton()->disconnect();
    connect(m_second->appendButton(), &QToolButton::clicked, this, [this] {
        if (!m_first->rows().isEmpty()) {
            m_second->append();
        }
    });
    N11 = new QAction(QStringLiteral("관계(1) 없는 관계(2)의 모든 삭제하기"), this);
    N11->setObjectName(QStringLiteral("N11"));
    connect(N11, &QAction::triggered, this, &TfrmConcern::N11Click);
    m_second->grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_second->grid(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("pmMenu"));
        menu.addAction(N11);
        // The grid is a scroll area, so the position arrives in viewport coordinates and must be
        // mapped from there.
        menu.exec(m_second->grid()->viewport()->mapToGlobal(at));
    });

    inform = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    ask = [this](const QString &caption, const QString &text) {
        // "No" is the default button, so a stray Enter deletes nothing.
        return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
}

void TfrmConcern::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading happens on each show, so a dialog shown again starts from the stored rows.
    OpenConcern1();
    for (TNameListPanel *p : { m_first, m_second }) {
        const QString field = p == m_first ? kFirst : kSecond;
        if (m_env.fieldTitle) {
            p->caption()->setText(m_env.fieldTitle(field));
        }
        p->setColumnTitle(p->caption()->text().trimmed());
    }
}

void TfrmConcern::OpenConcern1()
{
    // Opening the first list can move its current row; the flag turns those signals into no-ops,
    // and the second list is then queried once, after the load.
    m_opening = true;
    m_first->open(m_env.ctx.db, QStringLiteral("SELECT * FROM CONCERN1 ORDER BY CONCERN1"));
    m_opening = false;
    OpenConcern2();
}

void TfrmConcern::OpenConcern2()
{
    if (m_opening) {
        return;
    }
    db::RowSet &first = m_first->rows();
    // An unsaved second-level change belongs to the rows about to be replaced, so it is given up
    // before the new query.
    m_second->cancel();
    // The flag is true only when the first list has no rows and no new name is being typed. The
    // text after whereClause() starts without a space, so the separator has to come from that
    // function.
    const SqlCondition c = Concern2Condition(first.isEmpty() && !first.isEditing(), first.fieldText(kFirst));
    m_second->open(m_env.ctx.db, QStringLiteral("SELECT * FROM CONCERN2") + c.whereClause()
            + QStringLiteral("ORDER BY CONCERN2 "), c.params);
}

void TfrmConcern::tell(const TDbWriteResult &result)
{
    if (!result.ok() && !result.message.isEmpty()) {
        inform(result.message);
    }
}

void TfrmConcern::sbDlete1Click()
{
    if (!ask(QStringLiteral("확인"), QStringLiteral("[관계1] 부분을 삭제할 경우 [관계1]의 [관계2]부분도 모두 삭제됩니다.\n"
                                                  "[관계1]을 삭제하시겠습니까 ? "))) {
        return;
    }
    db::RowSet &first = m_first->rows();
    if (first.isEmpty()) {
        return;
    }
    // The key identifies the first-level row; the name is passed as well because second-level rows
    // refer to their parent by name.
    tell(DeleteConcern1(m_env.ctx, first.key(first.currentRow()), first.fieldText(kFirst)));
    // Reloads after a failure too, so the lists show what is really stored.
    OpenConcern1();
}

void TfrmConcern::sbDelete2Click()
{
    db::RowSet &second = m_second->rows();
    if (second.isEmpty()) {
        return;
    }
    if (!ask(QStringLiteral("확인"), QStringLiteral("한번 삭제한 자료는 복구 되지 않습니다.\n현재 선택한 자료를 삭제하시겠습니까 ? "))) {
        return;
    }
    // This delete goes through the row set instead of a store function, so its failure text is
    // read from there.
    if (!second.remove() && !second.lastFailure().isEmpty()) {
        inform(second.lastFailure());
    }
}

void TfrmConcern::N11Click()
{
    if (!ask(QStringLiteral("확인"), QStringLiteral("관계(1)에는 내용이 없고 \n"
                                                  "관계(2)에는 내용이 있을 경우 관계(2)의 내용을 삭제합니다."))) {
        return;
    }
    tell(DeleteOrphanConcern2(m_env.ctx));
    // The first list is untouched by this delete, so only the second is queried again.
    OpenConcern2();
}

void ShowConcernEditor(QWidget *owner, TConcernEnv env)
{
    TfrmConcern dialog(std::move(env), owner);
    dialog.exec();
}
