#include <QtTest>
class tst_emulatorEndToEnd : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(tst_emulatorEndToEnd)
#include "tst_emulatorEndToEnd.moc"
