#pragma once
// The spreadsheet export without its dialog: an HTML table in code page 949
// that a spreadsheet program opens as a sheet. Every grid of the program
// exports through TExcelExport, which tests the user's export right itself,
// so no caller can forget it.
//
// Rows are streamed from their source to the file one at a time (a listing
// is read again through a cursor of its own, never gathered in memory), and
// the file is written through QSaveFile: a failure, a full disk or a cancel
// leaves the earlier file, or none, never half a table.

#include "dbDatabase.h"
#include "unSessionUser.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QIODevice;

enum class TExportKind {
    Text, // also dates, times and any other type: written as text
    Integer, // "%d", right-aligned
    Decimal, // "%f" with six decimals, right-aligned
    Memo, // only with the memo option; line breaks stay inside the cell
};

struct TExportColumn {
    QString field; // the database column name, as the name row shows it
    QString caption; // the column's title, for the caption row
    TExportKind kind = TExportKind::Text;
};

// One column of a grid's column list, by field name with its caption.
struct TExportField {
    QString field;
    QString caption;
};

// A source of rows, read once from the first row to the last.
class IExportRows
{
public:
    virtual ~IExportRows() = default;
    // The source's columns, in the grid's order. Throws db::Error.
    virtual QList<TExportColumn> columns() = 0;
    // Rows in all for the progress, -1 when unknown.
    virtual qint64 rowCount() = 0;
    // The next row's cells in the order of columns(); false at the end.
    // Throws db::Error.
    virtual bool next(QVariantList &cells) = 0;
    // Resident numbers (JUMINNO, and JUMINMASK as stored) are masked unless set.
    void setHiddenShow(bool on) { m_hiddenShow = on; }

protected:
    bool m_hiddenShow = false;
};

// A listing read again through a cursor of its own (own attachment when
// given connect parameters, so it may run on a worker thread). `fields`
// chooses and orders the columns; empty: every column of the statement.
class TStatementRows : public IExportRows
{
public:
    TStatementRows(db::Database db, QString sql, db::Params params, QList<TExportField> fields = {});
    TStatementRows(db::ConnectParams connect, QString sql, db::Params params, QList<TExportField> fields = {});
    ~TStatementRows() override;
    QList<TExportColumn> columns() override;
    qint64 rowCount() override;
    bool next(QVariantList &cells) override;
    // Known beforehand (the grid has fetched every row): no count query.
    void setKnownRowCount(qint64 rows) { m_knownCount = rows; }

private:
    void open();

    db::Database m_db;
    std::optional<db::ConnectParams> m_connect;
    QString m_sql;
    db::Params m_params;
    QList<TExportField> m_fields;
    db::Cursor m_cursor;
    bool m_opened = false;
    QList<int> m_sourceColumns;
    QList<TExportColumn> m_columns;
    qint64 m_knownCount = -1;
};

// Any grid model read row by row through its display texts (a grid whose
// rows are all in memory anyway). `fields` as for TStatementRows, matched
// against the header's field-name role; empty: every column.
class TModelRows : public IExportRows
{
public:
    explicit TModelRows(const QAbstractItemModel &model, QList<TExportField> fields = {});
    QList<TExportColumn> columns() override;
    qint64 rowCount() override;
    bool next(QVariantList &cells) override;

private:
    const QAbstractItemModel &m_model;
    QList<int> m_sourceColumns;
    QList<TExportColumn> m_columns;
    int m_row = 0;
};

struct TGridHtmlOptions {
    QString title; // ExportTitle; "주소 리스트" has no title row
    bool withMemo = false; // cbTomemo
    bool withCaptions = false; // cbTitle
};

// Called after every row with the rows done; answering false cancels.
using TExportProgress = std::function<bool(qint64 done)>;

// Writes the whole table. False when cancelled. Throws db::Error from the
// source; the device's own errors show in its state.
bool WriteGridHtml(QIODevice &out, IExportRows &rows, const TGridHtmlOptions &options,
    const TExportProgress &progress = {});

// A plain grid of texts, header rows included.
struct TStringGrid {
    QList<QStringList> rows;
    int columnCount() const;
};
// The cells of a model with its horizontal header as the first row.
TStringGrid StringGridFromModel(const QAbstractItemModel &model);

struct TStringGridHtmlOptions {
    QString title;
    QString subtitle;
    QString newline = QStringLiteral("<br>"); // edNewline: a line break in a long cell
};
bool WriteStringGridHtml(QIODevice &out, const TStringGrid &grid, const TStringGridHtmlOptions &options,
    const TExportProgress &progress = {});

// Text with the markup characters escaped.
QString HtmlEscaped(const QString &text);

// ---- the export as a whole -------------------------------------------------------

// What the export needs of the program: the logged-in user and the two
// user settings excel_export_temp_dir and excel_program.
struct TExcelExportEnv {
    TSessionUser user;
    QString folderSetting; // excel_export_temp_dir
    QString program; // excel_program
    // Starts a program with one argument; by default QProcess::startDetached.
    std::function<bool(const QString &program, const QStringList &arguments)> start;
    // Opens a file with the desktop's default program; by default xdg-open.
    std::function<bool(const QString &file)> openWithDesktop;
};

// The folder shown at start: excel_export_temp_dir when it has at least 4
// characters and names an existing folder, else the desktop.
QString ExcelExportFolder(const QString &setting);

// The first of excel_temp0.htm .. excel_temp2.htm in `folder` that is free
// or could be deleted; the last one when none was (then it still exists).
QString ChooseExcelExportFile(const QString &folder);

struct TExcelExportResult {
    enum class Status { Done, Denied, NoFileName, Failed, Cancelled };
    Status status = Status::Done;
    QString message; // Korean, for the user
    QString file;
    qint64 rows = 0;
    bool ok() const { return status == Status::Done; }
};

class TExcelExport
{
public:
    explicit TExcelExport(TExcelExportEnv env);

    const TExcelExportEnv &env() const { return m_env; }
    bool allowed() const { return CanDownloadExcel(m_env.user); }

    // Writes `folder`/excel_tempN.htm. The right is tested first.
    TExcelExportResult exportGrid(
        IExportRows &rows, TGridHtmlOptions options, const QString &folder, const TExportProgress &progress = {});
    TExcelExportResult exportStringGrid(const TStringGrid &grid, const TStringGridHtmlOptions &options,
        const QString &folder, const TExportProgress &progress = {});

    // Opens the written file: with excel_program when that file exists,
    // else with the desktop's default program. False when nothing started.
    bool openFile(const QString &file) const;

private:
    using Writer = std::function<bool(QIODevice &)>;
    TExcelExportResult write(const QString &folder, const Writer &writer);

    TExcelExportEnv m_env;
};

inline constexpr char16_t kMsgExcelNoRight[] = u"엑셀 자료저장 권한이 없습니다.";
inline constexpr char16_t kMsgExcelNoFile[]
    = u"엑셀자료 등록을위한 임시파일 생성을 할 수 없습니다.\n임시파일 저장경로를 바꾼 후 다시 시도해 주세요.";
inline constexpr char16_t kMsgExcelFailed[] = u"엑셀저장이 실패했습니다";
inline constexpr char16_t kMsgExcelDone[]
    = u"자료 저장이 완료 되었습니다.\n\n내용을 확인해 보신 후 반드시 \"다른이름으로 저장\"을 선택\n파일형식을 "
      u"\"엑셀 통함 문서\"로 저장하세요.";
inline constexpr char16_t kCustomerListExportTitle[] = u"주소 리스트";
