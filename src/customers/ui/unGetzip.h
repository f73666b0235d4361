#pragma once
// "우편번호 관리": the postal lookup dialog. The caller puts the search word
// into choice().searchWord, shows it modally and reads choice() when ok().

#include "unPostalLookup.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

class TfrmGetZip : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGetZip(TPostalApiSettings settings, QWidget *parent = nullptr);
    TZipChoice &choice() { return m_choice; }
    bool ok() const { return m_ok; }

    void sbSeek_roClick();
    void QueryPostalApi(int page);
    void TakeChoice();
    void pageFirst();
    void pagePrior();
    void pageNext();
    void pageLast();
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    int rowCount() const;
    QString pageText() const;
    // Messages go to a box unless replaced (tests).
    std::function<void(const QString &)> showMessage;
    // The query itself, replaceable in tests.
    std::function<TZipReply(const TPostalApiSettings &, const QString &, int, int)> query;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPage();
    TPostalApiSettings m_settings;
    TZipChoice m_choice;
    QList<TZipRow> m_rows;
    bool m_ok = false;
    int m_totalCount = 0, m_currentPage = 0, m_totalPages = 0;
    QLineEdit *edDongseek_ro = nullptr;
    QComboBox *cbResult_max = nullptr;
    QLabel *labPage = nullptr;
    QTableView *rdgZip_ro = nullptr;
    QStandardItemModel *m_model = nullptr;
};
