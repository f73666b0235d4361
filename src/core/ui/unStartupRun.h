#pragma once
// The whole start of Vudovor, from the single-instance check to the end of
// the message loop; the program's main only makes the application and
// calls it. Returns the exit code (0 on every path).

class QApplication;

// Set to "1", the program stops right after the single-instance step: the
// running copy prints "FIRST" and waits for one command, which it prints;
// a later start prints "SECOND" after it has sent "RAISE". Used by the test
// of two real processes.
inline constexpr char kInstanceProbeEnv[] = "VUDOVOR_INSTANCE_PROBE";

int RunVudovor(QApplication &app);
