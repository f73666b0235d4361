#pragma once
// The customer picker TfrmGetOfficename ("거래처명 또는 고객명으로 검색"):
// other work forms pick one customer by company or name.

#include "unDbFunctions.h"
#include "unListDialogs.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTableView;
namespace db
{
class CursorTableModel;
}

class TfrmGetOfficename : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGetOfficename(TDbContext ctx, QWidget *parent = nullptr);
    ~TfrmGetOfficename() override;

    TPickedCustomer Picked;

    void search();
    // Picks the current row; nothing (the dialog stays open) on an empty grid.
    void pick();
    std::function<void(const QString &)> inform;

    QLineEdit *edSeek = nullptr;
    QCheckBox *cbOffice = nullptr;
    QCheckBox *cbName = nullptr;
    QRadioButton *rbOffice = nullptr;
    QRadioButton *rbName = nullptr;
    QTableView *rdgSeek = nullptr;
    db::CursorTableModel &rows() { return *m_rows; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDbContext m_ctx;
    std::unique_ptr<db::CursorTableModel> m_rows;
    bool m_firstEntry = true;
};
