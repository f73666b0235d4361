// The telephony settings subset: defaults of a missing file, and a save that
// keeps the keys this record does not hold.
#include "printers.h"
#include "scratchroot.h"
#include "settingsfixture.h"
#include "unCodepage.h"
#include "unCtiInfo.h"
#include "unIniFile.h"

#include <gtest/gtest.h>

TEST(CtiInfoTest, DefaultsAndRoundTripKeepOtherKeys)
{
    ScratchRoot root;
    TSettingsContext ctx = TSettingsContext::current();
    TCtiInfo info;
    LoadCtiInfo(info, ctx);
    EXPECT_EQ(info.cti_keyphone_cid_mode, 1);
    EXPECT_EQ(info.cti_is_in2in_skip, 1);
    EXPECT_EQ(info.cti_popup_mode, 1);
    EXPECT_EQ(info.dtmf_gain, 99);
    EXPECT_EQ(info.cti_device_in_model, QStringLiteral("NO"));
    // Only the tails are compared, since the folder in front depends on the context.
    EXPECT_TRUE(info.cti_connect_sound_file.endsWith(QLatin1String("System/cti_bell_00.wav")));
    EXPECT_TRUE(info.rec_path.endsWith(QLatin1String("Data_Voice")));

    {
        TIniFile ini(CtiIniPath(ctx));
        // Planted after info was loaded, so the record cannot have carried this value. If it
        // survives the save, the save left the key of the file alone.
        ini.writeString(QStringLiteral("CTI_INFO"), QStringLiteral("cti_lg_id"), QStringLiteral("똠햏"));
        ini.updateFile();
    }
    info.com_port = QStringLiteral("/dev/ttyUSB0");
    // Too long on purpose: 7 bytes for "02-555-", 4 for the two Korean characters in CP949 and 14
    // digits make 25 bytes, while at most 21 may come back.
    info.cti_keyphoneno = QStringLiteral("02-555-똠햏12345678901234");
    info.device_offset = 7;
    info.DeviceLinkUp = 1;
    ASSERT_TRUE(SaveCtiInfo(info, ctx));
    // A fresh record, so what it holds after the load comes from the file or the defaults and not
    // from the values set above.
    TCtiInfo again;
    LoadCtiInfo(again, ctx);
    EXPECT_EQ(again.com_port, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(again.device_offset, 7);
    EXPECT_EQ(again.DeviceLinkUp, 0) << "a run-time value is never stored";
    EXPECT_LE(cp949::byteLength(again.cti_keyphoneno), 21);
    const TIniFile ini(CtiIniPath(ctx));
    EXPECT_EQ(
        ini.readString(QStringLiteral("CTI_INFO"), QStringLiteral("cti_lg_id"), {}), QStringLiteral("똠햏"));
}

namespace {

// Returns the raw bytes of the settings file, so a test can see line ends, letter case and key
// order, which reading single values by key would hide.
QByteArray ctiFile(const ScratchRoot &root) { return root.read(QStringLiteral("system/cti.ini")); }

} // namespace

TEST(CtiInfoTest, FreshDefaultsAndTheRecordingMarker)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    TCtiInfo info;
    // Three fields get values before the load to show that it does not treat the record as a
    // whole: is_open and mm_volum keep theirs, while DialState goes back to 0.
    info.is_open = 1;
    info.mm_volum = 55;
    info.DialState = 3;
    LoadCtiInfo(info, ctx, QPoint(40, 70));
    EXPECT_EQ(info.cti_use_record, 1);
    EXPECT_EQ(info.device_offset, 0);
    EXPECT_EQ(info.main_port, 3060);
    EXPECT_EQ(info.android_port, 3080);
    EXPECT_EQ(info.view_time, 12);
    EXPECT_EQ(info.cti_mypbx_port, 5038);
    EXPECT_EQ(info.cti_mypbx_ftp_port, 21);
    EXPECT_EQ(info.cti_mypbx_id, QStringLiteral("admin"));
    EXPECT_EQ(info.cti_mypbx_ftp_id, QStringLiteral("root"));
    EXPECT_EQ(info.cti_is_rec_ftp_downpath, 1);
    EXPECT_EQ(info.cti_rec_ftp_downpath, QStringLiteral("/var/lib/asterisk/sounds/monitor"));
    // No password is built into the program: without the defaults file they are empty.
    EXPECT_TRUE(info.cti_mypbx_pwd.isEmpty());
    EXPECT_TRUE(info.cti_volans_pwd.isEmpty());
    EXPECT_TRUE(info.voip_moimstone_password.isEmpty());
    // The axes are crossed against the field names: position_x takes the y of the point (70) and
    // position_y its x (40). Code that places the window must use them the same way round.
    EXPECT_EQ(info.cti_view_form_position_x, 70) << "the window's top edge";
    EXPECT_EQ(info.cti_view_form_position_y, 40);
    // Looks at a far entry, so a default that filled only the first channels would be caught.
    EXPECT_EQ(info.channels[39], 1);
    EXPECT_EQ(info.is_open, 1) << "never read back";
    EXPECT_EQ(info.mm_volum, 55);
    EXPECT_EQ(info.DialState, 0);

    // The marker file is empty; its being there is enough to turn the default of cti_use_record
    // from 1 to 0.
    root.write(QStringLiteral("System/CTI_RECORDABLE_CHECK"), {});
    LoadCtiInfo(info, ctx);
    EXPECT_EQ(info.cti_use_record, 0);
    // The marker still exists at this point, so the 1 read next shows that it changes only the
    // default and does not override a stored value.
    root.write(QStringLiteral("System/cti.ini"), "[CTI_INFO]\r\ncti_use_record=1\r\n");
    LoadCtiInfo(info, ctx);
    EXPECT_EQ(info.cti_use_record, 1) << "a value in the file wins";
}

