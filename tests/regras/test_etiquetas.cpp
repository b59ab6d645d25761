// Which labels a save prints and on which printer, and the layout they need,
// from the company's parameters on the demo day; no widget.
#include "regras/diaregras.h"
#include "regras/etiquetas.h"

#include <QtTest>

using namespace korva;
using namespace korva::regras;

// Tests which labels a save prints, on which printer, and which layout they use, against the
// parameters the DiaRegras day loads.
class TestEtiquetas : public QObject, protected teste::DiaRegras {
    Q_OBJECT

private slots:
    void init() { prepararDia(); }
    void cleanup() { encerrar(); }

    // Company 1 prints hindquarter and flank on the first printer, forequarter on the second.
    void distribuicao_data()
    {
        // pecas1 and pecas2 are the comma-separated pieces each printer gets; simultanea says
        // whether the second printer is used at all.
        QTest::addColumn<int>("simultaneas"); // UTILIZA_ETIQUETAS_SIMULTANEAS
        QTest::addColumn<QString>("porta2");
        QTest::addColumn<QVariantMap>("imprimir"); // IMPRIMIR_* changed from the demo's
        QTest::addColumn<bool>("simultanea");
        QTest::addColumn<QString>("pecas1");
        QTest::addColumn<QString>("pecas2");
        // With the demo's IMPRIMIR_* values, pieces 1 and 2 go to the first printer and piece 3 to
        // the second.
        QTest::newRow("duas impressoras") << 1 << "LPT2" << QVariantMap{} << true << "1,2" << "3";
        // An empty second port sends every piece to the first printer and turns simultaneous
        // printing off, even with the parameter at 1.
        QTest::newRow("segunda porta vazia") << 1 << "" << QVariantMap{} << false << "1,2,3" << "";
        QTest::newRow("sem etiquetas simultâneas") << 0 << "LPT2" << QVariantMap{} << false << "1,2,3" << "";
        // Moving piece 3 to the first printer empties the second, yet simultanea is still expected
        // to be true.
        QTest::newRow("tudo na primeira") << 1 << "LPT2"
                                          << QVariantMap{{QStringLiteral("IMPRIMIR_P1_DIANTEIRO"), 1}, {QStringLiteral("IMPRIMIR_P2_DIANTEIRO"), 0}}
                                          << true << "1,2,3" << "";
        // A null IMPRIMIR_P1_TRASEIRO drops piece 1 from both printers.
        QTest::newRow("peça em nenhuma") << 1 << "LPT2" << QVariantMap{{QStringLiteral("IMPRIMIR_P1_TRASEIRO"), QVariant()}} << true << "2" << "3";
    }
    void distribuicao()
    {
        QFETCH(int, simultaneas);
        QFETCH(QString, porta2);
        QFETCH(QVariantMap, imprimir);
        QFETCH(bool, simultanea);
        QFETCH(QString, pecas1);
        QFETCH(QString, pecas2);
        parametro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS"), simultaneas);
        // Each map entry overwrites one parameter, so an empty map keeps the demo values.
        for (auto it = imprimir.begin(); it != imprimir.end(); ++it)
            parametro(it.key(), it.value());
        // The second port is passed in directly rather than read from the parameters.
        const DistribuicaoEtiquetas d = distribuiEtiquetas(carrega(), porta2);
        QCOMPARE(d.simultanea, simultanea);
        QCOMPARE(d.pecas[0], pecas1);
        QCOMPARE(d.pecas[1], pecas2);
    }

    void layout_data()
    {
        QTest::addColumn<QVariant>("layout");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("fonte");
        QTest::newRow("ativo") << QVariant(1) << QString() << 0;
        // Layout 3 exists but is inactive, so it is refused with fonte 10.
        QTest::newRow("inativo") << QVariant(3)
                                 << QStringLiteral("O Layout (3) parametrizado nos Parâmetros de Compra Gado, encontra-se \"Inativo\"!") << 10;
        // A null layout is refused with the text semLayoutEtiqueta returns and fonte 18; both
        // refusals set rotulo.
        QTest::newRow("sem layout") << QVariant() << semLayoutEtiqueta() << 18;
    }
    void layout()
    {
        QFETCH(QVariant, layout);
        QFETCH(QString, mensagem);
        QFETCH(int, fonte);
        parametro(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO"), layout);
        const Resposta r = layoutEtiqueta(carrega());
        QCOMPARE(r.has_value(), !mensagem.isEmpty());
        if (!r)
            return;
        QCOMPARE(r->texto, mensagem);
        QCOMPARE(r->fonte, fonte);
        QVERIFY(r->rotulo);
    }

    // Classified before weighing, labelled where traceability prints: not at the save.
    void etiquetaNaGravacao_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("local");
        QTest::addColumn<bool>("imprime");
        // Only mode 0 combined with printing at traceability leaves the save without printing;
        // mode 2 prints even then.
        QTest::newRow("modo 0, aqui") << 0 << 0 << true;
        QTest::newRow("modo 0, na rastreabilidade") << 0 << 1 << false;
        QTest::newRow("modo 2, na rastreabilidade") << 2 << 1 << true;
    }
    void etiquetaNaGravacao()
    {
        QFETCH(int, modo);
        QFETCH(int, local);
        QFETCH(bool, imprime);
        parametro(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), modo);
        parametro(QStringLiteral("LOCAL_IMP_ETQ_RASTREABILIDADE"), local);
        QCOMPARE(regras::etiquetaNaGravacao(carrega()), imprime);
    }
};

QTEST_GUILESS_MAIN(TestEtiquetas)
#include "test_etiquetas.moc"
