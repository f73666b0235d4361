/*
 * Builds the dialog that moves customers between members of staff and runs the chosen change. One
 * page moves the rows of a named member, the other the customers of an open list, and the visible
 * page decides which job the button starts. The handler checks the names, copies what the job
 * needs into locals and hands RunBulkWrite a lambda that writes through the database handle it is
 * given, not through the dialog's own. Once the run returns, an open list is queried again and the
 * outcome is reported.
 */
#include "unDamdang_change.h"

#include "unBulkJobRunner.h"
#include "unListdata.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmDamdang_change::TfrmDamdang_change(TDamdangEnv env, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmDamdang_change"));
    setWindowTitle(QStringLiteral("관리 담당자 바꾸기"));
    inform = [this](const QString &t) { QMessageBox::information(this, QStringLiteral("확인"), t); };
    auto *root = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    tsDamdang2damdang = new QWidget(m_pages);
    tsDamdang2damdang->setObjectName(QStringLiteral("tsDamdang2damdang"));
    auto *f1 = new QFormLayout(tsDamdang2damdang);
    cbOld = new QComboBox(tsDamdang2damdang);
    cbOld->setObjectName(QStringLiteral("cbOld"));
    cbNew = new QComboBox(tsDamdang2damdang);
    cbNew->setObjectName(QStringLiteral("cbNew"));
    f1->addRow(QStringLiteral("현재 담당자"), cbOld);
    f1->addRow(QStringLiteral("새 담당자"), cbNew);
    m_pages->addTab(tsDamdang2damdang, QStringLiteral("담당자 ▶ 새담당자"));
    tsList2damdang = new QWidget(m_pages);
    tsList2damdang->setObjectName(QStringLiteral("tsList2damdang"));
    auto *f2 = new QFormLayout(tsList2damdang);
    cbNewlist = new QComboBox(tsList2damdang);
    cbNewlist->setObjectName(QStringLiteral("cbNewlist"));
    f2->addRow(new QLabel(QStringLiteral("현재 검색된 모든자료"), tsList2damdang));
    f2->addRow(QStringLiteral("새 담당자"), cbNewlist);
    // The list page only while the customer list is open.
    if (m_env.list) {
        m_pages->addTab(tsList2damdang, QStringLiteral("리스트 ▶ 새담당자"));
    } else {
        // The page is already a child of the tab widget, so without a tab it would be drawn loose
        // over the dialog. It is hidden instead of left out because cbNewlist must exist for the
        // fill loop below.
        tsList2damdang->hide();
    }
    root->addWidget(m_pages);
    auto *buttons = new QHBoxLayout;
    auto *sbChange = new QPushButton(QStringLiteral("바꾸기"), this);
    sbChange->setObjectName(QStringLiteral("sbChange"));
    auto *sbClose = new QPushButton(QStringLiteral("닫기"), this);
    sbClose->setObjectName(QStringLiteral("sbClose"));
    buttons->addStretch(1);
    buttons->addWidget(sbChange);
    buttons->addWidget(sbClose);
    root->addLayout(buttons);
    connect(sbChange, &QPushButton::clicked, this, &TfrmDamdang_change::sbChangeClick);
    connect(sbClose, &QPushButton::clicked, this, &QDialog::reject);

    // The names the user's access mode lets him see, after an empty entry.
    QStringList names;
    try {
        FillManagerList(m_env.ctx, names, QString());
    } catch (const db::Error &e) {
        // A failed read still lets the dialog open with the one empty entry. Both pages refuse an
        // empty name, so nothing can be changed in that state.
        names = { QString() };
        qWarning("staff list: %s", qUtf8Printable(e.message()));
    }
    for (QComboBox *box : { cbOld, cbNew, cbNewlist }) {
        box->addItems(names);
        box->setMinimumWidth(180);
    }
    resize(380, 180);
}

// Keys matter when the listing was cut: with 500 rows loaded out of 2,000 matches, the condition
// would reach all 2,000, while the keys hold the change to the 500 listed.
TListTarget TfrmDamdang_change::ListTarget(TfrmListdata &list)
{
    TCustomerList &l = list.list();
    TListTarget t;
    t.byKeys = l.isListingLimited();
    if (t.byKeys) {
        t.keys = l.listedKeys();
    } else {
        t.condition = l.query().condition();
    }
    return t;
}

void TfrmDamdang_change::sbChangeClick()
{
    // Compared by widget, not by tab index, so without a list the answer is false and the first
    // page's path runs.
    const bool listPage = m_pages->currentWidget() == tsList2damdang;
    TDbWriteResult r;
    if (!listPage) {
        const QString from = cbOld->currentText();
        const QString to = cbNew->currentText();
        if (from.isEmpty() || to.isEmpty()) {
            inform(QString::fromUtf16(kMsgReassignNames));
            return;
        }
        // The local copy keeps the dialog itself out of the [=] capture; the job works on copied
        // values.
        const TOwnerScope user = m_env.ctx.user;
        r = RunBulkWrite(this, QStringLiteral("담당자를 바꾸는 중입니다..."), m_env.ctx.db.params(),
            [=](db::Database &own, TJobControl &control) { return ReassignStaff(own, user, from, to, &control); });
    } else {
        const QString to = cbNewlist->currentText();
        // The pointer empties itself when the list window is destroyed, so it is tested again here
        // although the page was offered when the dialog opened.
        if (!m_env.list || to.isEmpty()) {
            inform(QString::fromUtf16(kMsgReassignNoList));
            return;
        }
        // Resolved before the job starts, so the job receives plain keys or a condition and does
        // not touch the list widget.
        const TListTarget target = ListTarget(*m_env.list);
        const TOwnerScope user = m_env.ctx.user;
        r = RunBulkWrite(this, QStringLiteral("담당자를 바꾸는 중입니다..."), m_env.ctx.db.params(),
            [=](db::Database &own, TJobControl &control) { return ReassignListed(own, user, target, to, &control); });
    }
    // The list shows the rows as they are now, whatever happened.
    if (m_env.list) {
        m_env.list->RunQuery(std::nullopt, std::nullopt, 0, true);
    }
    inform(r.ok() ? QStringLiteral("%1\n(%2건)").arg(QString::fromUtf16(kMsgReassignDone)).arg(r.rows) : r.message);
}

void ShowDamdangChange(TDamdangEnv env, QWidget *owner)
{
    TfrmDamdang_change dialog(std::move(env), owner);
    dialog.exec();
}
