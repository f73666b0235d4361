#include "unListCtiReport.h"

#include "unCtiLogDialogs.h"
#include "unCtiLogReport.h"
#include "unFieldTitle.h"
#include "unPrintPreview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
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
    auto *marksBox = new QGroupBox(QStringLiteral("단위표시"));
    auto *mh = new QHBoxLayout(marksBox);
    rgValuemode = new QButtonGroup(this);
    int id = 0;
    for (const char16_t *t : { u"보이지 않음", u"데이터 값", u"점유 비율 (%)", u"항목 이름", u"항목이름 + 데이터 값", u"항목이름 + 점유비율(%)" }) {
        auto *r = new QRadioButton(QString::fromUtf16(t));
        rgValuemode->addButton(r, id++);
        mh->addWidget(r);
    }
    rgValuemode->button(0)->setChecked(true);
    root->addWidget(marksBox);
    tcGraph = new QTabBar;
    for (const char16_t *t : { u"막대그래프", u"라인그래프", u"파이그래프" }) {
        tcGraph->addTab(QString::fromUtf16(t));
    }
    tcGraph->setExpanding(false);
    root->addWidget(tcGraph);
    dcGraph = new QChart;
    dcGraph->setAnimationOptions(QChart::NoAnimation);
    m_view = new QChartView(dcGraph);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_table = new QTableWidget(0, 2);
    m_table->setHorizontalHeaderLabels({ QStringLiteral("구분"), QStringLiteral("집계") });
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *split = new QSplitter;
    split->addWidget(m_view);
    split->addWidget(m_table);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    split->setSizes({ 900, 260 });
    root->addWidget(split, 1);

    connect(cbItem, &QComboBox::currentIndexChanged, this, [this] { RefreshItemChart(); });
    connect(tcGraph, &QTabBar::currentChanged, this, [this] { redraw(); });
    connect(rgValuemode, &QButtonGroup::idClicked, this, [this] { redraw(); });
    connect(sbSeek, &QPushButton::clicked, this, &TfrmListCtiReport::sbSeekClick);
    connect(bcmdPrint, &QPushButton::clicked, this, &TfrmListCtiReport::bcmdPrintClick);
}

void TfrmListCtiReport::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown) {
        return;
    }
    m_shown = true;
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

TChartKind TfrmListCtiReport::kind() const
{
    return TChartKind(std::clamp(tcGraph->currentIndex(), 0, 2));
}

TMarkMode TfrmListCtiReport::markMode() const
{
    return TMarkMode(std::max(0, rgValuemode->checkedId()));
}

void TfrmListCtiReport::RefreshItemChart()
{
    RunItemStatistics();
}

void TfrmListCtiReport::RunItemStatistics()
{
    m_view->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_counts = ::RunItemStatistics(m_env.ctx.db, cbItem->currentIndex(), m_conditions, m_env.ctx.user);
    } catch (const db::Error &e) {
        m_counts.clear();
        QApplication::restoreOverrideCursor();
        m_view->setEnabled(true);
        inform(QStringLiteral("자료 검색에 실패했습니다. 검색 조건을 확인해 주세요!\n") + e.message());
        redraw();
        return;
    }
    QApplication::restoreOverrideCursor();
    m_view->setEnabled(true);
    m_table->setRowCount(int(m_counts.size()));
    for (int i = 0; i < m_counts.size(); ++i) {
        m_table->setItem(i, 0, new QTableWidgetItem(m_counts[i].title));
        auto *n = new QTableWidgetItem(QString::number(m_counts[i].count));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(i, 1, n);
    }
    redraw();
}

void TfrmListCtiReport::redraw()
{
    FillItemChart(*dcGraph, m_counts, kind(), markMode(), cbItem->currentText());
}

void TfrmListCtiReport::applySeek(const SqlCondition &conditions)
{
    labSeek_initial->clear();
    m_conditions = conditions;
    RefreshItemChart();
}

void TfrmListCtiReport::sbSeekClick()
{
    TfrmCtilogSeekdata dialog(m_env, this);
    if (dialog.exec() == QDialog::Accepted && dialog.confirmed()) {
        applySeek(dialog.SeekConditions());
    }
}

void TfrmListCtiReport::bcmdPrintClick()
{
    const QString title = cbItem->currentText();
    TPrintJob job;
    job.report = BuildCtiChartReport(title, m_env.userInfo.office, ItemChartImage(m_counts, kind(), markMode(), title));
    job.sources.push_back(std::make_unique<TRowVectorSource>(StatCountRows(m_counts)));
    PreviewPrintJob(this, job, QStringLiteral("통계 그래프 출력"));
}
