/*
 * A modal calendar dialog over a TGetdateModel, which holds the shown date, the time and the
 * outcome. Buttons, boxes and grid cells change the model first, and Redraw then copies the model
 * back into the controls. The inputs must be set before the dialog is shown, because the first
 * show event starts the model and fills the time boxes. PickDate and PickDateTime run the whole
 * sequence and read the result from the model, not from the dialog's return code.
 */
#include "unGetdate.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Six weeks are needed: a month of 31 days that begins in the last column takes 6 + 31 = 37 cells,
// more than the 35 of five rows.
constexpr int kRows = 6;
constexpr int kColumns = 7;

QToolButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

// A time box offering `count` values `step` apart; any value matching `pattern` may be typed.
QComboBox *makeTimeBox(QWidget *parent, const char *name, int count, int step, const QString &pattern)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Must come first: the line edit used below exists only in an editable box, and the validator
    // is set on it.
    box->setEditable(true);
    for (int i = 0; i < count; ++i) {
        box->addItem(QString::asprintf("%02d", i * step));
    }
    box->lineEdit()->setMaxLength(2);
    // The validator matches the whole text, so a minute of 37 can be typed although the list
    // offers only steps of five. The box owns it.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    box->setMinimumContentsLength(2);
    return box;
}

int boxNumber(const QComboBox *box)
{
    // An empty or unfinished text without a number counts as 0.
    return box->currentText().toInt();
}

} // namespace

TfrmGetdate::TfrmGetdate(QWidget *parent, TClock clock)
    : QDialog(parent)
    , m_model(std::move(clock))
{
    setObjectName(QStringLiteral("frmGetdate"));
    setWindowTitle(QStringLiteral("달력"));
    // Without a close button in the title bar, the dialog is left through its own buttons or the
    // keyboard.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    BuildControls();
}

TfrmGetdate::~TfrmGetdate() = default;

