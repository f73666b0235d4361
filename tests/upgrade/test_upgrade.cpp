/*
 * Tests the update itself: choosing a line from the server's list, fetching the archive, checking
 * its signature, unpacking, placing the files and running the script. Most tests build a fresh
 * UpdateCase, serve its folder by a loopback FTP server, call Run() on an engine and compare the
 * outcome and the installation with what was there before. The rule they share is that an update
 * which does not finish leaves the old program in place. The list parser, the speed formula and
 * the signing tool are also tested alone, without a server.
 */
#include "printers.h"
#include "unUpgradeProtocol.h"
#include "unUpgradeSign.h"
#include "upgradefixture.h"

#include <QThread>
#include <QTimer>

#include <unistd.h>

TEST(UpgradeList, FirstNewerLineWins)
{
    const QString installed = QString::fromLatin1(kInstalledVersion);
    // The first entry is 30 characters long and padded to 127 with no line end, so the newer entry
    // follows on the same line. Read as one line, it would begin with the old 06.00 and hide
    // 09.00; the second entry is found only if reading breaks after 127 characters.
    const QByteArray longLine = QByteArray("Ver:06.00_2005/01/01:0 old.zip").leftJustified(127, ' ')
                                + "Ver:09.00_2009/01/01:0 c.zip\n";
    struct Case {
        const char *what;
        QByteArray list;
        TListVerdict verdict;
        TNewVersion newer;
    };
    const Case cases[] = {
        {"the first newer line, though a later one is newer still",
         "Ver:07.02_2007/03/05:0 a.zip\r\nVer:07.03_2008/01/01:0 b.zip\r\n", TListVerdict::Newer,
         {"Ver:07.02_2007/03/05:0", "a.zip"}},
        {"only the installed version", "Ver:07.01_2006/01/01:0 same.zip\n", TListVerdict::Nothing, {}},
        {"blank and short lines skipped", "\n\r\nVer:9\nVer:07.05_2009/01/01:0\ta.zip\n", TListVerdict::Newer,
         {"Ver:07.05_2009/01/01:0", "a.zip"}},
        {"a long line read as two pieces", longLine, TListVerdict::Newer, {"Ver:09.00_2009/01/01:0", "c.zip"}},
        {"a newer line without an archive", "Ver:07.05_2009/01/01:0\n", TListVerdict::Damaged, {}},
        {"an archive outside the folder", "Ver:07.05_2009/01/01:0 ../../etc/x.zip\n", TListVerdict::Damaged, {}},
        {"binary noise", QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10), TListVerdict::Nothing, {}},
    };
    for (const Case &c : cases) {
        const TListResult r = FindNewerVersion(c.list, installed);
        EXPECT_EQ(r.verdict, c.verdict) << c.what;
        if (c.verdict == TListVerdict::Newer) {
            EXPECT_EQ(r.newer, c.newer) << c.what;
        }
    }
}

// The arguments are the average so far in KB/s, the bytes received and the seconds passed. 10240
// bytes in 2 seconds are 5 KB/s, and the mean with the earlier 1.0 is 3.0. With 0 seconds the old
// average is returned, which also avoids a division by zero.
TEST(UpgradeList, SpeedIsTheMeanOfTheAverageAndTheLastFigure)
{
    EXPECT_DOUBLE_EQ(TUpgradeEngine::NextSpeed(0, 2048, 1), 1.0);
    EXPECT_DOUBLE_EQ(TUpgradeEngine::NextSpeed(1.0, 10240, 2), 3.0);
    EXPECT_DOUBLE_EQ(TUpgradeEngine::NextSpeed(4.0, 999, 0), 4.0) << "nothing in the first second";
}

// Follows one good update to its end. The script exits with 3 unless it finds the new program
// already placed, so Done also proves the order of placing and running.
TEST(Upgrade, ASignedUpdateIsPlacedAndItsScriptRuns)
{
    UpdateCase u;
    u.prepareGood();
    LoopbackFtp server(u.serverFolder());
    TUpgradeEngine engine(u.config(server));
    QStringList versions;
    QObject::connect(&engine, &TUpgradeEngine::newVersion, [&](const QString &v, const QString &path) {
        versions << v << path;
    });
    const TUpgradeOutcome r = engine.Run();
    ASSERT_EQ(r.end, TUpgradeEnd::Done) << r.message.toStdString();
    EXPECT_EQ(versions, QStringList({"Ver:07.02_2007/03/05:0", "Temp/a.zip"}));

    const QString install = u.installFolder();
    EXPECT_EQ(ReadAll(install + "/Vudovor"), "new program");
    EXPECT_TRUE(QFileInfo(install + "/Vudovor").isExecutable());
    EXPECT_EQ(ReadAll(install + "/system/Sqls/new.sql"), "-- new script");
    EXPECT_EQ(ReadAll(install + "/system/version.ini"), "[VERSION]\r\nversion=old\r\n") << "not in the archive";
    EXPECT_FALSE(QFileInfo::exists(install + "/upgrade.sh")) << "the script is not installed";
    // The script got the install folder and the settings' root, and ran in
    // the unpacked archive.
    EXPECT_EQ(ReadAll(install + "/script-ran"),
              (QDir::cleanPath(install) + "\n" + u.dir().filePath("root") + "\n"
               + QDir::cleanPath(UnpackFolder(u.workFolder())) + "\n")
                  .toUtf8());

    // The work folder was cleared first; its hidden files stay.
    EXPECT_FALSE(QFileInfo::exists(u.workFolder() + "/old-leftover.zip"));
    EXPECT_TRUE(QFileInfo::exists(u.workFolder() + "/.keep"));
}

