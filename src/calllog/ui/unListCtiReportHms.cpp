/*
 * Shows call statistics for a date range as a text grid, in one of three layouts fixed by the
 * THmsForm given at construction. The first show sets the filters to today and runs the count;
 * later runs come from the search button or a tab change. A run goes through filter(), then the
 * free RunHmsStatistics() into m_table, then showTable(), which copies m_table into the grid. The
 * Excel export also takes its rows from m_table rather than from the grid widget.
 */
#include "unListCtiReportHms.h"

#include "unCallLogWidgets.h"
#include "unDataToExcel.h"
#include "unDateFunctions.h"
#include "unGetdate.h"
#include "unItems.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QString caption(THmsForm form)
{
    switch (form) {
    case THmsForm::Agent:
        return QStringLiteral("소속/상담원별 통계 (시/일/월)");
    case THmsForm::State:
        return QStringLiteral("상담유형별 (시/일/월)");
    // Time leaves the switch and takes the return below it, which also gives the function a result
    // for a value outside the enum.
    case THmsForm::Time:
        break;
    }
    return QStringLiteral("그룹/상담원별 통회 시간 (시/일/월)");
}
} // namespace

TfrmListCtiReportHms::TfrmListCtiReportHms(THmsForm form, TCallLogEnv env, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
    , m_env(std::move(env))
{
    setObjectName(form == THmsForm::Agent ? QStringLiteral("frmListCtiReport_agent_hms")
            : form == THmsForm::State     ? QStringLiteral("frmListCtiReport_state_hms")
                                          : QStringLiteral("frmListCtiReport_time_hms"));
    setWindowTitle(caption(form));
    inform = [this](const QString &t) { QMessageBox::information(this, QStringLiteral("확인"), t); };
    auto *root = new QVBoxLayout(this);
    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("접수일자")));
    edDatestart = new QLineEdit;
    edDateend = new QLineEdit;
    // Builds the two date fields alike: edit, picker button, then the word for "from" or "until".
    for (auto [edit, tail] : { std::pair { edDatestart, u"부터" }, std::pair { edDateend, u"까지" } }) {
        edit->setMaxLength(10);
        edit->setFixedWidth(95);
        auto *b = new QToolButton;
        b->setText(QStringLiteral("…"));
        strip->addWidget(edit);
        strip->addWidget(b);
        strip->addWidget(new QLabel(QString::fromUtf16(tail)));
        // `e` copies the pointer into the lambda, because the loop's own variable is gone by the
        // time the button is clicked.
        connect(b, &QToolButton::clicked, this, [this, e = edit] {
            QString picked;
            if (PickDate(this, e->text(), picked) == 1 && !picked.isEmpty()) {
                e->setText(picked);
            }
        });
        // setText() does not emit editingFinished, so rewriting the text here cannot call this
        // handler again.
        connect(edit, &QLineEdit::editingFinished, this, [e = edit] { e->setText(NormalizeDateText(e->text())); });
    }
    strip->addSpacing(10);
    strip->addWidget(new QLabel(QStringLiteral("통화 구분")));
    cbReceive = new QCheckBox(QStringLiteral("수신"));
    cbSend = new QCheckBox(QStringLiteral("발신"));
    cbEtc = new QCheckBox(QStringLiteral("일반"));
    for (QCheckBox *c : { cbReceive, cbSend, cbEtc }) {
        c->setChecked(true);
        strip->addWidget(c);
    }
    auto *labSosock = new QLabel(QStringLiteral("소속팀"));
    clbSosock = new QComboBox;
    clbUser = new QComboBox;
    clbState = new QComboBox;
    for (QComboBox *b : { clbSosock, clbUser, clbState }) {
        b->setMinimumWidth(110);
    }
    strip->addWidget(labSosock);
    strip->addWidget(clbSosock);
    strip->addWidget(new QLabel(QStringLiteral("상담원")));
    strip->addWidget(clbUser);
    strip->addWidget(new QLabel(QStringLiteral("접수구분")));
    strip->addWidget(clbState);
    auto *sbSeek = new QPushButton(QStringLiteral("검색"));
    auto *sbToexcel = new QPushButton(QStringLiteral("엑셀저장"));
    strip->addStretch(1);
    strip->addWidget(sbSeek);
    strip->addWidget(sbToexcel);
    root->addLayout(strip);
    auto *second = new QHBoxLayout;
    tcReport = new QTabBar;
    // The Time form has a single tab, so its tab index says nothing about the split; split()
    // answers Hour for it. The other forms need the tabs in THmsSplit order, since split() casts
    // the index.
    if (form == THmsForm::Time) {
        tcReport->addTab(QStringLiteral("평균 통화시간"));
    } else {
        for (const char16_t *t : { u"시간별", u"일별", u"월별" }) {
            tcReport->addTab(QString::fromUtf16(t));
        }
    }
    second->addWidget(tcReport);
    rbSosock = new QRadioButton(QStringLiteral("소속팀별 집계"));
    rbDdname = new QRadioButton(QStringLiteral("상담원별 집계"));
    auto *group = new QButtonGroup(this);
    group->addButton(rbSosock);
    group->addButton(rbDdname);
    rbDdname->setChecked(true);
    second->addSpacing(20);
    second->addWidget(rbSosock);
    second->addWidget(rbDdname);
    // The State form is not counted by team or agent. Its buttons are hidden, and filter() ignores
    // the checked one.
    rbSosock->setVisible(form != THmsForm::State);
    rbDdname->setVisible(form != THmsForm::State);
    second->addStretch(1);
    labNote = new QLabel;
    labNote->setStyleSheet(QStringLiteral("color: #b00000"));
    second->addWidget(labNote);
    root->addLayout(second);
    sgReport = new QTableWidget;
    sgReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgReport->verticalHeader()->setVisible(false);
    sgReport->verticalHeader()->setDefaultSectionSize(20);
    sgReport->horizontalHeader()->setVisible(false);
    root->addWidget(sgReport, 1);

    // Lists; the team filter only for users who see every row.
    TDbContext &ctx = m_env.ctx;
    auto fill = [](QComboBox *box, const std::function<void(QStringList &)> &reader) { box->addItems(ReadItems(reader)); };
    fill(clbSosock, [&](QStringList &i) { FillDistinctValues(ctx, QStringLiteral("USERINFO"), QStringLiteral("SOSOCK"), i, false, QString()); });
    fill(clbUser, [&](QStringList &i) { FillManagerList(ctx, i, QString()); });
    fill(clbState, [&](QStringList &i) { LoadItems(ctx.db, i, 13, QString()); });
    labSosock->setVisible(ctx.user.accessMode == amAll);
    clbSosock->setVisible(ctx.user.accessMode == amAll);

    // Connected at the end because the first addTab() emits currentChanged, which would start a
    // count before the filters and the grid exist. The radio buttons, check boxes and lists have
    // no such connection: a change there takes effect at the next run.
    connect(sbSeek, &QPushButton::clicked, this, &TfrmListCtiReportHms::RunHmsStatistics);
    connect(tcReport, &QTabBar::currentChanged, this, &TfrmListCtiReportHms::RunHmsStatistics);
    connect(sbToexcel, &QPushButton::clicked, this, &TfrmListCtiReportHms::sbToexcelClick);
}

