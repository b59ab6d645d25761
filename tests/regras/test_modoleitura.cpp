// How the badge field takes a code, from the station and the manual box.
#include "regras/modoleitura.h"

#include <QtTest>

using namespace korva::regras;

// The enum must be a registered metatype to serve as a QTest column and as a QFETCH target.
Q_DECLARE_METATYPE(korva::regras::ModoLeitura)

class TestModoLeitura : public QObject {
    Q_OBJECT

private slots:
    void modo_data()
    {
        QTest::addColumn<bool>("semPortaSerial");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("tipoLeitor");
        QTest::addColumn<ModoLeitura>("modo");
        // The order of precedence is: manual beats everything, then a missing serial port, then
        // tipoLeitor. Only "S" gives Serial; "L", empty or any other text gives Teclado.
        QTest::newRow("serial") << false << false << "S" << ModoLeitura::Serial;
        QTest::newRow("teclado (L)") << false << false << "L" << ModoLeitura::Teclado;
        QTest::newRow("tipo não informado: teclado") << false << false << "" << ModoLeitura::Teclado;
        QTest::newRow("manual vence o serial") << false << true << "S" << ModoLeitura::Manual;
        QTest::newRow("sem porta serial") << true << false << "S" << ModoLeitura::SemPortaSerial;
        QTest::newRow("sem porta serial, teclado") << true << false << "L" << ModoLeitura::SemPortaSerial;
        // Manual wins even when the station has no serial port.
        QTest::newRow("sem porta serial, manual") << true << true << "S" << ModoLeitura::Manual;
    }
    void modo()
    {
        QFETCH(bool, semPortaSerial);
        QFETCH(bool, manual);
        QFETCH(QString, tipoLeitor);
        QFETCH(ModoLeitura, modo);
        QCOMPARE(modoLeitura(semPortaSerial, manual, tipoLeitor), modo);
    }
};

QTEST_GUILESS_MAIN(TestModoLeitura)
#include "test_modoleitura.moc"
