// 10,000 address labels of the generated database to PDF (3 x 9 small
// envelope sheets), beside glabels-3-batch making the same labels from a CSV
// of the same rows on an equivalent 3 x 9 sheet, in the same run. Prints the
// time and the peak memory of each; ours is also run with 1,000 labels to
// show that memory does not grow with the label count. glabels comes from
// bench/glabels-setup.sh (not installed by CI). Usage:
//   vudovor_bench_print [--sizes 1000000] [--labels 10000] [--folder DIR]

#include "benchdata.h"

#include "dbEnvironment.h"
#include "unLabelReports.h"
#include "unPrintSource.h"
#include "unReportPaint.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <sys/resource.h>

namespace
{

QTextStream out(stdout);

// Looks for the line of /proc/self/status that starts with field, which has to carry its colon, as
// in "VmHWM:". From "VmHWM:   51200 kB" the text after the field is trimmed to "51200 kB", and the
// part before the space gives 51200. An unreadable file or an absent field gives -1.
long StatusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(int(strlen(field))).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

// Resets the peak so each run reports its own (Linux 4.0 and later).
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write("5");
    }
}

// The labels' rows: the first rows by name, each given a home address.
TListStatement LabelRows(int labels)
{
    // The aliased constants give each row the address columns a label prints. ADD12 ends in six
    // characters cut from the customer's OID, so the address text can differ from label to label.
    // The row count goes into the SQL text itself, which leaves the parameter list empty.
    return { QStringLiteral("SELECT FIRST %1 ADDR.*, CAST('집' AS CHAR(7)) AS PRN_ADR, "
                            "CAST('04524' AS CHAR(10)) AS ZIP1, "
                            "CAST('서울특별시 중구 세종대로' AS VARCHAR(60)) AS ADD11, "
                            "CAST('110 똠빌딩' AS VARCHAR(40)) || ' ' || SUBSTRING(ADDR.OID FROM 15 FOR 6) AS ADD12, "
                            "CAST('님' AS CHAR(6)) AS JONCHING FROM ADDR ORDER BY NAME")
                 .arg(labels),
        {} };
}

// One run's result. A negative seconds means that there is nothing to report, and Row tests it
// before any other field; pages stays 0 where the page count is not known.
struct Figures {
    double seconds = 0;
    long peakKb = 0;
    int pages = 0;
};

Figures Ours(db::Database &dbh, int labels, const QString &pdf)
{
    TPrintSetup setup = DefaultPrintSetup();
    setup[kPrnGeneral].zipcode_position = 0;
    const TReport report = BuildAddressLabelReport(TLabelMode::Small, setup);
    TStatementSource rows(dbh, LabelRows(labels));
    // Report and row source are built before this point, so neither their time nor their memory
    // counts. The peak has to be reset before the resident size is read: VmHWM then starts from
    // the present size, and the difference taken after the export is the growth during this run,
    // not the peak of an earlier one.
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    QString message;
    TRunStats stats;
    if (!ExportReportPdf(report, rows, pdf, &message, &stats)) {
        out << "  ours: " << message << "\n";
    }
    Figures f;
    f.seconds = double(t.nsecsElapsed()) / 1e9;
    f.peakKb = StatusKb("VmHWM:") - before;
    f.pages = stats.pages;
    return f;
}

