#pragma once
// "프린트 환경 설정": the printer every later print of this run starts on.

class QPrinter;
class QWidget;

// The printer dialog; the chosen printer is kept for the run.
void ShowPrinterSetup(QWidget *owner);
// Puts a new printer on the printer chosen there (nothing before a choice).
void ApplyChosenPrinter(QPrinter &printer);
