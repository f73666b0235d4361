/*
 * Picks a text and background colour pair for one call log cell from its field name and the texts
 * of its row.
 */
#include "unCtiLogLook.h"

std::optional<TCtiCellColors> CtiCellColors(const QString &field, const TCtiRowLook &row)
{
    const QString f = field.toUpper();
    if (f == QLatin1String("SUBAL")) {
        const QString s = row.subal.trimmed();
        if (s == QStringLiteral("수신")) {
            return TCtiCellColors { kColorBlack, RgbColor(255, 255, 128) };
        }
        if (s == QStringLiteral("저장")) {
            return TCtiCellColors { kColorBlack, RgbColor(192, 192, 192) };
        }
        if (s == QStringLiteral("걸기")) {
            return TCtiCellColors { kColorWhite, RgbColor(0, 217, 0) };
        }
        return std::nullopt;
    }
    if (f == QLatin1String("GUBUN")) {
        // Either sign of a recording is enough, so a row with a file name in RECFILE turns orange
        // whatever its GUBUN says.
        if (!row.recfile.trimmed().isEmpty() || row.gubun.trimmed() == QStringLiteral("녹취")) {
            return TCtiCellColors { kColorWhite, RgbColor(255, 128, 0) };
        }
        return std::nullopt;
    }
    if (f == QLatin1String("ASDATETIME")) {
        // Yellow lasts only while a visit is planned and no visit date is entered; filling
        // ASDATETIME ends it.
        if (!row.aspdatetime.trimmed().isEmpty() && row.asdatetime.trimmed().isEmpty()) {
            return TCtiCellColors { kColorBlack, RgbColor(255, 255, 0) };
        }
        return std::nullopt;
    }
    if (f == QLatin1String("CTIMES_GUBUN")) {
        return TCtiCellColors { RgbColor(0, 0, 255), kColorWhite };
    }
    if (f == QLatin1String("RTIMES_GUBUN")) {
        return TCtiCellColors { RgbColor(255, 0, 0), kColorWhite };
    }
    return std::nullopt;
}