TEST(CtiInfoTest, LoadRulesFontsCodecAndIntelTail)
{
    struct Case {
        const char *file;
        int mainSize, subSize;
        const char *codec, *tail;
    };
    // A font size above its limit falls back to the default and is not cut to the limit: 30
    // becomes 22 while 25 is kept, and 11 becomes 9 while 10 is kept. The codec "al" is read as
    // "ul". When both tail keys are present, cti_intel_tail wins, so 5678 beats 1234.
    const Case cases[] = {
        {"view_main_fontsize=30\r\nview_sub_fontsize=11\r\n", 22, 9, "ul", ""},
        {"view_main_fontsize=25\r\nview_sub_fontsize=10\r\ncti_codec=al\r\n", 25, 10, "ul", ""},
        {"intel_tail=1234\r\n", 22, 9, "ul", "1234"}, // only intel_tail: it keeps its value
        {"intel_tail=1234\r\ncti_intel_tail=5678\r\n", 22, 9, "ul", "5678"},
    };
    for (const Case &c : cases) {
        // A new root for each case, because the save below adds keys that would otherwise be read
        // by the next case.
        ScratchRoot root;
        const TSettingsContext ctx = MakeContext(root);
        root.write(QStringLiteral("system/cti.ini"), QByteArray("[CTI_INFO]\r\n") + c.file);
        TCtiInfo info;
        LoadCtiInfo(info, ctx);
        EXPECT_EQ(info.view_main_fontsize, c.mainSize) << c.file;
        EXPECT_EQ(info.view_sub_fontsize, c.subSize) << c.file;
        EXPECT_EQ(info.cti_codec, QString::fromLatin1(c.codec)) << c.file;
        EXPECT_EQ(info.intel_tail, QString::fromLatin1(c.tail)) << c.file;
        ASSERT_TRUE(SaveCtiInfo(info, ctx));
        const TIniFile ini(CtiIniPath(ctx));
        // The save writes the one tail under both keys. In the third case cti_intel_tail is added
        // with 1234, and in the last intel_tail changes from 1234 to 5678, so afterwards both keys
        // agree.
        EXPECT_EQ(ini.readString("CTI_INFO", "intel_tail"), QString::fromLatin1(c.tail)) << c.file;
        EXPECT_EQ(ini.readString("CTI_INFO", "cti_intel_tail"), QString::fromLatin1(c.tail)) << c.file;
        EXPECT_EQ(ini.readString("CTI_INFO", "cti_codec"), QStringLiteral("ul")) << c.file;
    }
}

