#pragma once
// The product beside the bare query, interleaved call by call: each call of
// the product is followed (or preceded, every other time) by the bare call,
// so both meet the same machine load and caches. Several repetitions each
// give a median; the figures are the medians of those, with the spread of
// the ratio over the repetitions.

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

struct PairFigures {
    double product = 0; // median of the repetitions' medians, ms
    double bare = 0;
    double productP99 = 0; // over every call of every repetition
    double bareP99 = 0;
    double ratioLow = 0; // the repetitions' lowest and highest median ratio
    double ratioHigh = 0;
    double ratio() const { return bare > 0 ? product / bare : 0; }
};

inline double BenchMedian(std::vector<double> v)
{
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double BenchQuantile(std::vector<double> v, double q)
{
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * q))];
}

inline double BenchTime(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// `calls` interleaved pairs per repetition; `i` counts over all repetitions.
inline PairFigures TimePairs(int repetitions, int calls, const std::function<void(int)> &product,
    const std::function<void(int)> &bare)
{
    PairFigures f;
    std::vector<double> productMedians, bareMedians, ratios, allProduct, allBare;
    int i = 0;
    for (int r = 0; r < repetitions; ++r) {
        std::vector<double> p, b;
        for (int c = 0; c < calls; ++c, ++i) {
            if (i % 2 == 0) {
                p.push_back(BenchTime([&] { product(i); }));
                b.push_back(BenchTime([&] { bare(i); }));
            } else {
                b.push_back(BenchTime([&] { bare(i); }));
                p.push_back(BenchTime([&] { product(i); }));
            }
        }
        allProduct.insert(allProduct.end(), p.begin(), p.end());
        allBare.insert(allBare.end(), b.begin(), b.end());
        productMedians.push_back(BenchMedian(p));
        bareMedians.push_back(BenchMedian(b));
        ratios.push_back(bareMedians.back() > 0 ? productMedians.back() / bareMedians.back() : 0);
    }
    f.product = BenchMedian(productMedians);
    f.bare = BenchMedian(bareMedians);
    f.productP99 = BenchQuantile(allProduct, 0.99);
    f.bareP99 = BenchQuantile(allBare, 0.99);
    f.ratioLow = *std::min_element(ratios.begin(), ratios.end());
    f.ratioHigh = *std::max_element(ratios.begin(), ratios.end());
    return f;
}

// One line: product, bare, ratio with its spread, and the target.
inline void PrintPair(QTextStream &out, const QString &what, const PairFigures &f, double target)
{
    out << QStringLiteral("  %1 %2 ms  bare %3 ms  ratio %4 (%5..%6, at most %7) %8   p99 %9 / %10 ms\n")
               .arg(what, -44)
               .arg(f.product, 9, 'f', 3)
               .arg(f.bare, 9, 'f', 3)
               .arg(f.ratio(), 5, 'f', 2)
               .arg(f.ratioLow, 0, 'f', 2)
               .arg(f.ratioHigh, 0, 'f', 2)
               .arg(target, 0, 'f', 1)
               .arg(f.ratio() <= target ? QStringLiteral("ok") : QStringLiteral("SLOW"))
               .arg(f.productP99, 0, 'f', 3)
               .arg(f.bareP99, 0, 'f', 3);
    out.flush();
}
