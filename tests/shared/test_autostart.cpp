/*
 * Checks that switching autostart on writes a desktop entry under the user's configuration folder,
 * with the program path escaped, and that switching it off removes the entry.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unAutostart.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Points XDG_CONFIG_HOME into the scratch root for one test.
class ConfigHome {
public:
    explicit ConfigHome(const QString &path)
        : m_old(qgetenv("XDG_CONFIG_HOME"))
        , m_had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", path.toLocal8Bit());
    }
    ~ConfigHome()
    {
        // An unset variable and an empty one read the same through qgetenv, so the flag decides
        // whether to restore or unset.
        if (m_had) {
            qputenv("XDG_CONFIG_HOME", m_old);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

private:
    QByteArray m_old;
    bool m_had;
};

} // namespace

TEST(Autostart, EntryIsWrittenQuotedAndRemoved)
{
    ScratchRoot root;
    ConfigHome home(root.file("config"));
    const QString entry = root.file("config/autostart/Vudovor.desktop");
    EXPECT_EQ(AutostartEntryPath(), entry);

    SetAutoStart(false, "/opt/x"); // nothing there: nothing happens
    EXPECT_FALSE(QFile::exists(entry));

    SetAutoStart(true, "/opt/My Apps/$HOME/100%/Vudovor");
    const QByteArray text = root.read("config/autostart/Vudovor.desktop");
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    // The file itself holds two backslashes before the dollar sign and a doubled percent sign: a
    // lone percent starts a field code in an Exec line.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/My Apps/\\\\$HOME/100%%/Vudovor\"\n")) << text.constData();

    SetAutoStart(true, "/opt/with\nnewline"); // refused; the earlier entry stays
    EXPECT_EQ(root.read("config/autostart/Vudovor.desktop"), text);

    SetAutoStart(false, {});
    EXPECT_FALSE(QFile::exists(entry));
}
