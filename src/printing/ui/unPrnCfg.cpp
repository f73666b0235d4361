/*
 * Edits the print setup on six tab pages: margins and fonts for four records, the first label to
 * print on each sheet, and a few general choices. The page builders put their controls into maps
 * under object names, mostly a base name plus the record number, and FillControls and ReadControls
 * find them again by the same names. Values run from the saved settings into m_setup and on to the
 * controls when the dialog is shown, and back through ReadControls when Save is pressed. Renaming
 * a control therefore means changing its builder and both of these methods together.
 */
#include "unPrnCfg.h"

#include "unLabelReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QStringList kFaces { QStringLiteral("굴림체"), QStringLiteral("바탕체"), QStringLiteral("궁서체"), QStringLiteral("돋움체") };

// Describes one font size slider. The name becomes part of the slider's object name, from which
// FillControls and ReadControls later tell the field it belongs to; min and max are the ends of
// its range.
struct TSizeBar {
    const char *name;
    int TPrintSetupRecord::*member;
    int min, max;
    const char *caption;
};

} // namespace

QString DecimalText(double value)
{
    // The C locale writes a dot as the decimal sign whatever the system's language, which is the
    // form LeadingDecimal reads back.
    return QLocale::c().toString(double(float(value)), 'g', QLocale::FloatingPointShortest);
}

double LeadingDecimal(const QString &text)
{
    // Takes the number at the start and ignores what follows it: "12.5mm" gives 12.5, ".5" gives
    // 0.5 and "1e3" gives 1, as exponents are not matched. Empty text or text that starts with a
    // letter gives 0, so a cleared margin field counts as 0 rather than as an error.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

TfrmPrnCfg::TfrmPrnCfg(TPrintSetup &setup, TSettingsContext ctx, QWidget *parent)
    : QDialog(parent)
    , m_setup(setup)
    , m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("frmPrnCfg"));
    setWindowTitle(QStringLiteral("프린트 용지 여백설정"));
    auto *root = new QVBoxLayout(this);
    W = new QTabWidget(this);
    W->setObjectName(QStringLiteral("W"));
    root->addWidget(W);
    // The first argument is both the record's index in the setup and the digit that ends the names
    // of its controls, so record 1 gets edTop1. The flags add the label fields and the bold and
    // font size controls. The controls stay unfilled until showEvent.
    W->addTab(marginsPage(0, false, false), QStringLiteral("기본 환경"));
    W->addTab(marginsPage(1, true, true), QStringLiteral("소 봉투여백"));
    W->addTab(marginsPage(2, true, true), QStringLiteral("대 봉투여백"));
    W->addTab(marginsPage(3, true, false), QStringLiteral("택배 여백"));
    W->addTab(startPage(), QStringLiteral("지원용지 규격"));
    W->addTab(etcPage(), QStringLiteral("기타 설정"));

    auto *buttons = new QHBoxLayout;
    auto *sbDefault0 = new QPushButton(QStringLiteral("기본값 읽기"), this);
    sbDefault0->setObjectName(QStringLiteral("sbDefault0"));
    auto *bcmdSave = new QPushButton(QStringLiteral("저장"), this);
    bcmdSave->setObjectName(QStringLiteral("bcmdSave"));
    auto *bcmdClose = new QPushButton(QStringLiteral("닫기"), this);
    bcmdClose->setObjectName(QStringLiteral("bcmdClose"));
    // Push buttons in a QDialog are auto-default, so without this Enter in the bottom text field,
    // which has no event filter, would press one of them.
    for (QPushButton *b : { sbDefault0, bcmdSave, bcmdClose }) {
        b->setAutoDefault(false);
    }
    buttons->addWidget(sbDefault0);
    buttons->addStretch();
    buttons->addWidget(bcmdSave);
    buttons->addWidget(bcmdClose);
    root->addLayout(buttons);
    connect(sbDefault0, &QPushButton::clicked, this, &TfrmPrnCfg::LoadDefaults);
    // A failed save leaves the dialog open, so what was typed is still there for another try.
    connect(bcmdSave, &QPushButton::clicked, this, [this] {
        if (Save()) {
            accept();
        }
    });
    connect(bcmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Creates a text field, routes its key presses through eventFilter and registers it by name. Names
// must be unique, since a second insert under the same name would replace the first. The length
// limit also cuts text set by the program, not just typed text.
QLineEdit *TfrmPrnCfg::addEdit(const QString &name, int maxLength)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->installEventFilter(this);
    m_edits.insert(name, e);
    return e;
}

