/*
 * Writes tables as HTML documents in code page 949 for a spreadsheet program and starts that
 * program on them. Grid rows are pulled one at a time from an IExportRows source, a select or an
 * item model, which fixes its columns, captions and cell kinds beforehand and masks resident
 * numbers as it hands out cells. String grids are held in memory and written as plain text cells.
 * TExcelExport wraps either writer: it checks the right, picks a temporary name and writes through
 * QSaveFile, so a document appears under its name only after a complete run. A progress callback
 * that returns false ends the run.
 */
#include "unExcelExport.h"

#include "unCodepage.h"
#include "unFieldTitle.h"
#include "unSubfunction.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcExcel, "vudovor.customers.excel")

namespace
{

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

bool isResidentColumn(const QString &field)
{
    return field.compare(QLatin1String("JUMINNO"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("JUMINMASK"), Qt::CaseInsensitive) == 0;
}

TExportKind kindOf(QMetaType::Type type, bool textBlob)
{
    // The blob flag is tested first because a memo is told by it and not by its value type. Types
    // without a case, dates among them, are written as text.
    if (textBlob) {
        return TExportKind::Memo;
    }
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return TExportKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return TExportKind::Decimal;
    default:
        return TExportKind::Text;
    }
}

// Picks the columns named in `fields` (in that order) out of `names`;
// every column when `fields` is empty. Unknown names are left out.
QList<int> chooseColumns(const QStringList &names, const QList<TExportField> &fields)
{
    QList<int> chosen;
    if (fields.isEmpty()) {
        for (int c = 0; c < names.size(); ++c) {
            chosen << c;
        }
        return chosen;
    }
    // For names A, B and fields B, X, A the result is 1, 0. When no field matches, the result is
    // empty, not every column.
    for (const TExportField &f : fields) {
        for (int c = 0; c < names.size(); ++c) {
            if (names[c].compare(f.field, Qt::CaseInsensitive) == 0) {
                chosen << c;
                break;
            }
        }
    }
    return chosen;
}

QString captionFor(const QList<TExportField> &fields, const QString &field, const QString &fallback)
{
    for (const TExportField &f : fields) {
        // A field listed with an empty caption counts as having none and takes the fallback: the
        // column name for a select, the header text for a model.
        if (f.field.compare(field, Qt::CaseInsensitive) == 0 && !f.caption.isEmpty()) {
            return f.caption;
        }
    }
    return fallback;
}

// Lines go out in code page 949, each whole line closed by one line feed.
class HtmlOut
{
public:
    explicit HtmlOut(QIODevice &device)
        : m_device(device)
    {
    }
    void line(const QString &s) { raw(s + QLatin1Char('\n')); }
    // Write results are not looked at here; QSaveFile remembers a failed write and its commit()
    // then reports it.
    void raw(const QString &s) { m_device.write(cp949::encode(s)); }

private:
    QIODevice &m_device;
};

void writeHead(HtmlOut &out, const QString &title, const char *generator, const QString &font)
{
    out.line(QStringLiteral("<html>"));
    out.line(QStringLiteral("<head> "));
    // The declared character set has to agree with the code page that HtmlOut encodes to, or
    // Korean text would be misread. The title is escaped here; generator and font go in as given.
    out.line(QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=euc-kr\"> "));
    out.line(QStringLiteral("<title>%1</title>").arg(HtmlEscaped(title)));
    out.line(QStringLiteral("<meta name=\"generator\" content=\"%1\"> ").arg(QString::fromUtf8(generator)));
    out.line(QStringLiteral("</head>"));
    out.line(QStringLiteral("<body>"));
    out.line(QStringLiteral("<table  bgcolor='white' border='1' cellspacing='1' cellpadding='1' align='left' "
                            "style='font-family:%1; font-size:13px;' >")
                 .arg(font));
}

void writeTail(HtmlOut &out)
{
    out.line(QStringLiteral("</table>"));
    out.line(QStringLiteral("</body>"));
    out.line(QStringLiteral("</html>"));
}

// Line breaks of a memo (stored with CR LF, or LF alone) as `breakText`.
QString joinLines(const QString &escaped, const QString &breakText)
{
    QString s = escaped;
    // The pair goes first: replacing the lone line feeds before it would leave a carriage return
    // in front of every break. Callers pass text already escaped, so the tags in breakText stay
    // tags.
    s.replace(QLatin1String("\r\n"), breakText);
    s.replace(QLatin1Char('\n'), breakText);
    return s;
}