TEST(CtiInfoTest, AFileOfAnotherProgramSavesUnchangedButForWhatChanged)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    {
        // Every key once, as this program writes them, then the same file as
        // another program would hold it: other letter cases, keys of its own,
        // values typed by hand.
        TCtiInfo info;
        // Loading without a file fills the record with defaults, and the save then writes the keys
        // out. The text edited below is therefore the program's own output.
        LoadCtiInfo(info, ctx);
        info.cti_lg_pwd = QStringLiteral("비번똠1");
        info.TransferInfo.transfer_telno = QStringLiteral("010-1234-5678");
        ASSERT_TRUE(SaveCtiInfo(info, ctx));
    }
    QByteArray text = ctiFile(root);
    text.replace("[CTI_INFO]", "[cti_info]").replace("device_offset=", "DEVICE_OFFSET=")
        .replace("[LG_INFO]", "[Lg_Info]\r\nvendor_key=abc");
    // Finds the header only in the lower case given to it by the replacement above, so the two
    // must stay in this order.
    text.replace("[cti_info]", "[cti_info]\r\ncti_volans_calllist_view=1");
    text += "[OTHER_PROGRAM]\r\nwho=똠\r\n";
    root.write(QStringLiteral("system/cti.ini"), text);

    TCtiInfo info;
    LoadCtiInfo(info, ctx);
    EXPECT_EQ(info.cti_lg_pwd, QStringLiteral("비번똠1"));
    EXPECT_EQ(info.cti_volans_calllist_view, 1);
    info.device_offset = 7;
    ASSERT_TRUE(SaveCtiInfo(info, ctx));
    // The expected file is the seeded text with one number changed. Comparing whole files proves
    // that key order, letter case, line ends and the foreign section survive. The replacement
    // relies on 0 being the default of device_offset.
    QByteArray expected = text;
    expected.replace("DEVICE_OFFSET=0", "DEVICE_OFFSET=7");
    EXPECT_EQ(ctiFile(root), expected);
    // The password is encoded as CP949 before the search because that is how the file holds Korean
    // text; a search for its UTF-8 bytes could not find a clear copy.
    EXPECT_FALSE(ctiFile(root).contains(cp949::encode(QStringLiteral("비번똠1")))) << "stored protected";
}

TEST(CtiInfoTest, ExchangeDefaultsSaveKeepsTheRestOfTheFile)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    // The keys cover three situations: a text used as a default, a port that is present but empty,
    // and upload settings of which only the mode is taken over. The empty port gives 0, whereas an
    // absent one gives 5038.
    root.write(QStringLiteral("System/cti_defaultinfo.ini"),
               "[CTI_INFO]\r\nmypbx_password=fromfile\r\nmypbx_port=\r\ncti_is_rec_ftp_downpath=0\r\n"
               "cti_rec_dir_downpath=/srv/rec\r\ncti_is_rec_dir_downpath=1\r\nvoip_ftp_upload_mode=1\r\n"
               "voip_ftp_upload_domain=rec.example\r\n");
    TCtiInfo info;
    LoadCtiInfo(info, ctx);
    EXPECT_EQ(info.cti_mypbx_pwd, QStringLiteral("fromfile"));
    EXPECT_EQ(info.cti_mypbx_port, 0) << "present but empty";
    EXPECT_EQ(info.voip_ftp_upload_mode, 1);
    EXPECT_TRUE(info.voip_ftp_upload_domain.isEmpty()) << "the upload texts are never defaults";

    // The record holds six texts about the exchange and none of the recording or upload settings.
    // Those must come through the save as the file had them.
    TExchangeDefaults pbx {"5039", "boss", "newpw", "2121", "ftp", "ftppw"};
    ASSERT_TRUE(SaveExchangeDefaults(pbx, ctx));
    TCtiDefaultInfo d;
    LoadCtiDefaultInfo(d, ctx);
    EXPECT_EQ(d.mypbx_port, QStringLiteral("5039"));
    EXPECT_EQ(d.mypbx_password, QStringLiteral("newpw"));
    EXPECT_EQ(d.mypbx_ftp_password, QStringLiteral("ftppw"));
    EXPECT_EQ(d.cti_rec_dir_downpath, QStringLiteral("/srv/rec"));
    EXPECT_EQ(d.cti_is_rec_dir_downpath, 1);
    EXPECT_EQ(d.cti_is_rec_ftp_downpath, 0);
    EXPECT_EQ(d.voip_ftp_upload_mode, 1);
    const TIniFile ini(CtiDefaultIniPath(ctx));
    EXPECT_EQ(ini.readString("CTI_INFO", "voip_ftp_upload_domain"), QStringLiteral("rec.example"));
    // TIniFile returns the stored form, while LoadCtiDefaultInfo above gave the plain password
    // back. Together they show that the save protects it and the load undoes that.
    EXPECT_FALSE(ini.readString("CTI_INFO", "mypbx_password").contains(QLatin1String("newpw")));
}

TEST(CtiInfoTest, TransferSectionWithOnlyTheMode)
{
    ScratchRoot root;
    const TSettingsContext ctx = MakeContext(root);
    root.write(QStringLiteral("system/cti.ini"), "[TRANSFER_INFO]\r\ntransfer_mode=3\r\n");
    TCtiInfo info;
    // A leftover from earlier use of the record; the load has to clear it even though the file has
    // no such key.
    info.TransferInfo.transfer_telno = QStringLiteral("stale");
    LoadCtiInfo(info, ctx);
    // Comparing the whole structure also catches a leftover in a field that nobody thought to
    // check singly.
    EXPECT_EQ(info.TransferInfo, (TTransferInfo {3, {}, {}, {}, {}, {}}));
}