QWidget *TfrmPrnCfg::marginsPage(int record, bool withLabel, bool withFontSizes)
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    const QString n = QString::number(record);
    form->addRow(QStringLiteral("위쪽 여백 (mm)"), addEdit(QStringLiteral("edTop") + n, 4));
    form->addRow(QStringLiteral("아래쪽 여백 (mm)"), addEdit(QStringLiteral("edBottom") + n, 4));
    form->addRow(QStringLiteral("왼쪽 여백 (mm)"), addEdit(QStringLiteral("edLeft") + n, 4));
    form->addRow(QStringLiteral("오른쪽 여백 (mm)"), addEdit(QStringLiteral("edRight") + n, 4));
    if (withLabel) {
        form->addRow(QStringLiteral("라벨간격 (mm)"), addEdit(QStringLiteral("edSpace") + n, 4));
        // The label height is in pixels, unlike the margins and the spacing, which are in
        // millimetres; the hint gives usual values for the sheet of this record.
        QLineEdit *h = addEdit(QStringLiteral("edHeight") + n, 4);
        const QString hint = record == 1 ? QStringLiteral("3 x 9 = 113,  3 x 8 = 128")
            : record == 2               ? QStringLiteral("2 x 8 = 128,  2 x 7 = 142")
                                        : QStringLiteral("2 x 4 = 255");
        h->setToolTip(hint);
        auto *row = new QHBoxLayout;
        row->addWidget(h);
        row->addWidget(new QLabel(QStringLiteral("(픽셀)  ") + hint));
        form->addRow(QStringLiteral("라벨높이"), row);
        auto *box = new QCheckBox(QStringLiteral("라벨 테두리 출력"));
        box->setObjectName(QStringLiteral("cbBoderline") + n);
        m_checks.insert(box->objectName(), box);
        form->addRow(box);
        form->addRow(new QLabel(QStringLiteral("라벨전용지가 아닌 A4용지에 출력할 경우 테두리를 \n함께 출력하시면 좋습니다.")));
    }
    auto *font = new QComboBox;
    font->setObjectName(QStringLiteral("cbFont") + n);
    font->addItems(kFaces);
    m_fonts.insert(font->objectName(), font);
    form->addRow(QStringLiteral("글씨체"), font);
    if (record == 0) {
        form->addRow(QStringLiteral("출력물 하단 문자열"), addEdit(QStringLiteral("edPrnbottom"), 80));
        // Takes back the filter that addEdit installed, so Enter does not move the focus out of
        // this field.
        m_edits.value(QStringLiteral("edPrnbottom"))->removeEventFilter(this);
    }
    if (withFontSizes) {
        auto *bold = new QCheckBox(QStringLiteral("굵은 글씨"));
        bold->setObjectName(QStringLiteral("cbBold") + n);
        m_checks.insert(bold->objectName(), bold);
        form->addRow(bold);
        const bool small = record == 1;
        // The small envelope (record 1) and the large one have different ranges: the address runs
        // from 9 to 11 on the small and from 7 to 12 on the large. QSlider forces a value into its
        // range, so a stored large address size of 14 shows as 12 and is saved as 12.
        const TSizeBar bars[] = {
            { "addr", &TPrintSetupRecord::font_size_addr, small ? 9 : 7, small ? 11 : 12, "주소" },
            { "office", &TPrintSetupRecord::font_size_office, small ? 5 : 7, small ? 10 : 12, "회사명" },
            { "branch", &TPrintSetupRecord::font_size_branch, small ? 5 : 6, small ? 10 : 11, "부서명" },
            { "duty", &TPrintSetupRecord::font_size_duty, small ? 5 : 6, small ? 10 : 11, "호칭" },
            { "name", &TPrintSetupRecord::font_size_name, small ? 7 : 10, small ? 11 : 15, "이름" },
        };
        auto *sizes = new QGroupBox(QStringLiteral("폰트크기"));
        auto *grid = new QFormLayout(sizes);
        for (const TSizeBar &b : bars) {
            auto *s = new QSlider(Qt::Horizontal);
            // The last letter tells the record, s for small and l for large: tbFontsize_dutys and
            // tbFontsize_dutyl. The other methods test exactly this letter.
            s->setObjectName(QStringLiteral("tbFontsize_%1%2").arg(QLatin1String(b.name), small ? "s" : "l"));
            s->setRange(b.min, b.max);
            s->setTickPosition(QSlider::TicksBelow);
            auto *value = new QLabel;
            connect(s, &QSlider::valueChanged, value, [value](int v) { value->setNum(v); });
            auto *row = new QHBoxLayout;
            row->addWidget(s);
            row->addWidget(value);
            grid->addRow(QString::fromUtf8(b.caption), row);
            m_sizes.insert(s->objectName(), s);
        }
        form->addRow(sizes);
    }
    return page;
}