void TfrmListCtiReportHms::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // The filters must be set before the run, which reads its dates from the edits.
        ResetHmsFilters();
        RunHmsStatistics();
    }
}

void TfrmListCtiReportHms::ResetHmsFilters()
{
    const QString today = m_env.settings.today().toString(kDateFormat);
    edDatestart->setText(today);
    edDateend->setText(today);
    for (QComboBox *b : { clbUser, clbState, clbSosock }) {
        // Selects the first entry, or none (-1) when the list came back empty. The check boxes are
        // left as they are.
        b->setCurrentIndex(b->count() ? 0 : -1);
    }
}

THmsSplit TfrmListCtiReportHms::split() const
{
    // The clamp keeps the cast within 0 to 2 even when the tab bar reports -1 for no current tab.
    return m_form == THmsForm::Time ? THmsSplit::Hour : THmsSplit(std::clamp(tcReport->currentIndex(), 0, 2));
}

// Reads the widgets into `f`. On an invalid date it tells the user and returns false with `f`
// partly filled, so callers must stop there. On success it also writes the parsed dates back into
// the edits.
bool TfrmListCtiReportHms::filter(THmsFilter &f) const
{
    // Normalised here again because a date set by the picker does not pass through
    // editingFinished.
    f.start = QDate::fromString(NormalizeDateText(edDatestart->text()), kDateFormat);
    f.end = QDate::fromString(NormalizeDateText(edDateend->text()), kDateFormat);
    if (!f.start.isValid() || !f.end.isValid()) {
        // Names one date per message: when both are wrong, the start date is shown first.
        inform(QStringLiteral("'%1' 은(는) 올바른 날짜가 아닙니다.").arg(!f.start.isValid() ? edDatestart->text() : edDateend->text()));
        return false;
    }
    edDatestart->setText(f.start.toString(kDateFormat));
    edDateend->setText(f.end.toString(kDateFormat));
    f.receive = cbReceive->isChecked();
    f.send = cbSend->isChecked();
    f.etc = cbEtc->isChecked();
    // isVisible() is false while the window itself is hidden, so the access mode is checked as
    // well. For a user without amAll the team box is hidden and the team stays empty.
    f.team = clbSosock->isVisible() || m_env.ctx.user.accessMode == amAll ? clbSosock->currentText() : QString();
    f.agent = clbUser->currentText();
    f.state = clbState->currentText();
    f.byAgent = m_form != THmsForm::State && rbDdname->isChecked();
    return true;
}

