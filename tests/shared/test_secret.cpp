/*
 * Checks how a setting is sealed with a key kept in a folder, stored as marked text and opened
 * again, and how older stored forms are still read. The first sealing in a scratch folder creates
 * the key file, and later calls there reuse it. The last two tests go through an ini file, whose
 * own folder holds the key. A value that cannot be opened comes back empty, while a refused write
 * returns false.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unIniFile.h"
#include "unSecret.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Builds the old stored form without its mark. XOR with one fixed byte undoes itself, so the same
// step would restore the plain text.
QByteArray legacy(QByteArrayView plain)
{
    QByteArray out = plain.toByteArray();
    for (char &c : out) {
        c = char(static_cast<unsigned char>(c) ^ kLegacyScrambleByte);
    }
    return out;
}

} // namespace

TEST(Secret, ProtectedValueRoundTripsByteForByte)
{
    ScratchRoot root;
    // Covers two-byte CP949 characters, a control byte, ini separators and 0xFF. The run of 250
    // bytes is the longest that comes back uncut.
    const QByteArray values[] = {
        "abc", "kestrulo", cp949::encode(QStringLiteral("똠햏비번")), QByteArray("\x01 =;[]\"\xFF", 8),
        QByteArray(250, 'x'),
    };
    for (const QByteArray &v : values) {
        const std::optional<QByteArray> stored = ScrambleSetting(v, root.path());
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(IsScrambled(*stored));
        EXPECT_FALSE(stored->contains(v)) << "value in the clear";
        EXPECT_EQ(UnscrambleSetting(*stored, root.path()), v);
    }
    // A fresh nonce each time: equal passwords do not give equal stored texts.
    EXPECT_NE(ScrambleSetting("abc", root.path()), ScrambleSetting("abc", root.path()));

    const QFileInfo key(root.file(kSecretKeyFileName));
    ASSERT_TRUE(key.exists());
    // Qt may report one right as both owner and user, so the user bits are masked out first. A
    // group or other right left over fails the comparison.
    EXPECT_EQ(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(key.size(), 32);
}

TEST(Secret, LongValueIsCutTo250BytesWithoutSplittingACharacter)
{
    ScratchRoot root;
    const QByteArray longKorean = cp949::encode(QString(200, QChar(0xB620))) ; // 똠 x200 = 400 bytes
    // The leading byte shifts each two-byte character by one. After 1 + 124 * 2 = 249 bytes the
    // next character would take bytes 250 and 251, so a cut at 250 has to drop it whole.
    const QByteArray plain = QByteArray("a") + longKorean;
    const QByteArray back = UnscrambleSetting(*ScrambleSetting(plain, root.path()), root.path());
    EXPECT_EQ(back.size(), 249);
    EXPECT_EQ(back, plain.left(249));
}

TEST(Secret, OlderFormsAndPlainValuesAreStillRead)
{
    ScratchRoot root;
    struct Case {
        const char *what;
        QByteArray stored;
        QByteArray plain;
    };
    // Unmarked old text has to be recognised from its bytes, and three are too few: the scrambled
    // "abc" is decoded behind the mark but returned unchanged without it. In "mypa ssword" the
    // blank comes fifth, just outside the rule's four bytes.
    const Case cases[] = {
        {"marked old form", QByteArray(kLegacySecretMark) + legacy("abc"), "abc"},
        {"unmarked old form", legacy("secret1"), "secret1"},
        {"typed by hand", "abc", "abc"},
        {"typed by hand, longer", "mypa ssword", "mypa ssword"},
        // The old reader's rule: a blank among the first four bytes marks the old form.
        {"blank early", legacy("my password"), "my password"},
        {"three bytes stay as they are", legacy("abc"), legacy("abc")},
        {"empty", "", ""},
        {"mark only", kLegacySecretMark, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UnscrambleSetting(c.stored, root.path()), c.plain) << c.what;
    }
    EXPECT_FALSE(QFile::exists(root.file(kSecretKeyFileName))) << "reading never makes a key";
}

TEST(Secret, ValueThatDoesNotOpenGivesNothing)
{
    ScratchRoot one;
    ScratchRoot other;
    const QByteArray stored = *ScrambleSetting("abc", one.path());
    struct Case {
        const char *what;
        QByteArray stored;
        QString folder;
    };
    QByteArray tampered = stored;
    // Switching between A and B guarantees a change yet keeps the text valid base64, so the
    // refusal comes from opening the seal, not from decoding.
    tampered[20] = tampered[20] == 'A' ? 'B' : 'A'; // inside the sealed part
    const Case cases[] = {
        {"another installation's key", stored, other.path()},
        {"no key file", stored, other.file("nowhere")},
        {"changed text", tampered, one.path()},
        {"not base64", QByteArray(kSecretMark) + "!!!", one.path()},
        {"too short", QByteArray(kSecretMark) + "AAAA", one.path()},
    };
    (void)ScrambleSetting("x", other.path()); // gives `other` a key of its own
    for (const Case &c : cases) {
        EXPECT_EQ(UnscrambleSetting(c.stored, c.folder), QByteArray()) << c.what;
    }
}

TEST(Secret, DamagedKeyFileIsKeptAndNothingIsWritten)
{
    ScratchRoot root;
    root.write(kSecretKeyFileName, "short");
    const QString ini = root.file("address.ini");
    root.write("address.ini", "[USER_INFO]\r\nuser_pwd=old\r\n");
    {
        TIniFile file(ini);
        // The key file has 5 bytes instead of 32, so the write fails. Putting a new key in its
        // place would shut out values sealed under the old one.
        EXPECT_FALSE(WriteSecretSetting(file, "USER_INFO", "user_pwd", "new"));
        EXPECT_EQ(ReadSecretSetting(file, "USER_INFO", "user_pwd", "dflt"), "old");
    }
    EXPECT_EQ(root.read(kSecretKeyFileName), QByteArray("short"));
    EXPECT_EQ(root.read("address.ini"), QByteArray("[USER_INFO]\r\nuser_pwd=old\r\n"));
}

TEST(Secret, IniHelpersStoreProtectedAndReadEveryForm)
{
    ScratchRoot root;
    const QString path = root.file("system/address.ini");
    root.write("system/address.ini", "[USER_INFO]\r\nuser_pwd=[[]]" + legacy("kestrulo") + "\r\nplain=typed\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ReadSecretSetting(ini, "USER_INFO", "user_pwd", "x"), "kestrulo");
    EXPECT_EQ(ReadSecretSetting(ini, "USER_INFO", "plain", "x"), "typed");
    EXPECT_EQ(ReadSecretSetting(ini, "USER_INFO", "missing", "dflt"), "dflt");
    ASSERT_TRUE(WriteSecretSetting(ini, "USER_INFO", "user_pwd", QStringLiteral("똠햏")));
    ASSERT_TRUE(ini.updateFile());
    EXPECT_FALSE(root.read("system/address.ini").contains(cp949::encode(QStringLiteral("똠햏"))));
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("system/") + kSecretKeyFileName)));
    EXPECT_EQ(ReadSecretSetting(TIniFile(path), "USER_INFO", "user_pwd", "x"), QStringLiteral("똠햏"));

    // Saving the same password again leaves the file as it is; a new one is sealed anew.
    const QByteArray saved = root.read("system/address.ini");
    // Sealing again would use a new nonce and change the stored text, so the helper has to notice
    // that the password is the same and leave the entry alone.
    ASSERT_TRUE(WriteSecretSetting(ini, "USER_INFO", "user_pwd", QStringLiteral("똠햏")));
    ASSERT_TRUE(ini.updateFile());
    EXPECT_EQ(root.read("system/address.ini"), saved);
    ASSERT_TRUE(WriteSecretSetting(ini, "USER_INFO", "user_pwd", "other"));
    EXPECT_EQ(ReadSecretSetting(ini, "USER_INFO", "user_pwd", "x"), "other");
}
