/*
 * Checks the fixed help text and the connection path shown by the dialog that reports a failed
 * database connection.
 */
#include "unDatabase_connect_error.h"
#include "printers.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(ConnectErrorDialog, ShowsFixedHelpAndTheFailedConnection)
{
    const QStringList lines = TfrmDatabase_connect_error::helpLines();
    ASSERT_EQ(lines.size(), 11);
    // Leading blanks are part of the layout the users know.
    const int leading[] = {23, 22, 0, 0, 11, 0, 11, 0, 11, 0, 10};
    for (int i = 0; i < lines.size(); ++i) {
        const QString &l = lines[i];
        int n = 0;
        while (n < l.size() && l[n] == QLatin1Char(' ')) {
            ++n;
        }
        EXPECT_EQ(n, leading[i]) << "line " << i + 1;
    }
    EXPECT_EQ(lines[6].trimmed(), QString());
    EXPECT_TRUE(lines[7].contains(QStringLiteral("Server와  Client")));

    TfrmDatabase_connect_error dlg(QStringLiteral("10.0.0.5/3050:/data/addrdb.fdb"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("데이터베이스 연결"));
    // The label is found by its object name, so renaming it breaks this lookup.
    auto *path = dlg.findChild<QLabel *>(QStringLiteral("labDbpath"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->text(), QStringLiteral("10.0.0.5/3050:/data/addrdb.fdb"));
}
