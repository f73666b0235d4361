/*
 * Draws one list of counts as a bar, line or pie chart and lists the same numbers in a table
 * beside it. showCounts() stores the list and its title, then fills both views. The chosen tab and
 * mark button are not stored apart: kind() and markMode() read them from the widgets whenever the
 * chart is drawn or printed.
 */
#include "unItemChartPanel.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

TItemChartPanel::TItemChartPanel(QWidget *parent)
    : QWidget(parent)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *marksBox = new QGroupBox(QStringLiteral("단위표시"), this);
    auto *mh = new QHBoxLayout(marksBox);
    rgValuemode = new QButtonGroup(this);
    // The ids run from 0 to 5 in caption order and markMode() casts them straight to TMarkMode, so
    // the captions must keep the order of that enum; "점유 비율 (%)" is id 2. The tabs below are tied
    // to TChartKind in the same way.
    int id = 0;
    for (const char16_t *t : { u"보이지 않음", u"데이터 값", u"점유 비율 (%)", u"항목 이름", u"항목이름 + 데이터 값",
             u"항목이름 + 점유비율(%)" }) {
        auto *r = new QRadioButton(QString::fromUtf16(t), marksBox);
        rgValuemode->addButton(r, id++);
        mh->addWidget(r);
    }
    mh->addStretch(1);
    rgValuemode->button(0)->setChecked(true);
    root->addWidget(marksBox);
    tcGraph = new QTabBar(this);
    tcGraph->setObjectName(QStringLiteral("tcGraph"));
    for (const char16_t *t : { u"막대그래프", u"라인그래프", u"파이그래프" }) {
        tcGraph->addTab(QString::fromUtf16(t));
    }
    tcGraph->setExpanding(false);
    root->addWidget(tcGraph);
    // Created without a parent because the QChartView takes ownership of it.
    dcGraph = new QChart;
    dcGraph->setAnimationOptions(QChart::NoAnimation);
    m_view = new QChartView(dcGraph, this);
    m_view->setObjectName(QStringLiteral("dcGraph"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_table = new QTableWidget(0, 2, this);
    m_table->setHorizontalHeaderLabels({ QStringLiteral("구분"), QStringLiteral("집계") });
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *split = new QSplitter(this);
    split->addWidget(m_view);
    split->addWidget(m_table);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    split->setSizes({ 900, 260 });
    root->addWidget(split, 1);

    // Connected last: the first addTab() already emits currentChanged, and redraw() would then run
    // before dcGraph exists.
    connect(tcGraph, &QTabBar::currentChanged, this, [this] { redraw(); });
    connect(rgValuemode, &QButtonGroup::idClicked, this, [this] { redraw(); });
}

void TItemChartPanel::showCounts(const QList<TStatCount> &counts, const QString &title)
{
    m_counts = counts;
    m_title = title;
    m_table->setRowCount(int(m_counts.size()));
    for (int i = 0; i < m_counts.size(); ++i) {
        // The table owns its items and deletes the one a cell held before, so refilling leaks
        // nothing.
        m_table->setItem(i, 0, new QTableWidgetItem(m_counts[i].title));
        auto *n = new QTableWidgetItem(QString::number(m_counts[i].count));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(i, 1, n);
    }
    redraw();
}

// Disables the chart view alone; the tabs, the marks and the table keep their state.
void TItemChartPanel::setCounting(bool counting)
{
    m_view->setEnabled(!counting);
}

// Draws a new image from the stored counts with the current tab and mark, the same inputs redraw()
// uses, rather than grabbing the widget.
QImage TItemChartPanel::printImage() const
{
    return ItemChartImage(m_counts, kind(), markMode(), m_title);
}

TChartKind TItemChartPanel::kind() const
{
    return TChartKind(std::clamp(tcGraph->currentIndex(), 0, 2));
}

TMarkMode TItemChartPanel::markMode() const
{
    // checkedId() is -1 when no button is checked; that becomes mode 0.
    return TMarkMode(std::max(0, rgValuemode->checkedId()));
}

void TItemChartPanel::redraw()
{
    FillItemChart(*dcGraph, m_counts, kind(), markMode(), m_title);
}
