#pragma once
// The modal calendar "달력" with which every form picks a date or a date and
// time. The dialog only binds TGetdateModel, which holds what it does.

#include "unGetdateModel.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;

class TfrmGetdate : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGetdate(QWidget *parent = nullptr, TClock clock = {});
    ~TfrmGetdate() override;

    // Inputs before the first show: a date and time (19 characters), a date (10), a time (8).
    void SetInputs(const QString &dateTime, const QString &date, const QString &time);
    void SetTimeVisible(bool visible);

    const TGetdateModel &Model() const { return m_model; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void Redraw();
    void OnCellChosen(int row, int column);
    void OnBoxesChanged();
    void OnOk();
    void OnClear();
    int DayAt(int row, int column) const;

    TGetdateModel m_model;
    bool m_started = false;

    QTableWidget *calDate = nullptr;
    QComboBox *cbYear = nullptr;
    QComboBox *cbMonth = nullptr;
    QToolButton *sbLleft = nullptr;
    QToolButton *sbLeft = nullptr;
    QToolButton *sbRight = nullptr;
    QToolButton *sbRright = nullptr;
    QToolButton *labToday = nullptr;
    QToolButton *labClear = nullptr;
    QPushButton *bcmdOk = nullptr;
    QPushButton *bcmdCancel = nullptr;
    QWidget *pnTime = nullptr;
    QComboBox *cbSi = nullptr;
    QComboBox *cbBun = nullptr;
    QComboBox *cbCho = nullptr;
};

// Opens the picker on `date` (used when 10 characters long) without the time row.
// 1 when the user confirmed: `result` holds the chosen "yyyy-mm-dd", or "" after
// "삭제" (the date is to be cleared); 0 and "" when cancelled.
int PickDate(QWidget *owner, const QString &date, QString &result, TClock clock = {});

// The same with the time row: a 19-character date and time, or a 10-character date
// taken at 00:00:00; `result` holds "yyyy-mm-dd hh:nn:ss".
int PickDateTime(QWidget *owner, const QString &dateTime, QString &result, TClock clock = {});
