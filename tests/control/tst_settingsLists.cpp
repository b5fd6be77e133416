// The settings list responses: modes, filters, shapers, rates, inputs and
// matrix profiles.

#include "decoderRig.h"

#include <QTest>

class tst_settingsLists : public QObject
{
    Q_OBJECT

private slots:
    void decoding_data();
    void decoding();
};

void tst_settingsLists::decoding_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QStringList>("expected");

    // The roots with their own handler are no plain results.
    QTest::newRow("GetModes")
        << document("<GetModes result=\"OK\"><ModesItem index=\"0\" name=\"Pure\" value=\"1\"/>"
                    "<ModesItem index=\"-1\" name=\"Mix &amp; Match\" value=\"-7\"/></GetModes>")
        << QStringList{"modesItem(0, \"Pure\", 1)", "modesItem(0, \"Mix & Match\", -7)", "modesEnd()",
                       "endOfResponse()"};
    QTest::newRow("GetFilters")
        << document("<GetFilters><FiltersItem value=\"3\" name=\"Sinc\" index=\"2\"/></GetFilters>")
        << QStringList{"filtersItem(2, \"Sinc\", 3)", "filtersEnd()", "endOfResponse()"};
    QTest::newRow("GetShapers")
        << document("<GetShapers><ShapersItem index=\"1\" name=\"TPDF\" value=\"0\"/></GetShapers>")
        << QStringList{"shapersItem(1, \"TPDF\", 0)", "shapersEnd()", "endOfResponse()"};
    QTest::newRow("GetRates")
        << document("<GetRates><RatesItem index=\"4294967295\" rate=\"4294967296\"/>"
                    "<RatesItem index=\"1\" rate=\"192000\"/></GetRates>")
        << QStringList{"ratesItem(4294967295, 0)", "ratesItem(1, 192000)", "ratesEnd()", "endOfResponse()"};
    QTest::newRow("GetRates empty") << document("<GetRates/>")
                                    << QStringList{"ratesEnd()", "endOfResponse()"};
    QTest::newRow("GetInputs")
        << document("<GetInputs><InputsItem name=\"USB\"/><InputsItem/></GetInputs>")
        << QStringList{"inputsItem(\"USB\")", "inputsItem(\"\")", "inputsEnd()", "endOfResponse()"};
    QTest::newRow("MatrixListProfiles")
        << document("<MatrixListProfiles result=\"OK\"><MatrixProfile name=\"Room A\"/>"
                    "<MatrixProfile name=\"B\"/></MatrixListProfiles>")
        << QStringList{"response(\"MatrixListProfiles\", null)", "matrixProfileItem(\"Room A\")",
                       "matrixProfileItem(\"B\")", "matrixProfileEnd()", "endOfResponse()"};
    QTest::newRow("MatrixGetProfile") << document("<MatrixGetProfile value=\"Room A\" result=\"OK\"/>")
                                      << QStringList{"matrixProfile(\"Room A\")", "endOfResponse()"};
    // Items are decoded under any parent; the end signal belongs to the root.
    QTest::newRow("item under another parent")
        << document("<Other><ModesItem index=\"5\" name=\"x\" value=\"6\"/><RatesItem index=\"1\" "
                    "rate=\"2\"/></Other>")
        << QStringList{"modesItem(5, \"x\", 6)", "ratesItem(1, 2)", "endOfResponse()"};
}

void tst_settingsLists::decoding()
{
    QFETCH(QByteArray, response);
    QFETCH(QStringList, expected);
    CL_COMPARE_DECODING(response, expected);
}

QTEST_GUILESS_MAIN(tst_settingsLists)
#include "tst_settingsLists.moc"