// The same rows as CSV and a glabels document of the same sheet.
void WriteGlabelsInput(db::Database &dbh, int labels, const QString &folder)
{
    // The header names ZIP, ADDR and NAME are the keys that the Field elements of the glabels
    // document refer to, so both have to change together.
    QFile csv(folder + QStringLiteral("/labels.csv"));
    csv.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream cs(&csv);
    cs << "ZIP,ADDR,NAME\n";
    TStatementSource rows(dbh, LabelRows(labels));
    rows.restart();
    TDataRow row;
    // Quotes a CSV value and doubles the quotes inside it, so a comma or a quote in a name or
    // address stays within its column: a"b becomes "a""b". The value is taken by copy because
    // replace changes it in place.
    const auto quoted = [](QString s) -> QString { return QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    while (rows.next(row)) {
        cs << quoted(SpreadZipcode(row.text(QStringLiteral("ZIP1")))) << ','
           << quoted(row.text(QStringLiteral("ADD11")) + QLatin1Char(' ') + row.text(QStringLiteral("ADD12"))) << ','
           << quoted(SpreadName(row.text(QStringLiteral("NAME"))) + QStringLiteral(" 님")) << '\n';
    }
    cs.flush();
    csv.close();
    // Label size in millimetres from units of 1/96 inch: 236 gives about 62.4 mm and 113 about
    // 29.9 mm. With the margins and steps of the layout below, three columns end at 10 + 2 x 63.4
    // + 62.4 = 199.3 mm and nine rows at 14 + 9 x 29.9 = 283 mm, inside the 210 x 297 mm of A4.
    const double w = 236 * 25.4 / 96, h = 113 * 25.4 / 96;
    QFile doc(folder + QStringLiteral("/labels.glabels"));
    doc.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream ds(&doc);
    // Writes one text box bound to a CSV column, position and size in millimetres from the label's
    // corner. It appends straight to the document, so it may be called only between the opening
    // and closing Objects tags.
    const auto text = [&](double x, double y, double tw, double th, const char *justify, double pt, bool bold, const char *field) {
        ds << QStringLiteral("    <Object-text x=\"%1mm\" y=\"%2mm\" w=\"%3mm\" h=\"%4mm\" justify=\"%5\" valign=\"Top\" auto_shrink=\"False\" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\">\n"
                             "      <Span font_family=\"NanumGothic\" font_size=\"%6\" font_weight=\"%7\" font_italic=\"False\" color=\"0x000000ff\" line_spacing=\"1\"><Field name=\"%8\"/></Span>\n"
                             "    </Object-text>\n")
                  .arg(x).arg(y).arg(tw).arg(th).arg(QLatin1String(justify)).arg(pt).arg(bold ? "Bold" : "Regular").arg(QLatin1String(field));
    };
    ds << "<?xml version=\"1.0\"?>\n<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
       << QStringLiteral("  <Template brand=\"Vudovor\" part=\"small-3x9\" size=\"A4\" description=\"3 x 9\">\n"
                         "    <Meta category=\"label\"/>\n"
                         "    <Label-rectangle id=\"0\" width=\"%1mm\" height=\"%2mm\" round=\"0mm\">\n"
                         "      <Markup-margin size=\"1mm\"/>\n"
                         "      <Layout nx=\"3\" ny=\"9\" x0=\"10mm\" y0=\"14mm\" dx=\"%3mm\" dy=\"%2mm\"/>\n"
                         "    </Label-rectangle>\n  </Template>\n")
              .arg(w).arg(h).arg(w + 1)
       << "  <Objects id=\"0\" rotate=\"False\">\n";
    // The boxes stack without overlap: 2 to 7 mm, 8 to 18 mm and 21 to 27 mm of a label 29.9 mm
    // high.
    text(2, 2, w - 4, 5, "Left", 11, true, "ZIP");
    text(2, 8, w - 4, 10, "Left", 9, false, "ADDR");
    text(2, 21, w - 8, 6, "Right", 10, true, "NAME");
    ds << "  </Objects>\n  <Merge type=\"Text/Comma/Line1Keys\" src=\"" << folder << "/labels.csv\"/>\n</Glabels-document>\n";
    ds.flush();
}

// Needs the files from WriteGlabelsInput in the same folder. The time covers the whole process,
// from its start to its exit.
Figures Glabels(const QString &folder)
{
    Figures f;
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));
    if (exe.isEmpty()) {
        f.seconds = -1;
        return f;
    }
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, { QStringLiteral("-o"), folder + QStringLiteral("/glabels.pdf"), folder + QStringLiteral("/labels.glabels") });
    // Waits without a time limit. The child has to be waited for before getrusage, as
    // RUSAGE_CHILDREN counts only children that have ended and been reaped.
    p.waitForFinished(-1);
    f.seconds = double(t.nsecsElapsed()) / 1e9;
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage); // the largest waited-for child: glabels
    f.peakKb = usage.ru_maxrss;
    if (p.exitCode() != 0 || !QFileInfo::exists(folder + QStringLiteral("/glabels.pdf"))) {
        out << "  glabels-3-batch failed: " << QString::fromUtf8(p.readAll()).left(300) << "\n";
        f.seconds = -1;
    }
    return f;
}

void Row(const QString &what, int labels, const Figures &f)
{
    if (f.seconds < 0) {
        out << QStringLiteral("  %1 not available (bash bench/glabels-setup.sh installs it)\n").arg(what, -26);
        return;
    }
    // The lower bound on the seconds keeps the rate from dividing by zero. 10,000 labels in 2.5 s
    // print as 4000 labels/s.
    out << QStringLiteral("  %1 %2 labels  %3 s  %4 labels/s  peak +%5 MiB %6\n")
               .arg(what, -26)
               .arg(labels, 6)
               .arg(f.seconds, 8, 'f', 2)
               .arg(labels / std::max(f.seconds, 1e-9), 8, 'f', 0)
               .arg(f.peakKb / 1024.0, 7, 'f', 1)
               .arg(f.pages > 0 ? QStringLiteral("(%1 pages)").arg(f.pages) : QString());
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin; offscreen lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    db::PrepareClientEnvironment();
    QApplication app(argc, argv);
    QStringList sizes { QStringLiteral("1000000") };
    int labels = 10000;
    QString folder = QDir::tempPath() + QStringLiteral("/vudovor-bench");
    const QStringList args = app.arguments();
    // Options are read in pairs of name and value. An unknown name is skipped with its value, and
    // a last name without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes = args[i + 1].split(QLatin1Char(','));
        } else if (args[i] == QLatin1String("--labels")) {
            labels = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--folder")) {
            folder = args[i + 1];
        }
    }
    QDir().mkpath(folder);
    const QString work = folder + QStringLiteral("/print");
    QDir().mkpath(work);
    for (const QString &size : sizes) {
        BenchData data;
        data.customers = size.toLongLong();
        data.calls = data.customers;
        data.database = QStringLiteral("%1/bench_%2.fdb").arg(folder).arg(data.customers);
        // A database error ends only the current size: its message is printed and the loop goes on
        // with the next one.
        try {
            EnsureBenchDatabase(data);
            db::Database dbh;
            dbh.attach({ .database = data.database, .password = data.password });
            out << "== " << data.customers << " customers, embedded\n";
            // A tenth of the labels, 1,000 by default, goes to its own PDF; its peak is the one to
            // compare with the full run on the next line.
            Row(QStringLiteral("vudovor labels to PDF"), labels / 10, Ours(dbh, labels / 10, work + QStringLiteral("/ours-small.pdf")));
            Row(QStringLiteral("vudovor labels to PDF"), labels, Ours(dbh, labels, work + QStringLiteral("/ours.pdf")));
            WriteGlabelsInput(dbh, labels, work);
            Row(QStringLiteral("glabels-3-batch"), labels, Glabels(work));
        } catch (const db::Error &e) {
            out << e.message() << "\n";
        }
    }
    return 0;
}
