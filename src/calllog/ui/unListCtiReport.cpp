/*
 * Runs the count for the item chosen in the combo box and hands the result to TItemChartPanel. The
 * period or search conditions live in m_conditions, which the first show sets to today and
 * applySeek() replaces. Changing the item counts again under the same conditions. Printing takes
 * the counts and the image from the panel, so it runs no query.
 */
#include "unListCtiReport.h"

#include "unCtiLogDialogs.h"
#include "unCtiLogReport.h"
#include "unFieldTitle.h"
#include "unItemChartPanel.h"
#include "unPrintPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmListCtiReport::TfrmListCtiReport(TCallLogEnv env, QWidget *parent)
    : QWidget(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmListCtiReport"));
    setWindowTitle(QStringLiteral("통화 상담관리 통계분석"));
    inform = [this](const QString &t) { QMessageBox::information(this, QStringLiteral("확인"), t); };
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cbItem = new QComboBox;
    // The entry's position is the item index that RunItemStatistics() passes to the query, so the
    // list must stay in StatItems() order.
    for (const TStatItem &it : StatItems()) {
        cbItem->addItem(QString::fromUtf16(it.entry));
    }
    cbItem->addItem(QString());
    cbItem->setMinimumWidth(180);
    auto *sbSeek = new QPushButton(QStringLiteral("검색"));
    auto *bcmdPrint = new QPushButton(QStringLiteral("프린트"));
    labSeek_initial = new QLabel(QStringLiteral("검색조건: 등록일( ~ )"));
    top->addWidget(new QLabel(QStringLiteral("집계 항목")));
    top->addWidget(cbItem);
    top->addWidget(sbSeek);
    top->addWidget(labSeek_initial, 1);
    top->addWidget(bcmdPrint);
    root->addLayout(top);
    m_chart = new TItemChartPanel(this);
    root->addWidget(m_chart, 1);

    // Connected after the list is filled, as adding the first entry changes the current index and
    // would start a count before m_chart exists.
    connect(cbItem, &QComboBox::currentIndexChanged, this, [this] { RefreshItemChart(); });
    connect(sbSeek, &QPushButton::clicked, this, &TfrmListCtiReport::sbSeekClick);
    connect(bcmdPrint, &QPushButton::clicked, this, &TfrmListCtiReport::bcmdPrintClick);
}

// The first show sets up titles, period and count; later shows keep the user's item and
// conditions.
void TfrmListCtiReport::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown) {
        return;
    }
    m_shown = true;
    // Signals stay blocked so that setting the index cannot start a count while m_conditions is
    // still unset. The one count runs at the end of this method.
    cbItem->blockSignals(true);
    cbItem->setItemText(0, FieldTitle(m_env.userInfo.FieldTitles, u"CONCERN1", nullptr, {}, u"대분류"));
    cbItem->setItemText(1, FieldTitle(m_env.userInfo.FieldTitles, u"CONCERN2", nullptr, {}, u"소분류"));
    cbItem->setCurrentIndex(0);
    cbItem->blockSignals(false);
    const QDate today = m_env.settings.today();
    m_conditions = DayConditions(today);
    const QString d = today.toString(QStringLiteral("yyyy-MM-dd"));
    labSeek_initial->setText(QStringLiteral("검색조건: 등록일( %1 ~ %2 )").arg(d, d));
    RefreshItemChart();
}

void TfrmListCtiReport::RefreshItemChart()
{
    RunItemStatistics();
}

void TfrmListCtiReport::RunItemStatistics()
{
    m_chart->setCounting(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<TStatCount> counts;
    QString failure;
    try {
        // The leading :: picks the free function; without it the name would resolve to this
        // method, which takes no arguments.
        counts = ::RunItemStatistics(m_env.ctx.db, cbItem->currentIndex(), m_conditions, m_env.ctx.user);
    } catch (const db::Error &e) {
        failure = e.message();
    }
    QApplication::restoreOverrideCursor();
    m_chart->setCounting(false);
    // After a failure `counts` is still empty, so the old chart is cleared instead of staying
    // under the new item's title. The message comes last, when the wait cursor is gone.
    m_chart->showCounts(counts, cbItem->currentText());
    if (!failure.isEmpty()) {
        inform(QStringLiteral("자료 검색에 실패했습니다. 검색 조건을 확인해 주세요!\n") + failure);
    }
}

// The label is cleared because the day range it names no longer describes the conditions.
void TfrmListCtiReport::applySeek(const SqlCondition &conditions)
{
    labSeek_initial->clear();
    m_conditions = conditions;
    RefreshItemChart();
}

void TfrmListCtiReport::sbSeekClick()
{
    TfrmCtilogSeekdata dialog(m_env, this);
    // A cancelled dialog leaves the conditions and the chart as they were.
    if (dialog.exec() == QDialog::Accepted && dialog.confirmed()) {
        applySeek(dialog.SeekConditions());
    }
}

void TfrmListCtiReport::bcmdPrintClick()
{
    const QString title = cbItem->currentText();
    TPrintJob job;
    job.report = BuildCtiChartReport(title, m_env.userInfo.office, m_chart->printImage());
    job.sources.push_back(std::make_unique<TRowVectorSource>(StatCountRows(m_chart->counts())));
    PreviewPrintJob(this, job, QStringLiteral("통계 그래프 출력"));
}
