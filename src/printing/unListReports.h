#pragma once
// The customer lists and cards of the print chooser as band reports: detail
// sheets (three or one customer a page), the telephone and fax list, the
// pocket telephone list, three kinds of business cards and the one-line
// detail list.

#include "unPrintSetup.h"
#include "unReport.h"

#include <QImage>
#include <QString>

#include <functional>

enum class TListMode {
    Detail3 = 0, // three customers a page
    Phones = 1,
    Pocket = 4,
    Card = 6, // photo, telephones, addresses
    Rows = 7, // one row a customer
    CardPhones = 9, // photo and telephones
    Detail1 = 10, // one customer a page with family and memo
    CardGroup = 11, // photo, relation and group
};

struct TListReportEnv {
    TPrintSetup setup;
    TPrintTitles titles;
    // The user's title of an ADDR field, empty when he has none.
    std::function<QString(const QString &field)> fieldTitle;
    bool hiddenShow = false; // HIDDENSHOW: resident numbers unmasked
    QString photoFolder;
    // The family rows of a customer (CONCERN, NAME, EXT1, JUMINNO, BIRTHDAY, BIRTHCHK).
    std::function<std::vector<TDataRow>(const QString &oid)> familyOf;
};

bool IsListMode(int mode);
TReport BuildListReport(TListMode mode, const TListReportEnv &env);

// The customer's photo: "<PICTURE>_prn.JPG", else "<PICTURE>.JPG" in the
// photo folder (found whatever the letter case); a null image when neither
// exists or the name would lead out of the folder.
QImage LoadCustomerPhoto(const QString &folder, const QString &picture);

// The pocket list's lines from customer rows: per customer a line with the
// name and then one line a number, the first number on the name's line.
// Fields NAME, NAME_NO, MODE ("." company, "P" mobile, "H" home, "O" office,
// "C" main office number) and TEL.
class TPocketListSource : public IReportSource
{
public:
    explicit TPocketListSource(IReportSource &customers)
        : m_customers(customers)
    {
    }
    void restart() override;
    bool next(TDataRow &row) override;
    QString error() const override { return m_customers.error(); }

private:
    IReportSource &m_customers;
    std::vector<TDataRow> m_pending;
    size_t m_pos = 0;
    qint64 m_number = 0;
};

// The print forms of a few columns.
QString SexText(const QString &sex);
QString SolarLunarText(const QString &birthchk);
QString MarriedText(const QString &marrychk);