void writeCell(HtmlOut &out, TExportKind kind, const QVariant &value)
{
    switch (kind) {
    case TExportKind::Integer:
        out.raw(QStringLiteral("<td align='Right'>%1</td>").arg(value.toLongLong()));
        break;
    case TExportKind::Decimal:
        // Six decimals are written whatever the value: 1.5 becomes 1.500000.
        out.raw(QStringLiteral("<td align='Right'>%1</td>").arg(value.toDouble(), 0, 'f', 6));
        break;
    case TExportKind::Memo:
        out.raw(QStringLiteral("<td><p>")
            + joinLines(HtmlEscaped(value.toString()),
                QStringLiteral("<br style='mso-data-placement:same-cell;'>"))
            + QStringLiteral("</p></td>\n"));
        break;
    case TExportKind::Text:
        out.raw(QStringLiteral("<td>%1</td>\n").arg(HtmlEscaped(value.toString())));
        break;
    }
}

} // namespace

QString HtmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the characters, so an ampersand produced by a replacement is not escaped
    // again: a<b&c becomes a&lt;b&amp;c.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// ---- sources -------------------------------------------------------------------------

TStatementRows::TStatementRows(db::Database db, QString sql, db::Params params, QList<TExportField> fields)
    : m_db(std::move(db))
    , m_sql(std::move(sql))
    , m_params(std::move(params))
    , m_fields(std::move(fields))
{
}

TStatementRows::TStatementRows(
    db::ConnectParams connect, QString sql, db::Params params, QList<TExportField> fields)
    : TStatementRows(db::Database(), std::move(sql), std::move(params), std::move(fields))
{
    // Connection parameters mark the database as this object's own. Nothing is attached yet; that
    // happens in open(), and the destructor detaches only in this case.
    m_connect = std::move(connect);
}

TStatementRows::~TStatementRows()
{
    // The cursor is closed before its connection goes away. A database passed in by the caller
    // stays attached.
    m_cursor.close();
    if (m_connect) {
        m_db.detach();
    }
}

// Runs on the first use of columns(), rowCount() or next(), whichever comes first; later calls
// return at once and the cursor keeps its place.
void TStatementRows::open()
{
    if (m_opened) {
        return;
    }
    if (m_connect && !m_db.isAttached()) {
        m_db.attach(*m_connect);
    }
    m_cursor = m_db.select(m_sql, m_params);
    // Set only after the select has succeeded, so a call after a failed one tries again instead of
    // working on a closed cursor.
    m_opened = true;
    m_sourceColumns = chooseColumns(m_cursor.columnNames(), m_fields);
    // m_columns and m_sourceColumns grow together: entry i of one describes the select column
    // whose number is entry i of the other, and next() relies on that.
    for (int c : m_sourceColumns) {
        const QString name = m_cursor.columnName(c);
        m_columns << TExportColumn { name, captionFor(m_fields, name, name),
            kindOf(m_cursor.columnType(c), m_cursor.isTextBlobColumn(c)) };
    }
}

QList<TExportColumn> TStatementRows::columns()
{
    open();
    return m_columns;
}

qint64 TStatementRows::rowCount()
{
    // A negative m_knownCount means the count is not known and has to be asked from the database.
    if (m_knownCount >= 0) {
        return m_knownCount;
    }
    open();
    try {
        // The listing's own statement as a derived table: its row limit and
        // condition count exactly as they list.
        return m_db.selectValue(QStringLiteral("SELECT COUNT(*) FROM (") + m_sql + QLatin1Char(')'), m_params)
            .toLongLong();
    } catch (const db::Error &e) {
        qCWarning(lcExcel) << "row count:" << e.message();
        // A failed count is logged and gives -1, so an export can go on without a total. Errors
        // from open() above are outside the try and reach the caller.
        return -1;
    }
}

