#pragma once
// "출력방식 선택": whether the ledger prints the month sums.

#include <QDialog>

class QCheckBox;

class TfrmPrn_cash_mode : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrn_cash_mode(QWidget *parent = nullptr);
    // 1 after "확인", 0 otherwise.
    int choice() const { return m_result; }
    bool monthSums() const;
    QCheckBox *sumBox() const { return cbSum; }

private:
    QCheckBox *cbSum = nullptr;
    int m_result = 0;
};
