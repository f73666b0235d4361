#pragma once
// "프린트 용지 여백설정": margins, label geometry, fonts, start positions and
// label options of the print setup, edited in the shared record and saved
// to prnsetup.ini.

#include "unPrintSetup.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTabWidget;

class TfrmPrnCfg : public QDialog
{
    Q_OBJECT
public:
    // `setup` is the shared record: showing reloads it from the file.
    TfrmPrnCfg(TPrintSetup &setup, TSettingsContext ctx, QWidget *parent = nullptr);

    void FillControls();
    void ReadControls();
    // "기본값 읽기": the defaults section into the shared record and the controls.
    void LoadDefaults();
    bool Save(); // "저장" without closing
    QLineEdit *edit(const QString &name) const { return m_edits.value(name); }
    QTabWidget *pages() const { return W; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *marginsPage(int record, bool withLabel, bool withFontSizes);
    QWidget *startPage();
    QWidget *etcPage();
    QLineEdit *addEdit(const QString &name, int maxLength);
    void correctStart(int record);

    TPrintSetup &m_setup;
    TSettingsContext m_ctx;
    QTabWidget *W = nullptr;
    QMap<QString, QLineEdit *> m_edits;
    QMap<QString, QCheckBox *> m_checks;
    QMap<QString, QComboBox *> m_fonts;
    QMap<QString, QSlider *> m_sizes;
    QRadioButton *m_position[5] = {};
    QMap<QString, QString> m_lastStart;
};

// The dialog's number conversions: the shortest decimal text of a value;
// the number at the start of a text (what does not fit ends it; none is 0).
QString DecimalText(double value);
// Enter in an entry box moves the focus to the next control (true: taken).
bool EnterMovesFocus(QWidget *form, QEvent *event);
double LeadingDecimal(const QString &text);
