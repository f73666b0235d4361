/*
 * Pins down how an ini file is read, changed and saved, down to its bytes. Tests put raw bytes on
 * disk, open them through TIniFile, and compare either the values it returns or the file left
 * behind. A changed object is saved by updateFile or, without that call, when it goes out of
 * scope; this is why writing objects often stand in a block of their own, with the file examined
 * after the brace. The last tests store texts of several lines as numbered keys on top of the same
 * class.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unIniFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray cp(const QString &s) { return cp949::encode(s); }

// A file that cannot be opened gives the same empty array as an empty file, so a test of absence
// has to ask QFile::exists instead.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes go out unchanged, as the file is not opened in text mode; line ends and broken characters
// reach the reader just as the test gives them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// A file kept by hand or by another program: LF-only lines, comments, odd
// case, blanks around '=', duplicate keys and sections, quotes, Korean text.
TEST(IniFile, ReadsFileWrittenByAnotherProgram)
{
    ScratchRoot root;
    const QString path = root.file("address.ini");
    // The first three bytes are a UTF-8 byte order mark, yet the office value is in code page 949:
    // the mark must not switch the encoding.
    writeFile(path, QByteArray("\xEF\xBB\xBF") + "; written by hand\n"
                        "[User_Info]\n"
                        "  User_ID = kim  \n"
                        "user_id=second\n"
                        "# comment=not a key\n"
                        "office=" + cp(QStringLiteral("똠햏상사")) + "\r\n"
                        "quoted=\"  padded  \"\n"
                        "empty=\n"
                        "eq=a=b\n"
                        "not a key line\n"
                        "[database_path]\n"
                        "clientserver_mode=1\n"
                        "[USER_INFO]\n"
                        "late=hidden\n"
                        "[tail]\n"
                        "last=no newline");
    const TIniFile ini(path);
    struct Case {
        const char *section;
        const char *key;
        QString expected;
    };
    // The text <default> stands nowhere in the file, so getting it back proves that the key was
    // not found, which an empty string would not.
    const Case cases[] = {
        {"USER_INFO", "user_id", "kim"}, // first of duplicate keys, blanks trimmed
        {"user_info", "USER_ID", "kim"},
        {"USER_INFO", "office", QStringLiteral("똠햏상사")},
        {"USER_INFO", "quoted", "  padded  "},
        {"USER_INFO", "eq", "a=b"},
        {"DATABASE_PATH", "CLIENTSERVER_MODE", "1"},
        {"USER_INFO", "late", "<default>"}, // a second section of the same name is shadowed
        {"USER_INFO", "# comment", "<default>"},
        {"tail", "last", "no newline"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_TRUE(ini.valueExists("user_info", "EMPTY"));
    EXPECT_EQ(ini.readString("USER_INFO", "empty", "<default>"), QString()); // present and empty is not the default
    // Duplicates and the empty key are listed in the case they have in the file; lines without an
    // equals sign, comments and the shadowed second section are left out.
    EXPECT_EQ(ini.keys("USER_INFO"), QStringList({"User_ID", "user_id", "office", "quoted", "empty", "eq"}));
}

TEST(IniFile, SaveKeepsUnknownKeysCommentsOrderAndStoredCase)
{
    ScratchRoot root;
    const QString path = root.file("system/address.ini");
    root.write("system/address.ini", "; keep me\r\n"
                                     "[User_Info]\r\n"
                                     "Office=old\r\n"
                                     "unknown_key=stays\r\n"
                                     "\r\n"
                                     "[OTHER]\r\n"
                                     "x=1\r\n");
    {
        TIniFile ini(path);
        // Names are matched without regard to case, but the line keeps its own spelling: Office,
        // not office.
        ini.writeString("USER_INFO", "office", "new");
        // A new key goes after the section's last key, ahead of the blank line that parts it from
        // the next section.
        ini.writeString("USER_INFO", "zip", QStringLiteral("똠"));
        // A section not yet there is added at the end, after a blank line.
        ini.writeInteger("RUN_MODE", "is_debug_mode", 0);
        ASSERT_TRUE(ini.updateFile());
    }
    EXPECT_EQ(readFile(path), QByteArray("; keep me\r\n"
                                         "[User_Info]\r\n"
                                         "Office=new\r\n"
                                         "unknown_key=stays\r\n"
                                         "zip=\x8C\x63\r\n"
                                         "\r\n"
                                         "[OTHER]\r\n"
                                         "x=1\r\n"
                                         "\r\n"
                                         "[RUN_MODE]\r\n"
                                         "is_debug_mode=0\r\n"));
}

TEST(IniFile, UnchangedValuesDoNotRewriteTheFile)
{
    ScratchRoot root;
    const QString path = root.file("browse.ini");
    const QByteArray lfOnly("[WEB_LINK]\nwww_home = about:blank\n");
    writeFile(path, lfOnly);
    {
        TIniFile ini(path);
        // The value is the one already stored, so nothing is written; a rewritten line would show
        // in its line end or in the blanks around the equals sign.
        ini.writeString("web_link", "WWW_HOME", "about:blank");
        EXPECT_TRUE(ini.updateFile());
    }
    EXPECT_EQ(readFile(path), lfOnly);

    // With nothing written, a missing file is not created either.
    const QString missing = root.file("none/never.ini");
    {
        TIniFile ini(missing);
        ini.deleteKey("A", "b");
    }
    EXPECT_FALSE(QFile::exists(missing));
}

// Another program (the day view) writes its own key between our read and our save.
TEST(IniFile, SaveKeepsKeysWrittenMeanwhileByAnotherProgram)
{
    ScratchRoot root;
    const QString path = root.file("address.ini");
    writeFile(path, "[USER_INFO]\r\nagendix_lastdate=2010-01-01\r\nuser_id=admin\r\n");
    // Opened before the other program's write, so this object still holds the old date. Its save
    // must put only its own change into the newer file.
    TIniFile ours(path);
    {
        TIniFile theirs(path);
        theirs.writeString("USER_INFO", "agendix_lastdate", "2024-02-29");
    }
    ours.writeString("USER_INFO", "user_id", "kim");
    ASSERT_TRUE(ours.updateFile());
    const TIniFile after(path);
    EXPECT_EQ(after.readString("USER_INFO", "agendix_lastdate"), "2024-02-29");
    EXPECT_EQ(after.readString("USER_INFO", "user_id"), "kim");
}

TEST(IniFile, ValuesRoundTripByteForByte)
{
    ScratchRoot root;
    const QString path = root.file("x.ini");
    // Reading trims blanks and strips outer quotes, so values that have them come back whole only
    // if the writer protects them.
    const QByteArray values[] = {
        "  leading and trailing  ", "\"quoted\"", "'single'", "a=b;c", "; not a comment", "[not a section]",
        cp(QStringLiteral("똠방각하 햏")), QByteArray("\x01\x7F\xFF\x80\xA5", 5), "",
    };
    {
        TIniFile ini(path);
        int i = 0;
        for (const QByteArray &v : values) {
            ASSERT_TRUE(ini.writeBytes("S", QStringLiteral("k%1").arg(i++), v));
        }
    }
    const TIniFile ini(path);
    int i = 0;
    for (const QByteArray &v : values) {
        EXPECT_EQ(ini.readBytes("S", QStringLiteral("k%1").arg(i++), "<default>"), v);
    }
}

TEST(IniFile, RefusesWhatALineCannotHold)
{
    ScratchRoot root;
    const QString path = root.file("x.ini");
    writeFile(path, "[S]\r\nk=keep\r\n");
    {
        TIniFile ini(path);
        EXPECT_FALSE(ini.writeString("S", "k", "two\nlines"));
        // The length is given because the zero byte would otherwise end the text after three
        // bytes.
        EXPECT_FALSE(ini.writeBytes("S", "k", QByteArray("nul\0byte", 8)));
        // Lines are split at the first equals sign, so this one would be read back as key a with
        // the value b=v.
        EXPECT_FALSE(ini.writeString("S", "a=b", "v"));
        // Read back these would be comments.
        EXPECT_FALSE(ini.writeString("S", "#x", "v"));
        EXPECT_FALSE(ini.writeString("S", ";x", "v"));
        EXPECT_FALSE(ini.writeString("S", "x\ny", "v"));
        EXPECT_FALSE(ini.writeString("S]", "k", "v"));
        EXPECT_FALSE(ini.writeString("S", "", "v"));
        // A refused write leaves the value in memory as it was, and the check of the file below
        // shows that nothing was saved either.
        EXPECT_EQ(ini.readString("S", "k"), "keep");
    }
    EXPECT_EQ(readFile(path), QByteArray("[S]\r\nk=keep\r\n"));
}

// Names fold ASCII letters only: the trail byte of a two-byte character is
// compared as it is (햏 c1 64 / 핪 c1 44, 똠 8c 63 / 똂 8c 43).
TEST(IniFile, KoreanNamesDifferingInATrailByteStayApart)
{
    ScratchRoot root;
    const QString path = root.file("k.ini");
    {
        TIniFile ini(path);
        // In ASCII 0x64 is d and 0x44 is D, so folding byte by byte would turn the first two names
        // into one; 0x63 and 0x43 would do the same to the other two.
        for (const char *name : { "햏", "핪", "똠", "똂" }) {
            const QString n = QString::fromUtf8(name);
            EXPECT_TRUE(ini.writeString(n, n + QStringLiteral("키"), n));
            EXPECT_TRUE(ini.writeString(QStringLiteral("S"), n, n));
        }
        ASSERT_TRUE(ini.updateFile());
    }
    TIniFile ini(path);
    // The four Korean sections plus S.
    EXPECT_EQ(ini.sections().size(), 5);
    EXPECT_EQ(ini.keys(QStringLiteral("S")).size(), 4);
    for (const char *name : { "햏", "핪", "똠", "똂" }) {
        const QString n = QString::fromUtf8(name);
        EXPECT_EQ(ini.readString(n, n + QStringLiteral("키")), n);
        EXPECT_EQ(ini.readString(QStringLiteral("S"), n), n);
    }
    EXPECT_EQ(ini.readString(QStringLiteral("s"), QStringLiteral("햏")), QStringLiteral("햏"));
}

// A key ending in half a character (cut by another program) is listed and
// found again, and a write to it changes that line.
TEST(IniFile, ANameWithHalfACharacterCanBeLookedUp)
{
    ScratchRoot root;
    const QString path = root.file("h.ini");
    writeFile(path, "[S]\r\n" + cp(QStringLiteral("메모")) + "\xB8=old\r\n");
    {
        TIniFile ini(path);
        // The name returned for a lone lead byte must lead back to the same bytes, or the write
        // below would add a second line instead of changing this one.
        const QStringList keys = ini.keys(QStringLiteral("S"));
        ASSERT_EQ(keys.size(), 1);
        EXPECT_EQ(ini.readString(QStringLiteral("S"), keys.first()), QStringLiteral("old"));
        EXPECT_TRUE(ini.writeString(QStringLiteral("S"), keys.first(), QStringLiteral("new")));
    }
    EXPECT_EQ(readFile(path), "[S]\r\n" + cp(QStringLiteral("메모")) + "\xB8=new\r\n");
}

TEST(IniFile, NumberCodecsFallBackToTheDefaultOnJunk)
{
    ScratchRoot root;
    const QString path = root.file("n.ini");
    writeFile(path, "[N]\nempty=\nabc=abc\nmixed=12abc\nblank= \nplain=42\nneg=-7\nplus=+3\nspaced= 15 \n"
                    "hex=$1F\nhex2=0x10\nbig=99999999999\ncolour=2147483663\nsigned=-2147483633\n"
                    "minus=-\ninner=1 2\nfloat=3,5\nfloat2=2.25\n");
    const TIniFile ini(path);
    struct Case {
        const char *key;
        int expected;
    };
    // A -1 marks the default. 99999999999 does not fit in 32 bits and is refused, while 2147483663
    // fits as an unsigned number and becomes -2147483633, the same bits as the signed entry.
    const Case ints[] = {
        {"empty", -1}, {"abc", -1}, {"mixed", -1}, {"blank", -1}, {"missing", -1}, {"minus", -1},
        {"inner", -1}, {"big", -1}, {"plain", 42}, {"neg", -7}, {"plus", 3}, {"spaced", 15},
        {"hex", 31}, {"hex2", 16},
        {"colour", int(0x8000000F)}, // the button-face colour, written unsigned by some tools
        {"signed", int(0x8000000F)},
    };
    for (const Case &c : ints) {
        EXPECT_EQ(ini.readInteger("N", c.key, -1), c.expected) << c.key;
    }
    EXPECT_TRUE(ini.readBool("N", "plain", false));
    // Text that is no number returns the default passed in, true here and false on the next line.
    EXPECT_TRUE(ini.readBool("N", "mixed", true));
    EXPECT_FALSE(ini.readBool("N", "abc", false));
    // A comma is accepted as the decimal point too.
    EXPECT_DOUBLE_EQ(ini.readFloat("N", "float", 0), 3.5);
    EXPECT_DOUBLE_EQ(ini.readFloat("N", "float2", 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.readFloat("N", "abc", 9.5), 9.5);
}

TEST(IniFile, DamagedOrMissingFilesGiveDefaultsAndStillSave)
{
    ScratchRoot root;
    QByteArray junk;
    for (int i = 0; i < 4096; ++i) {
        // 7919 is odd, so 256 steps in a row yield each byte value once; 4096 steps go through
        // them 16 times, line ends and zero bytes included.
        junk += char((i * 7919) & 0xFF);
    }
    junk += "\n[[[]\n=\n[S\nk=v\n";
    const QString damaged = root.file("damaged.ini");
    writeFile(damaged, junk);
    {
        TIniFile ini(damaged);
        EXPECT_EQ(ini.readInteger("USER_INFO", "backup_days", 7), 7);
        EXPECT_EQ(ini.readString("S", "k"), "v"); // an unclosed header still names its section
        ini.writeString("USER_INFO", "user_id", "admin");
    }
    EXPECT_EQ(TIniFile(damaged).readString("USER_INFO", "user_id"), "admin");
    EXPECT_TRUE(readFile(damaged).startsWith(junk.left(100))); // what was there stays

    // Missing folder: read gives defaults, a save makes the folder.
    const QString deep = root.file("no/such/folder/address.ini");
    {
        TIniFile ini(deep);
        EXPECT_EQ(ini.readString("DATABASE_PATH", "database_name", "addrdb.fdb"), "addrdb.fdb");
        ini.writeInteger("DATABASE_PATH", "clientserver_mode", 0);
        EXPECT_TRUE(ini.updateFile());
    }
    // Reading database_name with a default did not add it to the file.
    EXPECT_EQ(readFile(deep), QByteArray("[DATABASE_PATH]\r\nclientserver_mode=0\r\n"));
}

TEST(IniFile, DeleteAndEraseRemoveEveryCopy)
{
    ScratchRoot root;
    const QString path = root.file("d.ini");
    writeFile(path, "[A]\r\nk=1\r\nK=2\r\nother=3\r\n[B]\r\nx=1\r\n[a]\r\nz=9\r\n");
    {
        TIniFile ini(path);
        // Both k and K go, as they are one name to the lookup.
        ini.deleteKey("A", "k");
        EXPECT_FALSE(ini.valueExists("A", "k"));
        // Erasing stops at the next header, so the following [a] keeps its z.
        ini.eraseSection("B");
    }
    EXPECT_EQ(readFile(path), QByteArray("[A]\r\nother=3\r\n[a]\r\nz=9\r\n"));
}

// --- multi-line values ------------------------------------------------------

TEST(IniMultiLine, StoresLinesUnderNumberedKeys)
{
    struct Case {
        QString text;
        QStringList stored; // values of text_0, text_1, ...
        QString readBack;
    };
    // CR LF, a bare LF and a bare CR each end a line, and all come back as CR LF. The END_OF_ITEM
    // value closes the list and tells the reader where to stop.
    const Case cases[] = {
        {"a\r\nb", {"a", "b", "END_OF_ITEM"}, "a\r\nb"},
        {"a\r\n", {"a", "END_OF_ITEM"}, "a"},          // trailing break is not kept
        {"", {"END_OF_ITEM"}, ""},
        {"\r\nb", {"", "b", "END_OF_ITEM"}, "b"},       // a first empty line is dropped on reading
        {"a\nb\rc", {"a", "b", "c", "END_OF_ITEM"}, "a\r\nb\r\nc"}, // bare LF / CR from Qt editors
        {"a\r\n\r\nb", {"a", "", "b", "END_OF_ITEM"}, "a\r\n\r\nb"},
        {QStringLiteral("똠\r\n  햏  "), {QStringLiteral("똠"), QStringLiteral("  햏  "), "END_OF_ITEM"},
         QStringLiteral("똠\r\n  햏  ")},
    };
    for (const Case &c : cases) {
        ScratchRoot root;
        const QString path = root.file("m.ini");
        {
            TIniFile ini(path);
            WriteMultiLine(ini, "MEMO", "text", c.text);
        }
        const TIniFile ini(path);
        QStringList stored;
        // Counting ends at the first missing number, so the collected list includes the end mark.
        for (int i = 0; ini.valueExists("MEMO", QStringLiteral("text_%1").arg(i)); ++i) {
            stored << ini.readString("MEMO", QStringLiteral("text_%1").arg(i));
        }
        EXPECT_EQ(stored, c.stored) << c.text.toStdString();
        EXPECT_EQ(ReadMultiLine(ini, "MEMO", "text"), c.readBack) << c.text.toStdString();
    }
}

TEST(IniMultiLine, ShorterTextLeavesStaleKeysThatTheReaderIgnores)
{
    ScratchRoot root;
    const QString path = root.file("m.ini");
    {
        TIniFile ini(path);
        WriteMultiLine(ini, "MEMO", "text", "one\r\ntwo\r\nthree\r\nfour");
        ASSERT_TRUE(ini.updateFile());
        // The shorter text overwrites only text_0 and text_1, the latter with the end mark; text_2
        // to text_4 stay from the first write.
        WriteMultiLine(ini, "MEMO", "text", "only");
    }
    const TIniFile ini(path);
    EXPECT_EQ(ini.readString("MEMO", "text_2"), "three");
    EXPECT_EQ(ini.readString("MEMO", "text_3"), "four");
    EXPECT_EQ(ReadMultiLine(ini, "MEMO", "text"), "only");
    // A missing numbered key ends the text as well.
    TIniFile broken(root.file("b.ini"));
    broken.writeString("MEMO", "text_0", "x");
    broken.writeString("MEMO", "text_2", "y");
    EXPECT_EQ(ReadMultiLine(broken, "MEMO", "text"), "x");
}

TEST(IniMultiLine, LongLineIsCutWithoutSplittingACharacter)
{
    ScratchRoot root;
    TIniFile ini(root.file("m.ini"));
    const QString line = QStringLiteral("a") + QString(1500, QChar(0xB620)); // 'a' + 똠 x1500: 3001 bytes
    WriteMultiLine(ini, "MEMO", "text", line);
    const QByteArray stored = ini.readBytes("MEMO", "text_0");
    // 1999 bytes are the one-byte letter and 999 two-byte syllables, 1000 characters in all; one
    // more syllable would make 2001.
    EXPECT_EQ(stored.size(), 1999);
    EXPECT_EQ(cp949::decode(stored), line.left(1000));
}