QWidget *TfrmPrnCfg::startPage()
{
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    // One entry a sheet: the record, the labels across and the labels in all. The record number
    // ties the sheet to its edStart field and to the entry of kSheetLabels used in correctStart.
    const struct {
        int record, across, count;
        const char *caption;
    } sheets[] = { { 1, 3, 27, "소봉투 라벨 ( 3 *  9 = 27개 )" }, { 2, 2, 16, "대봉투 라벨 ( 2 * 8 = 16개 )" },
        { 3, 2, 8, "택배 라벨 ( 2 * 4 = 8개 )" } };
    auto *row = new QHBoxLayout;
    for (const auto &s : sheets) {
        auto *box = new QGroupBox(QString::fromUtf8(s.caption));
        auto *v = new QVBoxLayout(box);
        auto *grid = new QGridLayout;
        grid->setSpacing(1);
        QLineEdit *edit = addEdit(QStringLiteral("edStart%1").arg(s.record), 2);
        for (int i = 1; i <= s.count; ++i) {
            auto *cell = new QToolButton;
            cell->setObjectName(QStringLiteral("spNum%1_%2").arg(s.record).arg(i));
            cell->setText(QString::number(i));
            cell->setMinimumSize(28, s.count > 8 ? 18 : 34);
            connect(cell, &QToolButton::clicked, this, [this, edit, i, r = s.record] {
                // setText does not emit editingFinished, so the check that also remembers the last
                // good value is called here directly.
                edit->setText(QString::number(i));
                correctStart(r);
            });
            // Labels count from 1 along the rows, the grid from 0: label 5 on the sheet with three
            // across lands at row 4 / 3 = 1, column 4 % 3 = 1.
            grid->addWidget(cell, (i - 1) / s.across, (i - 1) % s.across);
        }
        v->addLayout(grid);
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(QStringLiteral("시작위치")));
        line->addWidget(edit);
        line->addWidget(new QLabel(QStringLiteral("부터 출력함")));
        v->addLayout(line);
        connect(edit, &QLineEdit::editingFinished, this, [this, r = s.record] { correctStart(r); });
        row->addWidget(box);
    }
    col->addLayout(row);
    return page;
}

QWidget *TfrmPrnCfg::etcPage()
{
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral("이름 및 우편번호 위치"));
    auto *g = new QVBoxLayout(group);
    // The order is the stored value: button i stands for zipcode_position i. Reordering the names
    // or captions would change the meaning of settings already saved. The buttons share one
    // parent, so checking one clears the others.
    const char *names[] = { "rbZipcode", "rbMan", "rbOffice", "rbOffice2", "rbAddr" };
    const char *captions[] = { "우편번호 왼쪽상단", "받는사람 왼쪽상단", "업체명 왼쪽상단", "업체명 왼쪽상단(담당자 생략)",
        "주소 왼쪽상단" };
    for (int i = 0; i < 5; ++i) {
        m_position[i] = new QRadioButton(QString::fromUtf8(captions[i]));
        m_position[i]->setObjectName(QLatin1String(names[i]));
        g->addWidget(m_position[i]);
    }
    col->addWidget(group);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("업체명 뒤의 호칭"), addEdit(QStringLiteral("edJonching_office"), 4));
    auto *space = new QCheckBox(QStringLiteral("이름 사이 띄어쓰기"));
    space->setObjectName(QStringLiteral("cbNamespace"));
    auto *noOffice = new QCheckBox(QStringLiteral("업체정보는 출력에서 제외합니다."));
    noOffice->setObjectName(QStringLiteral("cbNo_officeinfo"));
    // These names carry no record number, as both boxes belong to the general record.
    m_checks.insert(space->objectName(), space);
    m_checks.insert(noOffice->objectName(), noOffice);
    form->addRow(space);
    form->addRow(noOffice);
    col->addLayout(form);
    col->addStretch();
    return page;
}