TEST(Upgrade, ARefusedUpdateLeavesTheInstallationAsItWas)
{
    struct Case {
        const char *what;
        std::function<void(UpdateCase &)> prepare;
        const char16_t *message;
        // Most rows expect a failure, so only the rows with nothing to install name another end.
        TUpgradeEnd end = TUpgradeEnd::Failed;
    };
    // Makes a preparation step that adds entries to an otherwise good archive. They go in at index
    // 1, behind the program and before the script, so a bad entry sits among good ones. The
    // archive is signed as usual, so the refusal has to come from the entry and not from the
    // signature.
    const auto withEntries = [](QList<ZipEntry> extra) {
        return [extra](UpdateCase &u) {
            u.writeList("Ver:07.02_2007/03/05:0 a.zip\n");
            QList<ZipEntry> entries = GoodEntries();
            for (const ZipEntry &e : extra) {
                entries.insert(1, e);
            }
            u.writeArchive(entries);
        };
    };
    const Case cases[] = {
        {"signed with another key",
         [](UpdateCase &u) {
             u.prepareGood();
             // Replaces the good signature by one that is valid in itself but made with a key the
             // configuration does not name.
             u.signArchive(MakeKeys(u.dir(), "stranger.key").privateKeyFile);
         },
         u"서명이 올바르지 않아"},
        {"no signature on the server",
         [](UpdateCase &u) {
             u.writeList("Ver:07.02_2007/03/05:0 a.zip\n");
             u.writeArchive(GoodEntries(), false);
         },
         u"서명이 없어"},
        {"a signature file of noise",
         [](UpdateCase &u) {
             u.prepareGood();
             WriteFile(u.serverFolder() + "/a.zip.sig", "not a signature");
         },
         u"서명이 올바르지 않아"},
        {"an archive changed after signing",
         [](UpdateCase &u) {
             u.prepareGood();
             QFile f(u.serverFolder() + "/a.zip");
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("x");
         },
         u"서명이 올바르지 않아"},
        {"an entry that climbs out", withEntries({{"../escaped.txt", "out"}}), u"설치 폴더 밖을"},
        {"an absolute entry", withEntries({{"/tmp/vudovor-abs-entry.txt", "out"}}), u"설치 폴더 밖을"},
        {"a link entry", withEntries({{"system/link", "/etc/passwd", 0120777}}), u"링크나 특수 파일"},
        {"a truncated archive, signed as it is",
         [](UpdateCase &u) {
             // The half archive is signed again after cutting, so it passes the signature check
             // and the damage has to be noticed when it is opened.
             u.prepareGood();
             const QString path = u.serverFolder() + "/a.zip";
             const QByteArray whole = ReadAll(path);
             WriteFile(path, whole.left(whole.size() / 2));
             u.signArchive(u.keys().privateKeyFile);
         },
         u"손상되어"},
        {"no script in the archive",
         [](UpdateCase &u) {
             u.writeList("Ver:07.02_2007/03/05:0 a.zip\n");
             u.writeArchive({{"Vudovor", "new program", 0100755}});
         },
         u"upgrade.sh가 없어"},
        {"a script that fails: the placed files go back",
         [](UpdateCase &u) {
             u.writeList("Ver:07.02_2007/03/05:0 a.zip\n");
             u.writeArchive(GoodEntries("#!/bin/sh\necho half > \"$1/half-done\"\nexit 1\n"));
         },
         u"종료 코드 1"},
        {"a file that cannot be placed: the ones placed before it go back",
         [](UpdateCase &u) {
             u.prepareGood();
             // A folder now stands where new.sql should go. The program comes earlier in the
             // archive, so it is already replaced when this entry fails and has to be put back.
             // Snapshot lists files only, so the empty folder does not show in it.
             QDir().mkpath(u.installFolder() + "/system/Sqls/new.sql");
         },
         u"설치할 수 없습니다"},
        {"an installed folder that links out of the installation",
         [](UpdateCase &u) {
             u.prepareGood();
             QDir().mkpath(u.dir().filePath("elsewhere"));
             // Placing new.sql through this link would write into "elsewhere", which the check for
             // elsewhere/new.sql below would reveal.
             QFile::link(u.dir().filePath("elsewhere"), u.installFolder() + "/system/Sqls");
         },
         u"설치 폴더 밖으로"},
        {"a damaged list", [](UpdateCase &u) { u.writeList("Ver:07.09_2010/01/01:0\n"); },
         u"upgrade.inf)이 올바르지 않습니다"},
        {"no list on the server", [](UpdateCase &) {}, u"업그래이드 할 내용이 없습니다.", TUpgradeEnd::NothingToDo},
        {"nothing newer",
         [](UpdateCase &u) {
             u.writeList("Ver:07.01_2006/01/01:0 a.zip\n");
             u.writeArchive(GoodEntries());
         },
         u"업그래이드 할 내용이 없습니다.", TUpgradeEnd::NothingToDo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UpdateCase u;
        c.prepare(u);
        // Taken after the preparation, because some cases change the installation too, and before
        // Run(), so that any difference comes from the engine or its script.
        const auto before = Snapshot(u.installFolder());
        LoopbackFtp server(u.serverFolder());
        TUpgradeEngine engine(u.config(server));
        const TUpgradeOutcome r = engine.Run();
        EXPECT_EQ(r.end, c.end);
        EXPECT_TRUE(r.message.contains(QString::fromUtf16(c.message))) << r.message.toStdString();
        // The script's own leftovers aside, the installation is as before.
        auto after = Snapshot(u.installFolder());
        after.erase(QStringLiteral("half-done"));
        EXPECT_EQ(after, before);
        EXPECT_FALSE(QFileInfo::exists(QDir(u.dir().path()).filePath("escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists(u.dir().filePath("elsewhere/new.sql")));
        EXPECT_FALSE(QFileInfo::exists("/tmp/vudovor-abs-entry.txt"));
    }

    // Without a key in version.ini nothing is installed, however it is signed.
    UpdateCase u;
    u.prepareGood();
    LoopbackFtp server(u.serverFolder());
    TUpgradeConfig config = u.config(server);
    config.publicKey.clear();
    TUpgradeEngine engine(config);
    const TUpgradeOutcome r = engine.Run();
    EXPECT_EQ(r.end, TUpgradeEnd::Failed);
    EXPECT_TRUE(r.message.contains("public_key")) << r.message.toStdString();
    EXPECT_EQ(ReadAll(u.installFolder() + "/Vudovor"), "old program");
}

TEST(Upgrade, TransferFailuresAreToldAndChangeNothing)
{
    for (const LoopbackFtpOptions &options : {LoopbackFtpOptions{.stallAfter = 100, .only = "a.zip"},
                                              LoopbackFtpOptions{.dropAfter = 100, .only = "a.zip"}}) {
        UpdateCase u;
        u.writeList("Ver:07.02_2007/03/05:0 a.zip\n");
        // Large enough that the server's stop falls inside it.
        QList<ZipEntry> entries = GoodEntries();
        QByteArray bulk(200000, '\0');
        for (int i = 0; i < bulk.size(); ++i) {
            // A constant fill would be compressed to almost nothing; this pattern repeats only
            // after 2048 bytes. The largest product, 199999 * 7919 = 1583792081, still fits in a
            // 32-bit int, so a longer bulk needs a wider type. The cast keeps the low 8 bits: i =
            // 1 gives 989, stored as 0xDD.
            bulk[i] = char((i * 7919) >> 3);
        }
        entries << ZipEntry{"data/bulk.bin", bulk};
        u.writeArchive(entries);
        LoopbackFtp server(u.serverFolder(), options);
        TUpgradeEngine engine(u.config(server));
        const TUpgradeOutcome r = engine.Run();
        EXPECT_EQ(r.end, TUpgradeEnd::Failed);
        EXPECT_TRUE(r.message.startsWith(QString::fromUtf16(u"파일을 받지 못했습니다: a.zip"))) << r.message.toStdString();
        EXPECT_EQ(ReadAll(u.installFolder() + "/Vudovor"), "old program");
        EXPECT_FALSE(QFileInfo::exists(u.workFolder() + "/upgrade.zip")) << "no half archive under its name";
    }
}

TEST(Upgrade, ACancelledTransferDoesNotBlockTheNextAttempt)
{
    UpdateCase u;
    u.prepareGood();
    // The first download of the archive stops half-way and would wait long.
    LoopbackFtp server(u.serverFolder(), {.stallAfter = 50, .only = "a.zip", .once = true});
    TUpgradeConfig config = u.config(server);
    // Long enough that the cancel, and not the stall time-out, is what ends the first attempt.
    config.timeouts.stallSeconds = 60;
    TUpgradeEngine engine(config);
    bool cancelSent = false;
    bool archivePhase = false;
    QObject::connect(&engine, &TUpgradeEngine::newVersion, [&] { archivePhase = true; });
    QObject::connect(&engine, &TUpgradeEngine::progress, [&](qint64 done, qint64) {
        // The signal newVersion comes once the list is read, so progress of the list itself does
        // not trigger the cancel. Waiting for done > 0 makes sure part of the archive has arrived,
        // and cancelSent keeps it to one call. The cancel is sent from inside Run(), through its
        // own signal.
        if (archivePhase && done > 0 && !cancelSent) {
            cancelSent = true;
            engine.cancel();
        }
    });
    const TUpgradeOutcome first = engine.Run();
    EXPECT_TRUE(cancelSent);
    EXPECT_EQ(first.end, TUpgradeEnd::Cancelled) << first.message.toStdString();
    EXPECT_EQ(ReadAll(u.installFolder() + "/Vudovor"), "old program");

    // The same engine runs again, so a cancel request or a partial file left from the first
    // attempt would show here. The server stalls just once, so this download can finish.
    const TUpgradeOutcome second = engine.Run();
    EXPECT_EQ(second.end, TUpgradeEnd::Done) << second.message.toStdString();
    EXPECT_EQ(ReadAll(u.installFolder() + "/Vudovor"), "new program");
}

TEST(Upgrade, AWorkFolderThatCannotBeClearedStopsTheUpdate)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root deletes any file";
    }
    UpdateCase u;
    u.prepareGood();
    // Removing a file needs write permission on its folder, so without it old-leftover.zip cannot
    // be deleted, although it can still be listed.
    QFile::setPermissions(u.workFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    LoopbackFtp server(u.serverFolder());
    TUpgradeEngine engine(u.config(server));
    const TUpgradeOutcome r = engine.Run();
    // Given back before the checks, since QTemporaryDir needs write permission here to delete the
    // folder at the end.
    QFile::setPermissions(u.workFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.end, TUpgradeEnd::Failed);
    EXPECT_TRUE(r.message.contains(QString::fromUtf16(u"작업 폴더"))) << r.message.toStdString();
    EXPECT_EQ(ReadAll(u.installFolder() + "/Vudovor"), "old program");
}

TEST(UpgradeSign, ToolKeysSignAndTheCheckTellsEachFault)
{
    QTemporaryDir dir;
    const ToolKeys keys = MakeKeys(dir, "k.key");
    // 32 bytes make 44 characters in Base64: 11 groups of 4, the last one padded. The shorter text
    // tried as a key below is refused as BadKey.
    ASSERT_EQ(keys.publicKey.size(), 44);
    // Qt's permission bits: 0x00F0 group, 0x000F others.
    EXPECT_EQ(int(QFile::permissions(keys.privateKeyFile) & 0x00FF), 0) << "the private key is for its owner only";
    int rc = 0;
    RunSignTool({"keygen", keys.privateKeyFile}, &rc);
    EXPECT_NE(rc, 0) << "an existing key is never replaced";
    // The public key is read from the private key file again after the refused keygen, so a match
    // shows that the file still holds the first key.
    EXPECT_TRUE(RunSignTool({"public", keys.privateKeyFile}).contains(keys.publicKey.toLatin1()));

    const QString archive = dir.filePath("x.zip");
    WriteFile(archive, "payload");
    RunSignTool({"sign", keys.privateKeyFile, archive}, &rc);
    ASSERT_EQ(rc, 0);
    const QString sig = archive + ".sig";
    EXPECT_EQ(VerifyArchiveFile(archive, sig, keys.publicKey), TSignatureCheck::Valid);
    EXPECT_EQ(VerifyArchiveFile(archive, sig, ""), TSignatureCheck::NoKey);
    EXPECT_EQ(VerifyArchiveFile(archive, sig, "c2hvcnQ="), TSignatureCheck::BadKey);
    EXPECT_EQ(VerifyArchiveFile(archive, sig + "-none", keys.publicKey), TSignatureCheck::Missing);
    // Same length, one letter changed in case, and the old signature kept: only the content can
    // give the fault away.
    WriteFile(archive, "payloaD");
    EXPECT_EQ(VerifyArchiveFile(archive, sig, keys.publicKey), TSignatureCheck::Invalid);
    RunSignTool({"sign", dir.filePath("missing.key"), archive}, &rc);
    EXPECT_NE(rc, 0);
}
