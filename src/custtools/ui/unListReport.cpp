/*
 * Shows customers counted by one chosen item as a chart and lets the result be printed or
 * exported. A changed item, a changed address window or a new search condition each ends in
 * RefreshChart, which copies the inputs and hands the query to a background job. Success and
 * failure both come back through showCounts, which restores the cursor and fills the chart panel.
 * Printing and exporting take the counts the panel holds, so they query nothing again. The
 * constructor only builds and wires the widgets; the first show fills the item list, loads the
 * stored address window and starts the opening count.
 */
#include "unListReport.h"

#include "unBulkJob.h"
#include "unCtiLogReport.h"
#include "unDataToExcel.h"
#include "unListSettings.h"
#include "unPrintPreview.h"
#include "unSeekdata.h"
#include "unWorkFormHost.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The box is editable, so a number outside the list can be typed. The two-character limit fits the
// longest entries, such as "16" and "20", but lets non-digits through; addrWindow() normalizes the
// text before it is used.
QComboBox *windowBox(const QStringList &entries, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(entries);
    box->lineEdit()->setMaxLength(2);
    box->setMaximumWidth(60);
    return box;
}

} // namespace

TfrmListReport::TfrmListReport(TListGraphEnv env, QWidget *parent)
    : QWidget(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmListReport"));
    setWindowTitle(QStringLiteral("통계"));
    inform = [this](const QString &t) { QMessageBox::information(this, QStringLiteral("확인"), t); };
    // The caller's condition is written only after the dialog is accepted with SeekOk set. On
    // cancel it stays untouched and false is returned.
    askSeek = [this](SqlCondition &where) {
        TSeekEnv seek;
        seek.ctx = m_env.ctx;
        seek.options = { m_env.userInfo.seek_uppercase_alphabet == 1, m_env.userInfo.is_tel_autoform };
        seek.titles = m_env.userInfo.FieldTitles;
        seek.fontName = m_env.userInfo.FONT_NAME;
        TfrmSeekdata dialog(seek, this);
        if (dialog.exec() != QDialog::Accepted || !dialog.SeekOk) {
            return false;
        }
        where = dialog.SeekWhere;
        return true;
    };

    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cbItem = new QComboBox(this);
    cbItem->setObjectName(QStringLiteral("cbItem"));
    cbItem->setMinimumWidth(220);
    auto *sbSeek = new QPushButton(QStringLiteral("검색"), this);
    sbSeek->setObjectName(QStringLiteral("sbSeek"));
    labSeek_initial = new QLabel(this);
    labSeek_initial->setObjectName(QStringLiteral("labSeek_initial"));
    gbAddr = new QGroupBox(QStringLiteral("주소 검색 구간"), this);
    gbAddr->setObjectName(QStringLiteral("gbAddr"));
    auto *ah = new QHBoxLayout(gbAddr);
    ah->setContentsMargins(6, 2, 6, 2);
    QStringList starts;
    // Offers the starts 1 to 16 one by one, then 20.
    for (int i = 1; i <= 16; ++i) {
        starts << QString::number(i);
    }
    starts << QStringLiteral("20");
    cbAddrstart = windowBox(starts, gbAddr);
    cbAddrstart->setObjectName(QStringLiteral("cbAddrstart"));
    cbAddrend = windowBox({ "2", "4", "6", "8", "10", "12", "16", "20" }, gbAddr);
    cbAddrend->setObjectName(QStringLiteral("cbAddrend"));
    ah->addWidget(cbAddrstart);
    ah->addWidget(new QLabel(QStringLiteral("부터"), gbAddr));
    ah->addWidget(cbAddrend);
    ah->addWidget(new QLabel(QStringLiteral("자리"), gbAddr));
    auto *sbToexcel = new QPushButton(QStringLiteral("엑셀저장"), this);
    sbToexcel->setObjectName(QStringLiteral("sbToexcel"));
    auto *bcmdPrint = new QPushButton(QStringLiteral("프린트"), this);
    bcmdPrint->setObjectName(QStringLiteral("bcmdPrint"));
    auto *bcmdClose = new QPushButton(QStringLiteral("닫기"), this);
    bcmdClose->setObjectName(QStringLiteral("bcmdClose"));
    top->addWidget(new QLabel(QStringLiteral("그래프 표시 항목"), this));
    top->addWidget(cbItem);
    top->addWidget(sbSeek);
    top->addWidget(gbAddr);
    top->addWidget(labSeek_initial, 1);
    top->addWidget(sbToexcel);
    top->addWidget(bcmdPrint);
    top->addWidget(bcmdClose);
    root->addLayout(top);

    m_chart = new TItemChartPanel(this);
    root->addWidget(m_chart, 1);

    // Connected after m_chart exists, because the handler reaches it through RefreshChart. The
    // address window is shown just for the items that use it.
    connect(cbItem, &QComboBox::currentIndexChanged, this, [this] {
        gbAddr->setVisible(ListStatItemUsesAddress(cbItem->currentIndex()));
        RefreshChart();
    });
    connect(sbSeek, &QPushButton::clicked, this, &TfrmListReport::sbSeekClick);
    connect(sbToexcel, &QPushButton::clicked, this, &TfrmListReport::sbToexcelClick);
    connect(bcmdPrint, &QPushButton::clicked, this, &TfrmListReport::bcmdPrintClick);
    connect(bcmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmListReport::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The setup below runs on the first show only. A second pass would append the items again,
    // connect the address boxes twice and throw away the user's search.
    if (m_shown) {
        return;
    }
    m_shown = true;
    const TUserInfo &u = m_env.userInfo;
    // Adding items to an empty combo box moves its index from -1 to 0, which would fire the
    // handler and start a count before m_where and the address window are set. Signals stay
    // blocked until both calls are done.
    cbItem->blockSignals(true);
    cbItem->addItems(ListStatItemTexts(u.FieldTitles,
        { u.userfield_0, u.userfield_1, u.userfield_2, u.userfield_3, u.userfield_4 }, { u.userdate_0, u.userdate_1 }));
    cbItem->setCurrentIndex(0);
    cbItem->blockSignals(false);
    // The blocked handler could not set the visibility for the first item, so the box is hidden
    // here.
    gbAddr->hide();
    // The opening count: the customers registered today.
    const QDate today = m_env.settings.today();
    m_where = RegisteredOn(today);
    labSeek_initial->setText(RegisteredOnLabel(today));
    TGraphReportInfo stored;
    LoadGraphReportInfo(stored, m_env.settings);
    cbAddrstart->setEditText(stored.graph_addr_start);
    cbAddrend->setEditText(stored.graph_addr_gugan);
    // Connected only after the stored texts are in place; otherwise filling the boxes would
    // already save the settings and start counts.
    for (QComboBox *box : { cbAddrstart, cbAddrend }) {
        connect(box, &QComboBox::currentTextChanged, this, [this] { seek_gugan(); });
    }
    RefreshChart();
}

// seek_gugan and RefreshChart both read the window through here, so the stored values and the
// counted ones follow the same normalization.
TAddrWindow TfrmListReport::addrWindow() const
{
    return NormalizeAddrWindow(cbAddrstart->currentText(), cbAddrend->currentText());
}

void TfrmListReport::seek_gugan()
{
    const TAddrWindow w = addrWindow();
    TGraphReportInfo stored;
    // The stored record is loaded first and just two of its fields are replaced, so whatever else
    // it holds is written back as it was.
    LoadGraphReportInfo(stored, m_env.settings);
    stored.graph_addr_start = QString::number(w.start);
    stored.graph_addr_gugan = QString::number(w.length);
    SaveGraphReportInfo(stored, m_env.settings);
    // A value put right is shown as it is used (an empty box is being typed into).
    for (const auto &[box, value] : { std::pair { cbAddrstart, w.start }, std::pair { cbAddrend, w.length } }) {
        // The texts are compared, not the numbers: if "05" is read as 5, it differs from "5" and
        // is rewritten. The blocker keeps setEditText from calling seek_gugan again through the
        // connected signal.
        if (!box->currentText().isEmpty() && box->currentText() != QString::number(value)) {
            const QSignalBlocker quiet(box);
            box->setEditText(QString::number(value));
        }
    }
    RefreshChart();
}

void TfrmListReport::RefreshChart()
{
    // The inputs are copied into locals here because the job must not read widgets or members that
    // can change while it runs.
    const int item = cbItem->currentIndex();
    const TAddrWindow window = addrWindow();
    const SqlCondition where = m_where;
    const TOwnerScope user = m_env.ctx.user;
    m_chart->setCounting(true);
    // Override cursors form a stack for the whole application, so none is pushed while one is
    // already set, for example by a count still running.
    if (!QApplication::overrideCursor()) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    m_jobs.start(
        LongJobParams(m_env.ctx.db.params()),
        [=, this](db::Database &own) -> std::function<void()> {
            const QList<TStatCount> counts = RunListStatistics(own, item, window, where, user);
            // The job shows nothing itself; it returns a closure that carries its own copy of the
            // counts to showCounts.
            return [this, counts] { showCounts(counts); };
        },
        [this](const db::Error &e) {
            // The empty result comes first: it clears the busy state and the chart before the
            // message box holds up the handler.
            showCounts({});
            inform(QStringLiteral("자료 검색에 실패했습니다. 검색 조건을 확인해 주세요!\n") + e.userMessage());
        });
}

void TfrmListReport::showCounts(const QList<TStatCount> &counts)
{
    // Pops until no override cursor is left, including one set elsewhere.
    while (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
    m_chart->setCounting(false);
    m_chart->showCounts(counts, cbItem->currentText());
    Q_EMIT countsShown();
}

void TfrmListReport::applySeek(const SqlCondition &where)
{
    // The label described the opening count of today's customers and no longer fits the new
    // condition. The export passes this label on too, so after a search it gets an empty text.
    labSeek_initial->clear();
    m_where = where;
    RefreshChart();
}

void TfrmListReport::sbSeekClick()
{
    SqlCondition where;
    // On cancel, m_where and the chart stay as they are.
    if (askSeek && askSeek(where)) {
        applySeek(where);
    }
}

void TfrmListReport::bcmdPrintClick()
{
    const QString title = cbItem->currentText();
    TPrintJob job;
    job.report = BuildCtiChartReport(title, m_env.userInfo.office, m_chart->printImage());
    // The job owns the row source, which is built from the same counts as the printed chart image.
    job.sources.push_back(std::make_unique<TRowVectorSource>(StatCountRows(m_chart->counts())));
    PreviewPrintJob(this, job, QStringLiteral("통계 그래프 출력"));
}

void TfrmListReport::sbToexcelClick()
{
    TStringGrid grid;
    grid.rows << QStringList { QStringLiteral("No"), QStringLiteral("구분"), QStringLiteral("집계") };
    const QList<TStatCount> &counts = m_chart->counts();
    // Row 0 of the grid is the heading, so counts[0] lands in row 1 and is numbered 1. With no
    // counts, the heading alone is exported.
    for (int i = 0; i < counts.size(); ++i) {
        grid.rows << QStringList { QString::number(i + 1), counts[i].title, QString::number(counts[i].count) };
    }
    ExportStringGridToExcel(this, grid, cbItem->currentText(), labSeek_initial->text());
}

void RegisterListReportForm(std::function<TListGraphEnv()> env)
{
    TWorkFormFactory f;
    // The factory keeps its own copy of env, since create is called after this function has
    // returned.
    f.create = [env](QWidget *parent) -> QWidget * {
        auto *form = new TfrmListReport(env(), parent);
        return form;
    };
    RegisterWorkForm(workform::kListReport, f);
}
