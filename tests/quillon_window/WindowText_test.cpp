// The window's text conversion: names in the code page come out as the characters they stand for,
// whether or not they hold a byte of 0x80 to 0x9F, where the code page is not Latin-1, and go back unchanged.
#include "TestMain.h"

#include "quillon/window/WindowText.h"

#include <QTest>

#include <string>

class WindowTextTest : public QObject {
    Q_OBJECT
private slots:
    void codePageNamesConvertBothWays_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("Pier 4") << QString("Pier 4");
        QTest::newRow("Latin-1 range") << QByteArray("Caf\xE9 \xDF\xFF\xA0") << QString::fromUtf8("Café ßÿ\u00A0");
        QTest::newRow("0x80 to 0x9F") << QByteArray("\x80 \x8C\x9F\x85") << QString::fromUtf8("€ ŒŸ…");
        QTest::newRow("both") << QByteArray("Stra\xDF" "e \x80") << QString::fromUtf8("Straße €");
        QTest::newRow("unassigned byte") << QByteArray("\x81") << QString(QChar(0x81));
    }
    void codePageNamesConvertBothWays() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FromCp1252(bytes.toStdString()), text);
        QCOMPARE(ToCp1252(text), bytes.toStdString());
    }
};

WINDOW_TEST_CLASS(WindowTextTest)
#include "WindowText_test.moc"
