#include "unPrinterSetup.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {
QString &chosenPrinter()
{
    static QString name;
    return name;
}
} // namespace

void ShowPrinterSetup(QWidget *owner)
{
    QPrinter printer(QPrinter::HighResolution);
    ApplyChosenPrinter(printer);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("프린트 환경 설정"));
    // Only the choice of printer is kept: pages and copies belong to each print.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() == QDialog::Accepted && printer.outputFormat() == QPrinter::NativeFormat) {
        chosenPrinter() = printer.printerName();
    }
}

void ApplyChosenPrinter(QPrinter &printer)
{
    if (!chosenPrinter().isEmpty()) {
        printer.setPrinterName(chosenPrinter());
    }
}