void TfrmListCtiReportHms::RunHmsStatistics()
{
    THmsFilter f;
    if (!filter(f)) {
        return;
    }
    // Puts an empty table of the right layout in place first. If the query throws, the assignment
    // below does not happen and showTable() shows this one instead of the previous result.
    m_table = PrepareHmsTable(m_form, split(), f.byAgent);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_table = ::RunHmsStatistics(m_env.ctx.db, m_form, split(), f, m_env.ctx.user);
    } catch (const db::Error &e) {
        // The cursor is restored before the messages, which wait for the user.
        QApplication::restoreOverrideCursor();
        showTable();
        // Rebuilds the statement from the same form, split and filter, only to show its text with
        // the database error.
        const TSqlText q = HmsSql(m_form, split(), f.byAgent, BuildHmsConditions(f, m_form), m_env.ctx.user);
        inform(QStringLiteral("자료 검색에 실패했습니다. 검색 조건을 확인해 주세요!"));
        inform(q.sql + QStringLiteral("\n") + e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    showTable();
}

// Redraws the whole grid from m_table. The header is an ordinary first row, as the widget's own
// header is hidden, so table row r lands in grid row r + 1 and the grid has one row more than
// m_table.rows.
void TfrmListCtiReportHms::showTable()
{
    const int columns = int(m_table.header.size());
    const int rows = int(m_table.rows.size()) + 1;
    sgReport->clear();
    sgReport->setColumnCount(columns);
    sgReport->setRowCount(rows);
    const QColor yellow(255, 255, 0), paleBlue(223, 241, 251);
    const bool timeForm = m_form == THmsForm::Time;
    for (int c = 0; c < columns; ++c) {
        auto *h = new QTableWidgetItem(m_table.header[c]);
        h->setTextAlignment(Qt::AlignCenter);
        h->setBackground(palette().button());
        sgReport->setItem(0, c, h);
    }
    for (int r = 0; r < m_table.rows.size(); ++r) {
        // The last row of m_table.rows is treated as the totals row.
        const bool totals = r == m_table.rows.size() - 1;
        for (int c = 0; c < columns; ++c) {
            // value(c) gives an empty text when a row is shorter than the header.
            auto *item = new QTableWidgetItem(m_table.rows[r].value(c));
            bool centred = c == 0;
            if (timeForm) {
                // The Time form has two label columns, pale blue even in the totals row; yellow
                // starts at the third column of the totals.
                centred = c < 2;
                if (totals && c >= 2) {
                    item->setBackground(yellow);
                }
                if (c < 2) {
                    item->setBackground(paleBlue);
                }
            } else {
                // The last column is yellow in each row, and the totals row from its second cell
                // on. With 5 columns, the totals row has cell 0 pale blue and cells 1 to 4 yellow,
                // while another row has only cell 4 yellow.
                if (c == columns - 1 || (totals && c > 0)) {
                    item->setBackground(yellow);
                } else if (c == 0) {
                    item->setBackground(paleBlue);
                }
                // The State form centres its second column too, though that column keeps the value
                // width.
                centred = centred || (m_form == THmsForm::State && c == 1);
            }
            item->setTextAlignment(centred ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            sgReport->setItem(r + 1, c, item);
        }
    }
    const int labelWidth = m_form == THmsForm::Agent ? 140 : m_form == THmsForm::State ? 150 : 160;
    const int valueWidth = m_form == THmsForm::Agent ? 35 : m_form == THmsForm::State ? 40 : 100;
    for (int c = 0; c < columns; ++c) {
        // The first column is the wide label and the last one 55 pixels, for the sums. In the Time
        // form the last column is as wide as the other values, 100.
        sgReport->setColumnWidth(c, c == 0 ? labelWidth : (c == columns - 1 && !timeForm ? 55 : valueWidth));
    }
    labNote->setText(m_table.note());
}

void TfrmListCtiReportHms::sbToexcelClick()
{
    // The dates are needed for the subtitle, so an invalid one stops the export after filter() has
    // reported it.
    THmsFilter f;
    if (!filter(f)) {
        return;
    }
    TStringGrid grid;
    // The header goes in as the first row, giving the sheet the same row order as the grid.
    grid.rows << m_table.header;
    grid.rows << m_table.rows;
    ExportStringGridToExcel(this, grid, HmsExportTitle(m_form), HmsExportSubtitle(m_form, split(), f.start, f.end));
}
