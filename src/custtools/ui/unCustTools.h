#pragma once
// The customer tools in the running program: the statistics as work form 9,
// the main window's dialogs of the reassignment, number reformat and demo
// customers, and the first show's unattended reformat and damaged-record
// cleaner.

class QWidget;
class TDm;

// The file whose presence in System/Sqls asks for the unattended reformat.
inline constexpr char kTelReformatMarker[] = "_run_v2000.run";

void RegisterCustomerToolForms(TDm &dm);
void RunTelReformatIfWaiting(TDm &dm, QWidget *owner);
void ShowClearErrorRecord(TDm &dm, QWidget *owner);