void TfrmGetdate::BuildControls()
{
    auto *top = new QHBoxLayout;
    sbLleft = makeButton(this, "sbLleft", QStringLiteral("1년 전"));
    sbLeft = makeButton(this, "sbLeft", QStringLiteral("1개월전"));
    sbRight = makeButton(this, "sbRight", QStringLiteral("1개월뒤"));
    sbRright = makeButton(this, "sbRright", QStringLiteral("1년 후"));
    cbYear = new QComboBox(this);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    for (int y = TGetdateModel::kFirstYear; y <= TGetdateModel::kLastListedYear; ++y) {
        cbYear->addItem(QString::number(y));
    }
    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    for (int m = 1; m <= 12; ++m) {
        cbMonth->addItem(QString::asprintf("%02d", m));
    }
    top->addWidget(sbLleft);
    top->addWidget(sbLeft);
    top->addStretch();
    top->addWidget(cbYear);
    top->addWidget(cbMonth);
    top->addStretch();
    top->addWidget(sbRight);
    top->addWidget(sbRright);

    calDate = new QTableWidget(kRows, kColumns, this);
    calDate->setObjectName(QStringLiteral("calDate"));
    const QString weekdays[kColumns]
        = { u"일"_qs, u"월"_qs, u"화"_qs, u"수"_qs, u"목"_qs, u"금"_qs, u"토"_qs };
    for (int c = 0; c < kColumns; ++c) {
        auto *header = new QTableWidgetItem(weekdays[c]);
        if (c == 0) {
            header->setForeground(Qt::red);
        } else if (c == kColumns - 1) {
            header->setForeground(Qt::blue);
        }
        calDate->setHorizontalHeaderItem(c, header);
    }
    calDate->verticalHeader()->hide();
    calDate->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    calDate->horizontalHeader()->setDefaultSectionSize(40);
    calDate->verticalHeader()->setDefaultSectionSize(28);
    calDate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    calDate->setSelectionMode(QAbstractItemView::SingleSelection);
    calDate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    calDate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both scroll bars are off, so the table must be large enough for all cells: 7 * 40 = 280 by 6
    // * 28 = 168, plus the header and the frame on both sides.
    calDate->setFixedSize(40 * kColumns + 2 * calDate->frameWidth(),
        28 * kRows + calDate->horizontalHeader()->sizeHint().height() + 2 * calDate->frameWidth());

    auto *links = new QHBoxLayout;
    labToday = makeButton(this, "labToday", QStringLiteral("오늘"));
    labClear = makeButton(this, "labClear", QStringLiteral("삭제"));
    links->addWidget(labToday);
    links->addWidget(labClear);
    links->addStretch();

    pnTime = new QWidget(this);
    pnTime->setObjectName(QStringLiteral("pnTime"));
    auto *time = new QHBoxLayout(pnTime);
    time->setContentsMargins(0, 0, 0, 0);
    cbSi = makeTimeBox(pnTime, "cbSi", 24, 1, QStringLiteral("[01]?[0-9]|2[0-3]"));
    cbBun = makeTimeBox(pnTime, "cbBun", 12, 5, QStringLiteral("[0-5]?[0-9]"));
    cbCho = makeTimeBox(pnTime, "cbCho", 12, 5, QStringLiteral("[0-5]?[0-9]"));
    time->addWidget(cbSi);
    time->addWidget(new QLabel(QStringLiteral("시"), pnTime));
    time->addWidget(cbBun);
    time->addWidget(new QLabel(QStringLiteral("분"), pnTime));
    time->addWidget(cbCho);
    time->addWidget(new QLabel(QStringLiteral("초"), pnTime));
    time->addStretch();

    auto *buttons = new QHBoxLayout;
    bcmdOk = new QPushButton(QStringLiteral("확인"), this);
    bcmdOk->setObjectName(QStringLiteral("bcmdOk"));
    bcmdCancel = new QPushButton(QStringLiteral("취소"), this);
    bcmdCancel->setObjectName(QStringLiteral("bcmdCancel"));
    bcmdOk->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(bcmdOk);
    buttons->addWidget(bcmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(calDate, 0, Qt::AlignHCenter);
    layout->addLayout(links);
    layout->addWidget(pnTime);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size, so it shrinks when SetTimeVisible hides the time
    // panel.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(sbLleft, &QToolButton::clicked, this, [this] {
        m_model.StepYear(-1);
        Redraw();
    });
    connect(sbLeft, &QToolButton::clicked, this, [this] {
        m_model.StepMonth(-1);
        Redraw();
    });
    connect(sbRight, &QToolButton::clicked, this, [this] {
        m_model.StepMonth(1);
        Redraw();
    });
    connect(sbRright, &QToolButton::clicked, this, [this] {
        m_model.StepYear(1);
        Redraw();
    });
    connect(labToday, &QToolButton::clicked, this, [this] {
        m_model.GoToday();
        Redraw();
    });
    connect(labClear, &QToolButton::clicked, this, &TfrmGetdate::OnClear);
    // The activated signal comes from the user's choice only, not from the index that Redraw sets.
    connect(cbYear, &QComboBox::activated, this, &TfrmGetdate::OnBoxesChanged);
    connect(cbMonth, &QComboBox::activated, this, &TfrmGetdate::OnBoxesChanged);
    connect(calDate, &QTableWidget::cellClicked, this, &TfrmGetdate::OnCellChosen);
    // Covers moves by keyboard, which give no click. A mouse click on another day can raise both
    // signals; the second then finds the day already shown and does nothing.
    connect(calDate, &QTableWidget::currentCellChanged, this,
        [this](int row, int column) { OnCellChosen(row, column); });
    connect(calDate, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // Blank cells do not confirm. The day is put into the model before OnOk closes the dialog.
        if (DayAt(row, column) > 0) {
            OnCellChosen(row, column);
            OnOk();
        }
    });
    connect(bcmdOk, &QPushButton::clicked, this, &TfrmGetdate::OnOk);
    // Goes to the override below, so the button and the Escape key both record the cancel in the
    // model.
    connect(bcmdCancel, &QPushButton::clicked, this, &TfrmGetdate::reject);
}

// Call this before the first show; the model is started only once, so later inputs would not be
// taken up by the controls.
void TfrmGetdate::SetInputs(const QString &dateTime, const QString &date, const QString &time)
{
    m_model.SetInputs(dateTime, date, time);
}

void TfrmGetdate::SetTimeVisible(bool visible)
{
    pnTime->setVisible(visible);
}

void TfrmGetdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog that is hidden and shown again keeps the user's choice, since a second start would
    // reset it.
    if (m_started) {
        return;
    }
    m_started = true;
    m_model.Start();
    // Sets the edit text, so a minute or second that is not in the list is shown as it is.
    cbSi->setCurrentText(QString::asprintf("%02d", m_model.Hour()));
    cbBun->setCurrentText(QString::asprintf("%02d", m_model.Minute()));
    cbCho->setCurrentText(QString::asprintf("%02d", m_model.Second()));
    Redraw();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The rectangle starts at 0,0, so its centre is half the dialog's size and the difference
        // is the top left corner.
        move(screen->availableGeometry().center() - rect().center());
    }
    calDate->setFocus();
}