// Runs after a click on a label cell and when the field has been edited. Text that is no integer,
// blank included, is reported and replaced by the last accepted value, or by 1 if there is none. A
// number passes through ClampStartPosition, and the result is both shown and remembered as the new
// value to return to.
void TfrmPrnCfg::correctStart(int record)
{
    QLineEdit *e = m_edits.value(QStringLiteral("edStart%1").arg(record));
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    if (!ok) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("'%1'은(는) 올바른 정수가 아닙니다.").arg(e->text()));
        e->setText(m_lastStart.value(e->objectName(), QStringLiteral("1")));
        return;
    }
    e->setText(QString::number(ClampStartPosition(v, kSheetLabels[record])));
    m_lastStart.insert(e->objectName(), e->text());
}

// Copies m_setup into the controls. Not every record has every control: record 0 has no spacing,
// height, border or bold, and record 3 no bold. The lookup then yields null and the value is
// skipped.
void TfrmPrnCfg::FillControls()
{
    for (int r = 0; r <= kPrnParcel; ++r) {
        const TPrintSetupRecord &rec = m_setup[r];
        const QString n = QString::number(r);
        const auto set = [&](const char *name, double v) {
            if (QLineEdit *e = m_edits.value(QLatin1String(name) + n)) {
                e->setText(DecimalText(v));
            }
        };
        set("edTop", rec.pg_top);
        set("edBottom", rec.pg_bottom);
        set("edLeft", rec.pg_left);
        set("edRight", rec.pg_right);
        set("edSpace", rec.lab_space);
        set("edHeight", rec.lab_height);
        if (QCheckBox *c = m_checks.value(QStringLiteral("cbBoderline") + n)) {
            c->setChecked(rec.lab_box != 0);
        }
        if (QCheckBox *c = m_checks.value(QStringLiteral("cbBold") + n)) {
            c->setChecked(rec.font_bold != 0);
        }
        if (QComboBox *f = m_fonts.value(QStringLiteral("cbFont") + n)) {
            const int i = f->findText(rec.lab_font_name);
            if (i >= 0) {
                f->setCurrentIndex(i);
            } else {
                f->setEditText(rec.lab_font_name);
            }
        }
        if (r >= kPrnSmall && r <= kPrnParcel) {
            QLineEdit *start = m_edits.value(QStringLiteral("edStart") + n);
            start->setText(QString::number(rec.skip_labels));
            // The loaded position is the first value to return to, so a wrong entry right after
            // opening restores it.
            m_lastStart.insert(start->objectName(), start->text());
        }
    }
    // The sliders are found by name alone: the last letter picks the record, the part before it
    // the field, and a name that matches none of the tests is the name size.
    for (QSlider *s : m_sizes) {
        const bool small = s->objectName().endsWith(QLatin1Char('s'));
        const TPrintSetupRecord &rec = m_setup[small ? kPrnSmall : kPrnLarge];
        const QString n = s->objectName();
        s->setValue(n.contains(QLatin1String("addr")) ? rec.font_size_addr
                : n.contains(QLatin1String("office"))  ? rec.font_size_office
                : n.contains(QLatin1String("branch"))  ? rec.font_size_branch
                : n.contains(QLatin1String("duty"))    ? rec.font_size_duty
                                                       : rec.font_size_name);
    }
    const TPrintSetupRecord &g = m_setup[kPrnGeneral];
    m_edits.value(QStringLiteral("edPrnbottom"))->setText(g.prn_bottom_txt);
    m_edits.value(QStringLiteral("edJonching_office"))->setText(g.jonching_office);
    m_checks.value(QStringLiteral("cbNamespace"))->setChecked(g.name_space != 0);
    m_checks.value(QStringLiteral("cbNo_officeinfo"))->setChecked(g.no_officeinfo != 0);
    // Values 0 to 3 pick their own button, and anything else, negative ones included, the fifth. A
    // stored 7 thus shows as the fifth choice and is written back as 4.
    const int pos = g.zipcode_position >= 0 && g.zipcode_position <= 3 ? g.zipcode_position : 4;
    m_position[pos]->setChecked(true);
}

