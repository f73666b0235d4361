#pragma once
// The whole start of Vudovor, from the single-instance check to the end of
// the message loop; the program's main only makes the application and
// calls it. Returns the exit code (0 on every path).

#include <QObject>

#include <functional>
#include <memory>

class QApplication;
class QWidget;
class TDm;
class TfrmAddrmain;
struct TConfigAddress;

// The libraries above the core plug their parts into the run: the telephony
// link started in the main window's first show (owned until it closes), and
// whatever registers work forms before the window is made.
struct TProgramParts {
    std::function<std::unique_ptr<QObject>(TDm &dm, TfrmAddrmain &window)> startTelephony;
    std::function<void(TDm &dm)> registerWorkForms;
    // Commands of those libraries on the main window, once it is made.
    std::function<void(TDm &dm, TfrmAddrmain &window)> attachWindow;
    // The notice of a failed automatic message, in the first show.
    std::function<void(TDm &dm, QWidget *owner)> showAutoSendResult;
    // The postal search of the settings dialog (true: an address was chosen).
    std::function<bool(TDm &dm, QWidget *owner, const QString &word, TConfigAddress &chosen)> lookupAddress;
    // The first show's unattended number reformat, and the damaged-record
    // cleaner of "CLEAR_ERROR_RECORD".
    std::function<void(TDm &dm, QWidget *owner)> runTelReformatIfWaiting;
    std::function<void(TDm &dm, QWidget *owner)> showClearErrorRecord;
};

// Set to "1", the program stops right after the single-instance step: the
// running copy prints "FIRST" and waits for one command, which it prints;
// a later start prints "SECOND" after it has sent "RAISE". Used by the test
// of two real processes.
inline constexpr char kInstanceProbeEnv[] = "VUDOVOR_INSTANCE_PROBE";

int RunVudovor(QApplication &app, const TProgramParts &parts = {});