// Gives 0 for a blank cell and for a position outside the grid, such as the -1 a table reports
// when it has no current cell. Row 2, column 3 is entry 2 * 7 + 3 = 17.
int TfrmGetdate::DayAt(int row, int column) const
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) {
        return 0;
    }
    return m_model.MonthGrid()[row * kColumns + column];
}

void TfrmGetdate::Redraw()
{
    const std::array<int, 42> grid = m_model.MonthGrid();
    // Keeps setCurrentCell below from calling back into OnCellChosen while the grid is being
    // filled.
    const QSignalBlocker blockGrid(calDate);
    for (int cell = 0; cell < kRows * kColumns; ++cell) {
        auto *item = new QTableWidgetItem(grid[cell] > 0 ? QString::number(grid[cell]) : QString());
        item->setTextAlignment(Qt::AlignCenter);
        if (grid[cell] == 0) {
            // Blank cells can be neither selected nor made current by the user.
            item->setFlags(Qt::NoItemFlags);
        } else if (cell % kColumns == 0) {
            item->setForeground(Qt::red);
        } else if (cell % kColumns == kColumns - 1) {
            item->setForeground(Qt::blue);
        }
        // The table takes ownership of the new item and deletes the one it replaces, so older item
        // pointers must not be kept across a redraw.
        calDate->setItem(cell / kColumns, cell % kColumns, item);
    }
    const int current = m_model.CellOfDay(m_model.Shown().day());
    calDate->setCurrentCell(current / kColumns, current % kColumns);

    const QSignalBlocker blockYear(cbYear);
    const QSignalBlocker blockMonth(cbMonth);
    // A year that is not in the list gives index -1 and leaves the box without a selection, while
    // the model keeps its year.
    cbYear->setCurrentIndex(cbYear->findText(QString::number(m_model.Shown().year())));
    cbMonth->setCurrentIndex(m_model.Shown().month() - 1);
}

void TfrmGetdate::OnCellChosen(int row, int column)
{
    const int day = DayAt(row, column);
    // The comparison with the shown day ends the chain of signals and saves a redraw when nothing
    // changed.
    if (day > 0 && day != m_model.Shown().day()) {
        m_model.SetDay(day);
        Redraw();
    }
}

void TfrmGetdate::OnBoxesChanged()
{
    m_model.SetYearMonth(cbYear->currentText().toInt(), cbMonth->currentIndex() + 1);
    Redraw();
}

void TfrmGetdate::OnOk()
{
    // The time boxes report no changes of their own, so they are read here, before Confirm. With
    // the panel hidden they still hold the values from the first show.
    m_model.SetTime(boxNumber(cbSi), boxNumber(cbBun), boxNumber(cbCho));
    m_model.Confirm();
    accept();
}

void TfrmGetdate::OnClear()
{
    // Closes through accept, because reject would mark the model as cancelled.
    m_model.Clear();
    accept();
}

void TfrmGetdate::reject()
{
    // The model is told first, so the outcome is already set when exec returns to the caller.
    m_model.Cancel();
    QDialog::reject();
}

namespace
{

int runPicker(QWidget *owner, const QString &dateTime, const QString &date, bool withTime, QString &result,
    TClock clock)
{
    // Cleared before the dialog runs, so a return of 0 goes with an empty result and never with
    // the caller's old text.
    result.clear();
    TfrmGetdate dialog(owner, std::move(clock));
    dialog.SetTimeVisible(withTime);
    dialog.SetInputs(dateTime, date, QString());
    dialog.exec();
    if (dialog.Model().Ok() != 1) {
        return 0;
    }
    result = withTime ? dialog.Model().ResultDateTime() : dialog.Model().ResultDate();
    return 1;
}

} // namespace

int PickDate(QWidget *owner, const QString &date, QString &result, TClock clock)
{
    // Only the length is tested here; a text of another length is dropped and the dialog starts
    // without an input date.
    return runPicker(owner, QString(), date.size() == 10 ? date : QString(), false, result, std::move(clock));
}

int PickDateTime(QWidget *owner, const QString &dateTime, QString &result, TClock clock)
{
    QString input;
    if (dateTime.size() == 19) {
        input = dateTime;
    } else if (dateTime.size() == 10) {
        // A date alone starts at midnight: "2024-03-05" becomes the 19 characters "2024-03-05
        // 00:00:00". Other lengths leave the input empty.
        input = dateTime + QStringLiteral(" 00:00:00");
    }
    return runPicker(owner, input, QString(), true, result, std::move(clock));
}
