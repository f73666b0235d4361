/*
 * Checks how the database paths and connection settings are read from address.ini, completed with
 * defaults and written back. Each test seeds the file in a scratch root, or leaves it out, loads a
 * TDbPathInfo and compares fields or file bytes. Some defaults depend on values read earlier from
 * the same file, such as the server folder on the local one. A load can also write: on a portable
 * drive it may move the local folders to the program folder and save the result, so several tests
 * check that the file was left alone.
 */
#include "printers.h"
#include "settingsfixture.h"
#include "unCodepage.h"
#include "unDbPathInfo.h"
#include "unIniFile.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(DbPathInfo, NoFileGivesTheLocalDatabaseBesideTheProgram)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    TDbPathInfo info;
    // The load must replace this with the default; a record that is reused may not keep an old
    // name.
    info.database_name = "stale";
    LoadDbPathInfo(info, ctx);
    const QString folder = root.path() + '/';
    EXPECT_EQ(info.clientserver_mode, 0);
    EXPECT_EQ(info.database_port, 3050);
    EXPECT_EQ(info.database_server_port, 3070);
    EXPECT_EQ(info.database_name, "addrdb.fdb");
    EXPECT_EQ(info.database_address_path, folder + "Database");
    EXPECT_EQ(info.databasecs_address_path, folder + "Database");
    EXPECT_EQ(info.database_zip_path, folder + "Database");
    EXPECT_EQ(info.doc_path, folder + "Doc");
    EXPECT_EQ(info.photo_path, folder + "Photo");
    EXPECT_EQ(info.voice_path, folder + "Data_Voice");
    EXPECT_FALSE(QFile::exists(AddressIniPath(ctx))) << "a normal start writes nothing";
}

TEST(DbPathInfo, DomainRules)
{
    struct Case {
        const char *ip;
        const char *domain; // nullptr: key absent
        const char *expected;
    };
    // A domain of fewer than four characters gives way to the server address: "ab" is replaced,
    // "abcd" is kept. An empty or absent domain falls under the same rule, and the address is
    // taken even when it is empty itself.
    const Case cases[] = {
        {"192.168.0.10", "ab", "192.168.0.10"},
        {"192.168.0.10", "db.office", "db.office"},
        {"192.168.0.10", "abcd", "abcd"},
        {"192.168.0.10", "", "192.168.0.10"},
        {"192.168.0.10", nullptr, "192.168.0.10"},
        {"", "", ""},
        {"", "abc", ""}, // too short, replaced by the (empty) address
    };
    for (const Case &c : cases) {
        ScratchRoot root;
        QByteArray file = QByteArray("[DATABASE_PATH]\r\ndatabase_server_ip=") + c.ip + "\r\n";
        // A null pointer leaves the key out, while an empty string writes the key without a value.
        // The two are different files, although both end with the address.
        if (c.domain) {
            file += QByteArray("database_server_domain=") + c.domain + "\r\n";
        }
        root.write("system/address.ini", file);
        TDbPathInfo info;
        LoadDbPathInfo(info, MakeContext(root));
        EXPECT_EQ(info.database_server_domain, c.expected) << c.ip << " / " << (c.domain ? c.domain : "(none)");
    }
}

TEST(DbPathInfo, ServerFolderDefaultsToTheLocalFolderReadFromTheSameFile)
{
    ScratchRoot root;
    // The section and one key are in other letter cases and the lines end in LF, as in a file
    // edited by hand; names are matched without regard to case. A port that is no number gives the
    // default 3050, not 0.
    root.write("System/address.ini", "[database_path]\nDATABASE_ADDRESS_PATH=/srv/db\nclientserver_mode=2\n"
                                     "database_port=junk\n");
    TDbPathInfo info;
    LoadDbPathInfo(info, MakeContext(root));
    EXPECT_EQ(info.clientserver_mode, 2);
    EXPECT_EQ(info.database_port, 3050);
    EXPECT_EQ(info.database_address_path, "/srv/db");
    // The file has no databasecs_address_path, so it takes /srv/db from the local folder. The
    // local folder must be read first, or this would become the program's own Database folder.
    EXPECT_EQ(info.databasecs_address_path, "/srv/db");
}

TEST(DbPathInfo, TooLongValuesAreCutToTheirFields)
{
    ScratchRoot root;
    // Both values are longer than their fields: 100 bytes for 31, and 40 characters of two CP949
    // bytes, 80 in all, for 29. The odd limit falls in the middle of the fifteenth character,
    // which must be dropped whole.
    root.write("system/address.ini", "[DATABASE_PATH]\r\ndatabase_name=" + QByteArray(100, 'n') +
                                         "\r\ndatabasecs_subid=" + cp949::encode(QStringLiteral("햏").repeated(40)) + "\r\n");
    TDbPathInfo info;
    LoadDbPathInfo(info, MakeContext(root));
    EXPECT_EQ(info.database_name, QString(31, 'n'));
    EXPECT_EQ(info.databasecs_subid, QStringLiteral("햏").repeated(14)); // 햏 x14 = 28 of 29 bytes
}