bool TStatementRows::next(QVariantList &cells)
{
    open();
    if (!m_cursor.isOpen() || !m_cursor.next()) {
        return false;
    }
    const db::Row row = m_cursor.row();
    cells.clear();
    for (int i = 0; i < m_sourceColumns.size(); ++i) {
        const int c = m_sourceColumns[i];
        const TExportColumn &col = m_columns[i];
        // Tested before the kind, so a resident number is masked even if its column is numeric.
        // setHiddenShow() therefore has to be called before the first row is read.
        if (isResidentColumn(col.field)) {
            cells << MaskResidentNumber(row.text(c), m_hiddenShow);
        } else if (col.kind == TExportKind::Integer) {
            cells << row.int64(c);
        } else if (col.kind == TExportKind::Decimal) {
            cells << row.number(c);
        } else {
            cells << row.text(c);
        }
    }
    return true;
}

// The model is referenced, not copied, and must outlive this object. Columns are matched by the
// field name that each header gives under kFieldNameRole.
TModelRows::TModelRows(const QAbstractItemModel &model, QList<TExportField> fields)
    : m_model(model)
{
    QStringList names;
    for (int c = 0; c < model.columnCount(); ++c) {
        QString name = model.headerData(c, Qt::Horizontal, kFieldNameRole).toString();
        names << name;
    }
    m_sourceColumns = chooseColumns(names, fields);
    for (int c : m_sourceColumns) {
        // A model declares no column types, so the first row's edit value stands for the whole
        // column. In an empty model the sample is invalid and every column becomes Text; Memo is
        // not given here.
        const QVariant sample = model.rowCount() > 0 ? model.index(0, c).data(Qt::EditRole) : QVariant();
        const QString caption = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        m_columns << TExportColumn { names[c], captionFor(fields, names[c], caption),
            kindOf(QMetaType::Type(sample.typeId()), false) };
    }
}

QList<TExportColumn> TModelRows::columns()
{
    return m_columns;
}

qint64 TModelRows::rowCount()
{
    return m_model.rowCount();
}

bool TModelRows::next(QVariantList &cells)
{
    // m_row only moves forward, so one object delivers the rows once.
    if (m_row >= m_model.rowCount()) {
        return false;
    }
    cells.clear();
    for (int i = 0; i < m_sourceColumns.size(); ++i) {
        const QModelIndex index = m_model.index(m_row, m_sourceColumns[i]);
        const TExportColumn &col = m_columns[i];
        if (col.field.compare(QLatin1String("JUMINNO"), Qt::CaseInsensitive) == 0) {
            // The model shows the stored (scrambled) value of this column.
            cells << MaskResidentNumber(index.data(Qt::DisplayRole).toString(), m_hiddenShow);
        } else if (col.kind == TExportKind::Text) {
            cells << index.data(Qt::DisplayRole).toString();
        } else {
            // Numbers come from the edit role because the display text may be formatted: a text
            // such as 1,000 would not convert back to a number in writeCell().
            cells << index.data(Qt::EditRole);
        }
    }
    ++m_row;
    return true;
}

// ---- writers -------------------------------------------------------------------------

bool WriteGridHtml(
    QIODevice &device, IExportRows &rows, const TGridHtmlOptions &options, const TExportProgress &progress)
{
    HtmlOut out(device);
    QList<TExportColumn> columns;
    for (const TExportColumn &c : rows.columns()) {
        columns << c;
    }
    // Parallel to columns. The same flags steer the headers and the cells, so leaving out memos
    // keeps both in line.
    QList<bool> keep;
    for (const TExportColumn &c : columns) {
        keep << (c.kind != TExportKind::Memo || options.withMemo);
    }
    writeHead(out, options.title, "Gridpress", QStringLiteral("굴림"));
    // Titles containing the customer list title get no title row; they still appear in the
    // document head.
    if (!options.title.contains(text(kCustomerListExportTitle))) {
        out.line(QStringLiteral("<tr bgcolor='#00D8E9EC'>"));
        out.line(QStringLiteral("<td align='Center'><font face = '굴림' size=2.5>%1</font></td>")
                     .arg(HtmlEscaped(options.title)));
        out.line(QStringLiteral("</tr>"));
    }
    auto headerRow = [&](bool captions) {
        out.line(QStringLiteral("<tr bgcolor='yellow'>"));
        for (int i = 0; i < columns.size(); ++i) {
            if (keep[i]) {
                out.line(QStringLiteral("<td align='Center'>%1</td>")
                             .arg(HtmlEscaped(captions ? columns[i].caption : columns[i].field)));
            }
        }
        out.line(QStringLiteral("</tr>"));
    };
    // Field names form the first yellow row; captions, when wanted, form a second one below it.
    headerRow(false);
    if (options.withCaptions) {
        headerRow(true);
    }
    QVariantList cells;
    qint64 done = 0;
    while (rows.next(cells)) {
        out.line(QStringLiteral("<tr>"));
        // The second bound covers a source that hands out fewer cells than it has columns.
        for (int i = 0; i < columns.size() && i < cells.size(); ++i) {
            if (keep[i]) {
                writeCell(out, columns[i].kind, cells[i]);
            }
        }
        out.line(QStringLiteral("</tr>"));
        ++done;
        // Asked after each finished row. On false the document is left without its closing tags,
        // so the caller has to discard it, as TExcelExport::write() does.
        if (progress && !progress(done)) {
            return false;
        }
    }
    writeTail(out);
    return true;
}

