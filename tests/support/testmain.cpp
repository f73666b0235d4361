// One main for every test program: a Qt application on the offscreen
// platform, so form tests run without a display.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("VUDOVOR_SOURCE_DIR")) {
        qputenv("VUDOVOR_SOURCE_DIR", VUDOVOR_TEST_SOURCE_DIR);
    }
    if (qEnvironmentVariableIsEmpty("VUDOVOR_BIN_DIR")) {
        qputenv("VUDOVOR_BIN_DIR", VUDOVOR_TEST_BIN_DIR);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
