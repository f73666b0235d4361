#pragma once
// Saves with the program's own attachment killed at a random moment.
//
// Each round starts one save (a row set's insert or edit post, or a bulk
// UPDATE of every row) and, on a second connection in another thread, deletes
// this attachment from MON$ATTACHMENTS after a random delay: before, during or
// after the save. Only the loop's own attachment is ever killed (other tests
// share the server). After the round the connection is restored when it was
// lost. At the end every save that answered success must be stored, no row
// stored twice and no bulk update applied twice or in part.

#include "fbfixture.h"

#include <QStringList>

#include <functional>

struct KillLoopOptions {
    quint32 seed = 1;
    int rounds = 100;
    int maxDelayUs = 6000; // the kill comes 0..maxDelayUs after the save starts
    qint64 boundMs = 15000; // the layer's bound for one call
    // Called when the connection cannot be restored: restarts a server that
    // crashed (true), so the loop goes on; the Firebird 3.0 server does crash
    // now and then under hundreds of kills.
    std::function<bool()> restartServer;
};

struct KillLoopResult {
    int saves = 0;
    int failed = 0; // saves that answered failure
    int killsLanded = 0; // rounds whose kill removed the attachment
    qint64 slowestMs = 0; // the longest save, successful or not
    int slowestRound = -1;
    QStringList problems; // empty when every rule held
};

// Runs the loop on a fresh database of `scratch` (its connection is used and
// left attached).
KillLoopResult RunKillLoop(FbScratch &scratch, const KillLoopOptions &options);