int TStringGrid::columnCount() const
{
    int n = 0;
    for (const QStringList &row : rows) {
        // The widest row decides: rows of 3, 5 and 2 cells give 5, and an empty grid gives 0.
        n = std::max(n, int(row.size()));
    }
    return n;
}

TStringGrid StringGridFromModel(const QAbstractItemModel &model)
{
    TStringGrid grid;
    QStringList header;
    bool anyHeader = false;
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString h = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        anyHeader = anyHeader || !h.isEmpty();
        header << h;
    }
    // The header becomes an ordinary first row, and only if at least one column has a header text;
    // otherwise the grid starts with the data.
    if (anyHeader) {
        grid.rows << header;
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c) {
            row << model.index(r, c).data(Qt::DisplayRole).toString();
        }
        grid.rows << row;
    }
    return grid;
}

bool WriteStringGridHtml(QIODevice &device, const TStringGrid &grid, const TStringGridHtmlOptions &options,
    const TExportProgress &progress)
{
    HtmlOut out(device);
    const int columns = grid.columnCount();
    writeHead(out, options.title, "(주)Sorvanti", QStringLiteral("맑은 고딕"));
    auto spanning = [&](const QString &s) {
        // With one column there is nothing to span, so the title is then a plain cell without the
        // background colour.
        if (columns == 1) {
            out.raw(QStringLiteral("<td>%1</td>\n").arg(HtmlEscaped(s)));
        } else {
            out.raw(QStringLiteral("<td bgcolor=\"#CCFFFF\" colspan=\"%1\">%2</td>\n")
                        .arg(columns)
                        .arg(HtmlEscaped(s)));
        }
    };
    if (!options.title.isEmpty()) {
        out.line(QStringLiteral("<tr >"));
        spanning(options.title);
        out.line(QStringLiteral("</tr>"));
    }
    if (!options.subtitle.isEmpty()) {
        out.line(QStringLiteral("<tr>"));
        spanning(options.subtitle);
        out.line(QStringLiteral("</tr>"));
    }
    qint64 done = 0;
    for (const QStringList &row : grid.rows) {
        out.line(QStringLiteral("<tr>"));
        for (int c = 0; c < columns; ++c) {
            // value() gives an empty text past the end of a short row, so every table row gets the
            // same number of cells.
            const QString cell = row.value(c);
            // Only long texts (more than 250 bytes) have their line breaks replaced.
            if (cp949::byteLength(cell) <= 250) {
                out.raw(QStringLiteral("<td>%1</td>\n").arg(HtmlEscaped(cell)));
            } else {
                // The length is measured before escaping: 125 Hangul syllables make 250 bytes and
                // stay in the plain form, 126 make 252 and come here. Escaping precedes
                // joinLines(), so markup in options.newline survives.
                out.raw(QStringLiteral("<td><p>") + joinLines(HtmlEscaped(cell), options.newline)
                    + QStringLiteral("</p></td>\n"));
            }
        }
        out.line(QStringLiteral("</tr>"));
        ++done;
        if (progress && !progress(done)) {
            return false;
        }
    }
    writeTail(out);
    return true;
}

// ---- the export ----------------------------------------------------------------------

QString ExcelExportFolder(const QString &setting)
{
    if (setting.size() >= 4 && QFileInfo(setting).isDir()) {
        return setting;
    }
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return desktop.isEmpty() ? QDir::homePath() : desktop;
}

