#pragma once
// The staff reassignment TfrmDamdang_change ("관리 담당자 바꾸기"): the rows of
// one member of staff to another, or every customer of the open list to one
// member. Each run is one transaction on an attachment of its own.

#include "unDbFunctions.h"
#include "unStaffReassign.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QComboBox;
class QTabWidget;
class TfrmListdata;

struct TDamdangEnv {
    TDbContext ctx;
    QPointer<TfrmListdata> list; // the open customer list, or none
};

class TfrmDamdang_change : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDamdang_change(TDamdangEnv env, QWidget *parent = nullptr);

    void sbChangeClick();
    // The customers of the list page: its condition, or its loaded keys when
    // a row limit cut the listing.
    static TListTarget ListTarget(TfrmListdata &list);

    QTabWidget *pages() const { return m_pages; }
    QComboBox *cbOld = nullptr;
    QComboBox *cbNew = nullptr;
    QComboBox *cbNewlist = nullptr;
    std::function<void(const QString &text)> inform;

private:
    TDamdangEnv m_env;
    QTabWidget *m_pages = nullptr;
    QWidget *tsDamdang2damdang = nullptr;
    QWidget *tsList2damdang = nullptr;
};

void ShowDamdangChange(TDamdangEnv env, QWidget *owner);
