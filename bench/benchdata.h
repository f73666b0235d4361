#pragma once
// Generated customers and calls for the benchmarks: Korean names (with
// syllables that exist only in code page 949), formatted phone numbers spread
// over the five phone columns, and call rows over a year.

#include "dbDatabase.h"

#include <QString>
#include <QStringList>

#include <functional>

struct BenchData {
    QString database;  // connection text
    QString password;
    qint64 customers = 0;
    qint64 calls = 0;
};

// The phone number of generated customer i, in its stored (formatted) form.
QString BenchPhone(qint64 i);
// The customer name of generated customer i.
QString BenchName(qint64 i);

// Makes (or reuses, when it already holds the counts asked for) a database
// with the base schema and the generated rows. Prints progress to stderr.
void EnsureBenchDatabase(const BenchData &data);

// The usual main loop of a benchmark: every size on every target (the
// embedded file in `folder`, the test server when its password file is
// there), each measured by `measure`; a database error is printed and the
// next one runs.
int RunBenchTargets(const QStringList &sizes, const QStringList &targets, const QString &folder,
                    const std::function<void(const BenchData &, const QString &label)> &measure);

// The median of the run times of `body` (ms), run `runs` times with the run's number.
double BenchTimeIt(int runs, const std::function<void(int)> &body);
// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when unknown.
long BenchResidentKb(const char *field);