QString ChooseExcelExportFile(const QString &folder)
{
    QString path;
    for (int n = 0; n < 3; ++n) {
        path = QDir(folder).filePath(QStringLiteral("excel_temp%1.htm").arg(n));
        // An older export under the name is deleted here; one that cannot be removed sends the
        // loop on to the next number. If all three resist, excel_temp2.htm is returned although it
        // still exists, and write() recognises the failure by that. For a folder that does not
        // exist the same name comes back, and opening it fails later.
        if (QFileInfo(folder).isDir() && (!QFileInfo::exists(path) || QFile::remove(path))) {
            break;
        }
    }
    return path;
}

TExcelExport::TExcelExport(TExcelExportEnv env)
    : m_env(std::move(env))
{
}

TExcelExportResult TExcelExport::write(const QString &folder, const Writer &writer)
{
    TExcelExportResult r;
    // The right is checked before a name is chosen, because choosing one may already delete an
    // earlier export.
    if (!allowed()) {
        return { TExcelExportResult::Status::Denied, text(kMsgExcelNoRight), {}, 0 };
    }
    r.file = ChooseExcelExportFile(folder);
    if (QFileInfo::exists(r.file)) {
        return { TExcelExportResult::Status::NoFileName, text(kMsgExcelNoFile), r.file, 0 };
    }
    // QSaveFile writes to a temporary file and renames it in commit(), so no half-written document
    // shows under the chosen name.
    QSaveFile file(r.file);
    bool complete = false;
    if (file.open(QIODevice::WriteOnly)) {
        try {
            // Only database errors are turned into a result here. The rows are read while the file
            // is being written, so such an error can come after many rows.
            complete = writer(file);
        } catch (const db::Error &e) {
            qCWarning(lcExcel) << "export read:" << e.message();
            file.cancelWriting();
            return { TExcelExportResult::Status::Failed, text(kMsgExcelFailed) + QLatin1Char('\n') + e.message(),
                r.file, 0 };
        }
    }
    // An open file with an incomplete document means the progress callback stopped the writer.
    // After cancelWriting() the commit() call discards the temporary file.
    if (!complete && file.isOpen()) {
        file.cancelWriting();
        file.commit();
        return { TExcelExportResult::Status::Cancelled, {}, r.file, 0 };
    }
    // Reached with a closed file when opening failed, and with an open one when the document is
    // complete; commit() also fails for an earlier write error, such as a full disk.
    if (!file.isOpen() || !file.commit()) {
        qCWarning(lcExcel) << "export write:" << r.file << file.errorString();
        return { TExcelExportResult::Status::Failed, text(kMsgExcelFailed), r.file, 0 };
    }
    r.message = text(kMsgExcelDone);
    return r;
}

TExcelExportResult TExcelExport::exportGrid(
    IExportRows &rows, TGridHtmlOptions options, const QString &folder, const TExportProgress &progress)
{
    rows.setHiddenShow(m_env.user.hiddenShow);
    qint64 done = 0;
    TExcelExportResult r = write(folder, [&](QIODevice &out) {
        // The wrapper counts rows even when the caller gave no progress callback; the count is
        // reported only for a successful export and is 0 otherwise.
        return WriteGridHtml(out, rows, options, [&](qint64 n) {
            done = n;
            return !progress || progress(n);
        });
    });
    r.rows = r.ok() ? done : 0;
    return r;
}

TExcelExportResult TExcelExport::exportStringGrid(const TStringGrid &grid, const TStringGridHtmlOptions &options,
    const QString &folder, const TExportProgress &progress)
{
    TExcelExportResult r
        = write(folder, [&](QIODevice &out) { return WriteStringGridHtml(out, grid, options, progress); });
    // Counts every row of the grid, including the header row that StringGridFromModel() may have
    // put first.
    r.rows = r.ok() ? grid.rows.size() : 0;
    return r;
}

bool TExcelExport::openFile(const QString &file) const
{
    // The configured program comes first, then the desktop hook, then xdg-open. A configured path
    // that is no file is passed over without a message.
    if (!m_env.program.isEmpty() && QFileInfo(m_env.program).isFile()) {
        // An absolute path keeps the started program independent of the working directory.
        const QStringList args { QFileInfo(file).absoluteFilePath() };
        return m_env.start ? m_env.start(m_env.program, args) : QProcess::startDetached(m_env.program, args);
    }
    if (m_env.openWithDesktop) {
        return m_env.openWithDesktop(file);
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !opener.isEmpty() && QProcess::startDetached(opener, { QFileInfo(file).absoluteFilePath() });
}
