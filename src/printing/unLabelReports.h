#pragma once
// Address labels (small envelopes 3 across, large envelopes 2 across,
// registered mail and parcels 2 across) and the sender's own labels, as
// reports of the band engine. Each label mode has two or three fixed
// layouts; the zip-code position of the general print setup picks one.

#include "unPrintSetup.h"
#include "unReport.h"

#include <QString>

enum class TLabelMode { Small = 2, Large = 3, Parcel = 8 };
enum class TLabelLayout { Main, Company, Address };

// The layout a zip-code position selects for a mode.
TLabelLayout LabelLayoutFor(TLabelMode mode, int zipcodePosition);
// The print setup record of a mode (1, 2 or 3).
int LabelSetupRecord(TLabelMode mode);

// A name of exactly three two-byte syllables printed spread ("%s  %s %s"),
// anything else unchanged.
QString SpreadName(const QString &name);
// The zip code's digits (a dash after the third of exactly six), one space
// between neighbouring characters.
QString SpreadZipcode(const QString &zipcode);
// A start position of a sheet as the margins dialog corrects it.
int ClampStartPosition(int position, int sheetLabels);

// The customer labels of a mode over ADDR rows. Placeholder rows (null rows)
// are left empty: the source gives skip_labels - 1 of them first
// (TSkipLabelsSource).
TReport BuildAddressLabelReport(TLabelMode mode, const TPrintSetup &setup);

// The sender's labels over rows of the fields NAME, JONCHING, ADDR1, ADDR2,
// SOSOK and ZIPCODE: small sheets (record 1) for dm_mode 0, else large.
TReport BuildSenderLabelReport(int dmMode, const TPrintSetup &setup);
// The rows of the sender label run: skip_labels - 1 empty ones, then one per
// copy, each field cut to its column width.
std::vector<TDataRow> SenderLabelRows(const TSenderLabel &label, const TPrintSetup &setup);

// Gives `skip` placeholder rows before the rows of its source.
class TSkipLabelsSource : public IReportSource
{
public:
    TSkipLabelsSource(IReportSource &inner, int skip)
        : m_inner(inner)
        , m_skip(std::max(0, skip))
    {
    }
    void restart() override
    {
        m_given = 0;
        m_inner.restart();
    }
    bool next(TDataRow &row) override
    {
        if (m_given < m_skip) {
            ++m_given;
            row = TDataRow();
            return true;
        }
        return m_inner.next(row);
    }
    QString error() const override { return m_inner.error(); }

private:
    IReportSource &m_inner;
    int m_skip;
    int m_given = 0;
};

// The report tint of frames and filled bands (light blue).
inline const QColor kReportTint(218, 244, 254);
