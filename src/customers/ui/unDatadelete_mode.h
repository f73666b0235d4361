#pragma once
// The delete-scope dialog of the customer list ("자료 삭제 대상 선택").

#include "unListDialogs.h"

#include <QDialog>

class QLabel;
class QRadioButton;

class TfrmDatadelete_mode : public QDialog
{
    Q_OBJECT
public:
    // `offerListed`: the choice "현재 화면에 검색된 모든 자료" is shown.
    explicit TfrmDatadelete_mode(bool offerListed, QWidget *parent = nullptr);
    // dsCancel, dsCurrent, dsBlock or dsListed.
    int answer() const { return m_answer; }
    // The bulk confirmation; tests replace it.
    std::function<bool()> confirm;

    QRadioButton *rbAlone = nullptr;
    QRadioButton *rbBlock = nullptr;
    QRadioButton *rbSelect = nullptr;
    QLabel *labSelect = nullptr;
    void deleteClicked();

private:
    int m_answer = dsCancel;
};
