#pragma once
// The duplicate warning TfrmViewManinfo ("중복 자료 확인") of the record
// editor: the first matching customer, the further matches, and three answers.

#include "unListDialogs.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TfrmViewManinfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmViewManinfo(QWidget *parent = nullptr);
    // daCancel, daEnterAnyway or daGoTo.
    int answer() const { return m_answer; }

    QLabel *labMsg, *labName, *labPhone, *labOffice, *labOTel1, *labOTel2, *labHTel, *labEmail, *labEtc;
    QListWidget *lbList;
    QPushButton *bcmdOk, *bcmdCancel, *bcmdMoveto;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_answer = daCancel;
};
