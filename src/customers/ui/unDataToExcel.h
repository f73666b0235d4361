#pragma once
// The spreadsheet export dialog TfrmDataToExcel ("확인") and the entry
// functions every grid of the program calls: ShowExcelExport and
// ExportGridToExcel for a data grid, ExportStringGridToExcel for a grid of
// texts. The entry functions test the export right themselves.
//
// A grid over a database listing is read again on a worker thread with an
// attachment of its own, so the window stays responsive and a million rows
// never sit in memory; "취소" stops it and leaves no file.

#include "unExcelExport.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <optional>

class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

// The dialog's environment: the export's, plus where a chosen folder is kept.
struct TDataToExcelEnv {
    TExcelExportEnv exportEnv;
    // Stores a newly chosen folder in excel_export_temp_dir (address.ini at once).
    std::function<void(const QString &folder)> saveFolder;
    // Message boxes; tests replace them.
    std::function<void(QWidget *parent, const QString &text)> inform;
};

// From the data module: the logged-in user and the user settings. Without a
// data module no user is logged in, so nothing may be exported.
TDataToExcelEnv DataToExcelEnvFromDm();
// Tests and the demo hand their own environment to the entry functions.
void SetDataToExcelEnvProvider(std::function<TDataToExcelEnv()> provider);
// Whether the logged-in user may export (the entry functions test it again):
// forms show their export buttons by it.
bool ExcelExportAllowed();
// The columns a grid shows, in the order the user sees them, under their
// titles: what the tabs' grids export of the many columns their rows carry.
QList<TExportField> ShownGridFields(QTableView *grid);

class TfrmDataToExcel : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDataToExcel(TDataToExcelEnv env, QWidget *parent = nullptr);
    ~TfrmDataToExcel() override;

    // Exactly one source: a data grid (its column list, `fields` when given)
    // or a grid of texts.
    void setSourceGrid(QTableView *grid, QList<TExportField> fields = {});
    void setSourceStringGrid(TStringGrid grid);
    void setTitle(const QString &title) { m_title = title; }
    void setSubtitle(const QString &subtitle) { m_subtitle = subtitle; }
    QCheckBox *memoBox() const { return cbTomemo; }
    QCheckBox *titleBox() const { return cbTitle; }
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    // The file written by the last start.
    const TExcelExportResult &lastResult() const { return m_result; }

    // "시작": writes the file, opens it and closes; false when nothing was written.
    bool start();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void chooseFolder();
    void showProgress(qint64 done, qint64 total);
    TExcelExportResult runGrid(TExcelExport &engine, const TGridHtmlOptions &options);

    TDataToExcelEnv m_env;
    QTableView *m_grid = nullptr;
    QList<TExportField> m_fields;
    std::optional<TStringGrid> m_stringGrid;
    QString m_title;
    QString m_subtitle;
    QString m_folder;
    TExcelExportResult m_result;
    std::atomic<bool> m_cancel { false };
    bool m_running = false;

    QCheckBox *cbTomemo = nullptr;
    QCheckBox *cbTitle = nullptr;
    QToolButton *sbPhoto_path_option = nullptr;
    QLabel *labTemppath = nullptr;
    QProgressBar *cgIng = nullptr;
    QLabel *labIng = nullptr;
    QLineEdit *edNewline = nullptr;
    QPushButton *bcmdOk = nullptr;
    QPushButton *bcmdCancel = nullptr;
};

// The export dialog over a data grid, modally. `title` goes into the file's
// title (and a title row unless it is the customer list's "주소 리스트");
// `memo` and `titles` preset the two check boxes; `fields` is the grid's
// column list when the model holds more columns than the grid offers.
// Refused with a message when the logged-in user lacks the export right.
void ShowExcelExport(QTableView *grid, const QString &title = {}, bool memo = false, bool titles = false,
    const QList<TExportField> &fields = {});
void ExportGridToExcel(QTableView *grid, const QString &title = {}, bool memo = false, bool titles = false,
    const QList<TExportField> &fields = {});
// The same for a grid of texts (the call statistics), with two title lines.
void ExportStringGridToExcel(
    QWidget *parent, const TStringGrid &grid, const QString &title = {}, const QString &subtitle = {});
void ExportStringGridToExcel(
    QWidget *parent, const QAbstractItemModel &model, const QString &title = {}, const QString &subtitle = {});