// The way back from FillControls, by the same names. A value without a control stays as it was, so
// record 0 keeps its label spacing and height. m_setup is changed at once, before it is known
// whether the file can be written.
void TfrmPrnCfg::ReadControls()
{
    for (int r = 0; r <= kPrnParcel; ++r) {
        TPrintSetupRecord &rec = m_setup[r];
        const QString n = QString::number(r);
        const auto get = [&](const char *name, double &v) {
            if (QLineEdit *e = m_edits.value(QLatin1String(name) + n)) {
                v = LeadingDecimal(e->text());
            }
        };
        get("edTop", rec.pg_top);
        get("edBottom", rec.pg_bottom);
        get("edLeft", rec.pg_left);
        get("edRight", rec.pg_right);
        get("edSpace", rec.lab_space);
        get("edHeight", rec.lab_height);
        if (QCheckBox *c = m_checks.value(QStringLiteral("cbBoderline") + n)) {
            rec.lab_box = c->isChecked() ? 1 : 0;
        }
        if (QCheckBox *c = m_checks.value(QStringLiteral("cbBold") + n)) {
            rec.font_bold = c->isChecked() ? 1 : 0;
        }
        if (QComboBox *f = m_fonts.value(QStringLiteral("cbFont") + n)) {
            rec.lab_font_name = f->currentText();
        }
        if (r >= kPrnSmall && r <= kPrnParcel) {
            // Relies on correctStart having put the field right when the focus left it; toInt
            // alone turns text that is no integer into 0.
            rec.skip_labels = m_edits.value(QStringLiteral("edStart") + n)->text().trimmed().toInt();
        }
    }
    for (QSlider *s : m_sizes) {
        const bool small = s->objectName().endsWith(QLatin1Char('s'));
        TPrintSetupRecord &rec = m_setup[small ? kPrnSmall : kPrnLarge];
        const QString n = s->objectName();
        // A reference into the record, so the assignment below writes straight to the chosen
        // field. The tests must stay in step with those in FillControls.
        int &field = n.contains(QLatin1String("addr")) ? rec.font_size_addr
            : n.contains(QLatin1String("office"))      ? rec.font_size_office
            : n.contains(QLatin1String("branch"))      ? rec.font_size_branch
            : n.contains(QLatin1String("duty"))        ? rec.font_size_duty
                                                       : rec.font_size_name;
        field = s->value();
    }
    TPrintSetupRecord &g = m_setup[kPrnGeneral];
    g.prn_bottom_txt = m_edits.value(QStringLiteral("edPrnbottom"))->text();
    g.jonching_office = m_edits.value(QStringLiteral("edJonching_office"))->text();
    g.name_space = m_checks.value(QStringLiteral("cbNamespace"))->isChecked() ? 1 : 0;
    g.no_officeinfo = m_checks.value(QStringLiteral("cbNo_officeinfo"))->isChecked() ? 1 : 0;
    // Starts from the fifth choice, which stands if none of the first four buttons is checked.
    g.zipcode_position = 4;
    for (int i = 0; i < 4; ++i) {
        if (m_position[i]->isChecked()) {
            g.zipcode_position = i;
            break;
        }
    }
}

// Puts the default values into m_setup and the controls. Nothing is written until Save, and the
// next showing loads the saved values over them.
void TfrmPrnCfg::LoadDefaults()
{
    LoadPrintSetup(m_setup, false, m_ctx);
    FillControls();
}

// The controls are read first, because SavePrintSetup writes what m_setup holds. False tells the
// save button to keep the dialog open; the message names the file that could not be written.
bool TfrmPrnCfg::Save()
{
    ReadControls();
    if (!SavePrintSetup(m_setup, true, m_ctx)) {
        QMessageBox::warning(this, windowTitle(),
            QStringLiteral("프린트 설정을 저장하지 못했습니다.\n%1").arg(PrnSetupIniPath(m_ctx)));
        return false;
    }
    return true;
}

// Loads before the base class handles the event, so the dialog appears already filled and edits
// left unsaved at an earlier showing do not come back.
void TfrmPrnCfg::showEvent(QShowEvent *event)
{
    LoadPrintSetup(m_setup, true, m_ctx);
    FillControls();
    QDialog::showEvent(event);
}

// Lets Return and the keypad's Enter act like Tab within a form. True means the key is used up and
// must go no further; other keys and events give false and take their usual way.
bool EnterMovesFocus(QWidget *form, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return false;
    }
    // Without a focused widget there is nowhere to move, yet the key still counts as used.
    if (QWidget *next = form->focusWidget() ? form->focusWidget()->nextInFocusChain() : nullptr) {
        next->setFocus(Qt::TabFocusReason);
    }
    return true;
}

bool TfrmPrnCfg::eventFilter(QObject *watched, QEvent *event)
{
    // The base class sees the event only if it was not an Enter key; returning true keeps the key
    // from the field itself.
    return EnterMovesFocus(this, event) || QDialog::eventFilter(watched, event);
}
