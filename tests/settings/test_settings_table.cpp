/*
 * Checks a table-driven settings store against a small sample struct. Each table row ties a
 * section and key to a member and a default, and the same table drives loading and saving, so the
 * tests go from hand-written file bytes to the struct and back to bytes. Rows are handled in
 * order, which lets a computed default use a member loaded earlier. The last test instead checks
 * how the running program's folders are found.
 */
#include "printers.h"
#include "settingsfixture.h"
#include "unSettingsTable.h"

#include <gtest/gtest.h>

namespace {

struct TSample {
    // Starts at a value other than the default 7, so a 7 after loading shows that the table set
    // it.
    int count = -1;
    QString name;
    QString folder;
    QString copy;
    QString pwd;
    QString fixed;
};

QString folderDefault(const TSettingsContext &ctx, const TSample &) { return ctx.programFolder + "Photo"; }
QString copyOfName(const TSettingsContext &, const TSample &s) { return s.name; }

// The copy row must come after the name row, because its default is taken from the member that
// name has just filled.
const TSettingKey<TSample> kSample[] = {
    IntKey<TSample>("S", "count", &TSample::count, 7),
    TextKey<TSample>("S", "name", &TSample::name, u"기본", 7), // 6 bytes fit
    TextKey<TSample>("S", "folder", &TSample::folder, &folderDefault, 255),
    TextKey<TSample>("S", "copy", &TSample::copy, &copyOfName, 255),
    TextKey<TSample>("S", "pwd", &TSample::pwd, u"builtin", 23, kSettingSecret),
    TextKey<TSample>("S", "fixed", &TSample::fixed, u"ro", 10, kSettingLoadOnly),
};

TSample load(const QString &path, const TSettingsContext &ctx)
{
    TSample s;
    LoadSettings<TSample>(TIniFile(path), kSample, s, ctx);
    return s;
}

} // namespace

TEST(SettingsTable, MissingFileGivesEveryDefault)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    const TSample s = load(root.file("none/x.ini"), ctx);
    EXPECT_EQ(s.count, 7);
    EXPECT_EQ(s.name, QStringLiteral("기본"));
    EXPECT_EQ(s.folder, root.path() + "/Photo");
    EXPECT_EQ(s.copy, QStringLiteral("기본")); // computed from the field read before it
    EXPECT_EQ(s.pwd, "builtin");
    EXPECT_EQ(s.fixed, "ro");
}

TEST(SettingsTable, ReadsCutsAndSavesThroughTheSameTable)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    const QString path = root.file("x.ini");
    root.write("x.ini", "[S]\r\ncount=12abc\r\nname=" + cp949::encode(QStringLiteral("똠햏똠햏")) +
                            "\r\ncopy=\r\npwd=typed\r\nfixed=by hand\r\nmine=kept\r\n");
    TSample s = load(path, ctx);
    EXPECT_EQ(s.count, 7);                         // junk number: the default
    EXPECT_EQ(s.name, QStringLiteral("똠햏똠"));   // 8 bytes cut to the field's 6
    EXPECT_EQ(s.copy, QString());                  // present and empty is not the default
    EXPECT_EQ(s.pwd, "typed");                     // a plain value is still read
    EXPECT_EQ(s.fixed, "by hand");

    s.count = 3;
    // A load-only row is skipped on saving, so the file must still say "by hand" afterwards.
    s.fixed = "never written";
    s.pwd = QStringLiteral("똠비번");
    {
        TIniFile ini(path);
        SaveSettings<TSample>(ini, kSample, s);
        ASSERT_TRUE(ini.updateFile());
    }
    const QByteArray bytes = root.read("x.ini");
    EXPECT_TRUE(bytes.contains("count=3\r\n"));
    EXPECT_TRUE(bytes.contains("fixed=by hand\r\n"));
    EXPECT_TRUE(bytes.contains("mine=kept\r\n"));
    // A secret is stored with a {SB1} mark instead of its plain text. The next line searches for
    // that text in code page 949, the file's own encoding, and must not find it.
    EXPECT_TRUE(bytes.contains("pwd={SB1}"));
    EXPECT_FALSE(bytes.contains(cp949::encode(QStringLiteral("똠비번"))));
    EXPECT_EQ(load(path, ctx).pwd, QStringLiteral("똠비번"));
}

TEST(SettingsContext, CurrentRunUsesTheWritableRootAndFindsSystemInAnyCase)
{
    ScratchRoot root; // VUDOVOR_HOME
    // The folder is in upper case here; systemFile must return the spelling found on disk, which
    // matters where file names are case-sensitive.
    root.write("SYSTEM/address.ini", "[DATABASE_PATH]\r\n");
    const TSettingsContext ctx = TSettingsContext::current();
    EXPECT_EQ(ctx.programFolder, root.path() + '/');
    EXPECT_EQ(ctx.systemFile("address.ini"), root.path() + "/SYSTEM/address.ini");
    EXPECT_EQ(ctx.programPath(".\\temp\\a.htm"), root.path() + "/temp/a.htm");
}
