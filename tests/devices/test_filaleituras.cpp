// The reader's packet queue: handed over in order from the event loop, held
// while the screen cannot take one, never dropped.
#include "devices/filaleituras.h"

#include <QtTest>

using namespace korva::devices;

class TestFilaLeituras : public QObject {
    Q_OBJECT

private slots:
    void emOrdemDepoisDoEvento()
    {
        QStringList tratados;
        FilaLeituras fila([] { return true; }, [&](const QString &p) { tratados << p; });
        fila.recebe(QStringLiteral("0123"));
        fila.recebe(QStringLiteral("0124"));
        QVERIFY(tratados.isEmpty()); // never inside the framer's own call
        QTRY_COMPARE(tratados, (QStringList{QStringLiteral("0123"), QStringLiteral("0124")}));
        QCOMPARE(fila.pendentes(), 0);
    }

    void esperaAteQuePossa()
    {
        bool pode = false;
        QStringList tratados;
        FilaLeituras fila([&] { return pode; }, [&](const QString &p) { tratados << p; });
        fila.recebe(QStringLiteral("0123"));
        fila.recebe(QStringLiteral("0124"));
        QTest::qWait(150);
        QVERIFY(tratados.isEmpty());
        QCOMPARE(fila.pendentes(), 2);
        pode = true;
        QTRY_COMPARE(tratados, (QStringList{QStringLiteral("0123"), QStringLiteral("0124")}));
    }

    void leituraQueChegaDuranteOutra()
    {
        // A packet that arrives while one is handled (a dialog's event loop)
        // waits for it and comes after it.
        bool tratando = false;
        QStringList tratados;
        FilaLeituras *fila = nullptr;
        FilaLeituras f([&] { return !tratando; }, [&](const QString &p) {
            tratando = true;
            if (p == u"0123")
                fila->recebe(QStringLiteral("0124"));
            QTest::qWait(80);
            tratados << p;
            tratando = false;
        });
        fila = &f;
        f.recebe(QStringLiteral("0123"));
        QTRY_COMPARE(tratados, (QStringList{QStringLiteral("0123"), QStringLiteral("0124")}));
    }
};

QTEST_GUILESS_MAIN(TestFilaLeituras)
#include "test_filaleituras.moc"