TEST(DbPathInfo, SaveWritesThirteenKeysInOrderAndKeepsOthers)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    // Two things the record does not know: a key inside its own section and a section of another
    // kind. The save has to keep both.
    root.write("system/address.ini", "[USER_INFO]\r\nuser_id=kim\r\n[DATABASE_PATH]\r\nmy_note=keep\r\n");
    TDbPathInfo info;
    LoadDbPathInfo(info, ctx);
    ASSERT_TRUE(SaveDbPathInfo(info, ctx));
    const TIniFile ini(AddressIniPath(ctx));
    // my_note stays in front because it was there first; the missing keys are added behind it. The
    // list fixes their order, so reordering the writes in the save breaks this test.
    EXPECT_EQ(ini.keys("DATABASE_PATH"),
              QStringList({"my_note", "clientserver_mode", "database_port", "database_name", "database_server_ip",
                           "database_server_domain", "database_server_port", "database_address_path",
                           "databasecs_address_path", "databasecs_subid", "database_zip_path", "doc_path",
                           "photo_path", "voice_path"}));
    EXPECT_EQ(ini.readString("USER_INFO", "user_id"), "kim");
}

// The drive-bus answer is faked through the context.
TEST(DbPathInfo, PortableDriveRule)
{
    // moved says that the local folders are expected below the program folder, saved that the load
    // rewrites the file. They are separate because the second case saves without moving anything.
    struct Case {
        const char *what;
        bool portable;
        int mode;
        bool folderExists;
        bool moved;
        bool saved;
    };
    // A move needs all three conditions: a portable drive, the local mode 0 and a missing database
    // folder. Saving needs only the first two.
    const Case cases[] = {
        {"portable, local, folder missing", true, 0, false, true, true},
        {"portable, local, folder present", true, 0, true, false, true},
        {"portable, server database", true, 1, false, false, false},
        {"fixed drive, folder missing", false, 0, false, false, false},
    };
    for (const Case &c : cases) {
        ScratchRoot root;
        const QString elsewhere = root.file("elsewhere/db");
        if (c.folderExists) {
            QDir().mkpath(elsewhere);
        }
        // photo_path names a folder the test does not create, yet the second case keeps it: as
        // long as the database folder is there, the other paths are not moved.
        const QByteArray original = "[DATABASE_PATH]\r\nclientserver_mode=" + QByteArray::number(c.mode) +
                                    "\r\ndatabase_address_path=" + elsewhere.toUtf8() +
                                    "\r\nphoto_path=/media/old/Photo\r\n";
        root.write("system/address.ini", original);
        const TSettingsContext ctx = MakeContext(root, c.portable);
        TDbPathInfo info;
        LoadDbPathInfo(info, ctx);
        const QString folder = root.path() + '/';
        if (c.moved) {
            EXPECT_EQ(info.database_address_path, folder + "Database") << c.what;
            EXPECT_EQ(info.database_zip_path, folder + "Database") << c.what;
            EXPECT_EQ(info.photo_path, folder + "Photo") << c.what;
            EXPECT_EQ(info.doc_path, folder + "Doc") << c.what;
            EXPECT_EQ(info.voice_path, folder + "Data_Voice") << c.what;
            // The file gives no server folder, so it defaults to the local folder as read, before
            // the move. Working out this default after the move would give the program's Database
            // folder instead.
            EXPECT_EQ(info.databasecs_address_path, elsewhere) << c.what << ": the server folder is not moved";
        } else {
            EXPECT_EQ(info.database_address_path, elsewhere) << c.what;
            EXPECT_EQ(info.photo_path, "/media/old/Photo") << c.what;
        }
        if (c.saved) {
            const TIniFile ini(AddressIniPath(ctx));
            // The seeded section has three keys, so a count of 13 shows that the whole record was
            // written.
            EXPECT_EQ(ini.keys("DATABASE_PATH").size(), 13) << c.what << ": the file gains every key";
            EXPECT_EQ(ini.readString("DATABASE_PATH", "photo_path"), info.photo_path) << c.what;
        } else {
            // Compared byte for byte, because even a save with equal values would add the missing
            // keys.
            EXPECT_EQ(root.read("system/address.ini"), original) << c.what;
        }
    }
}
