// The label's checks before a save, without the screen: its side against how
// the company classifies, its date, the side's automatic classification; and
// the order of the sides.
#include "db/query.h"
#include "regras/conferenciaetiqueta.h"
#include "regras/diaregras.h"
#include "regras/ordembandas.h"

#include <QtTest>

using namespace korva;
using namespace korva::regras;

// QtTest runs each private slot below as a test and each `_data` slot as the row table for the
// slot of the same name; the day fixtures these slots call come from teste::DiaRegras.
class TestConferenciaEtiqueta : public QObject, protected teste::DiaRegras {
    Q_OBJECT

private slots:
    // QtTest calls init before each row of every data-driven test, so prepararDia runs once per
    // row and cleanup's encerrar once after it; the parametro and alteraRegistro calls a row makes
    // fall between the two.
    void init() { prepararDia(); }
    void cleanup() { encerrar(); }

    // Company 1 classifies per side, company 2 whole carcasses.
    void bandaDaEmpresa_data()
    {
        // empresa picks the company carrega loads; an empty mensagem means the side must be
        // accepted, and fonte is checked only when a refusal is expected.
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("fonte");
        // This is the refusal a per-side company gives when the code has no A or B in the
        // thirteenth position, which the code reader reports as the side "AB".
        const QString semBanda = QStringLiteral("É necessário que a ultima posição(13) do código de barras seja A ou B da banda! ");
        QTest::newRow("por banda, A") << 1 << "A" << QString() << 0;
        QTest::newRow("por banda, B") << 1 << "B" << QString() << 0;
        // A per-side company reading the whole carcass "AB" is refused with fonte 12.
        QTest::newRow("por banda, sem banda") << 1 << "AB" << semBanda << 12;
        QTest::newRow("carcaça inteira") << 2 << "AB" << QString() << 0;
        // A whole-carcass company reading a single side is refused too, but with fonte 0.
        QTest::newRow("carcaça inteira com banda") << 2 << "A" << QStringLiteral("Código de Barras Inválido!") << 0;
    }
    void bandaDaEmpresa()
    {
        QFETCH(int, empresa);
        QFETCH(QString, banda);
        QFETCH(QString, mensagem);
        QFETCH(int, fonte);
        // bandaDaEmpresa returns an optional Resposta: empty means the side is accepted, a value
        // carries the refusal. Comparing has_value with a non-empty message ties the two together
        // in every row.
        const Resposta r = regras::bandaDaEmpresa(carrega(empresa), banda);
        QCOMPARE(r.has_value(), !mensagem.isEmpty());
        if (!r)
            return;
        QCOMPARE(r->texto, mensagem);
        QCOMPARE(r->fonte, fonte);
        // Neither side refusal sets rotulo or autoFechar, unlike the date refusals below, which
        // set one or the other.
        QVERIFY(!r->rotulo);
        QVERIFY(!r->autoFechar);
    }

    // A company whose parameter is neither 1 nor 0 takes any label.
    void bandaDeParametroDesconhecido()
    {
        // With UTILIZA_DESCLASSIFICACAO_BANDA at 2 the rows expect no refusal, for the whole
        // carcass "AB" and for a single side alike.
        parametro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 2);
        QVERIFY(!regras::bandaDaEmpresa(carrega(), QStringLiteral("AB")));
        QVERIFY(!regras::bandaDaEmpresa(carrega(), QStringLiteral("A")));
    }

    void dataDaEtiqueta_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("invalida");
        QTest::addColumn<QString>("outroDia");
        const QDate dia(2026, 3, 5);
        // invalida is what dataValida should answer and outroDia what dataDoAbate should answer;
        // an empty string means no refusal from that check.
        QTest::newRow("o dia do abate") << "05/03/2026" << QString() << QString();
        // 06/03/2026 is a real date but not the slaughter day, so only dataDoAbate refuses it.
        QTest::newRow("outro dia") << "06/03/2026" << QString() << QStringLiteral("Data Etiqueta Inválida :06/03/2026");
        // A date that does not exist fails both checks; dataDoAbate quotes the raw text after the
        // colon.
        QTest::newRow("dia que não existe") << "31/02/2026" << QStringLiteral("Data inválida") << QStringLiteral("Data Etiqueta Inválida :31/02/2026");
        // Text too short to be a date is still quoted unchanged in dataDoAbate's message.
        QTest::newRow("crachá curto") << "5/0/" << QStringLiteral("Data inválida") << QStringLiteral("Data Etiqueta Inválida :5/0/");
    }
    void dataDaEtiqueta()
    {
        QFETCH(QString, texto);
        QFETCH(QString, invalida);
        QFETCH(QString, outroDia);
        // dataValida only asks whether the text is a real date; its refusal must carry fonte 18
        // and rotulo set.
        const Resposta a = dataValida(texto);
        QCOMPARE(a ? a->texto : QString(), invalida);
        if (a) {
            QCOMPARE(a->fonte, 18);
            QVERIFY(a->rotulo);
        }
        // dataDoAbate compares the text with the slaughter day passed in, here 05/03/2026, and
        // every refusal it gives must have autoFechar set.
        const Resposta b = dataDoAbate(texto, QDate(2026, 3, 5));
        QCOMPARE(b ? b->texto : QString(), outroDia);
        if (b)
            QVERIFY(b->autoFechar);
    }

    // Mode 1: the side needs the classification an upstream station recorded.
    void classificacaoAutomatica_data()
    {
        // modo is written to UTILIZA_CLASS_AUTO_CARCACA; autoA and autoB go to the record's
        // ID_CLASSIFICACAO_AUTO and ID_CLASSIFICACAO_AUTO_B, and the row names treat an invalid
        // QVariant as a side with no classification.
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QVariant>("autoA");
        QTest::addColumn<QVariant>("autoB");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem classificação automática") << 0 << "A" << QVariant() << QVariant() << QString();
        QTest::newRow("banda A com a sua") << 1 << "A" << QVariant(3) << QVariant() << QString();
        QTest::newRow("banda A sem a sua") << 1 << "A" << QVariant() << QVariant(3)
                                           << QStringLiteral("Classificação automática da banda A não informada !");
        // Side B holding 0 is refused just like a side with nothing, even though side A has a
        // classification.
        QTest::newRow("banda B sem a sua") << 1 << "B" << QVariant(3) << QVariant(0)
                                           << QStringLiteral("Classificação automática da banda B não informada !");
        // The whole carcass "AB" is accepted with side A's classification alone and side B's
        // empty.
        QTest::newRow("carcaça: a da banda A") << 1 << "AB" << QVariant(2) << QVariant() << QString();
        // Mode 2 accepts a side with both columns empty; the rows refuse only in mode 1.
        QTest::newRow("modo 2 não exige") << 2 << "A" << QVariant() << QVariant() << QString();
    }
    void classificacaoAutomatica()
    {
        QFETCH(int, modo);
        QFETCH(QString, banda);
        QFETCH(QVariant, autoA);
        QFETCH(QVariant, autoB);
        QFETCH(QString, mensagem);
        parametro(QStringLiteral("UTILIZA_CLASS_AUTO_CARCACA"), modo);
        // The values are written to badge 1050's record before the query below reads that row
        // back.
        alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("ID_CLASSIFICACAO_AUTO"), autoA}, {QStringLiteral("ID_CLASSIFICACAO_AUTO_B"), autoB}});
        db::Query reg(sessao->conexao(), QStringLiteral("SELECT ID_CLASSIFICACAO_AUTO, ID_CLASSIFICACAO_AUTO_B FROM KORVA_PEC.REGISTRO_ABATE "
                                                        "WHERE ID_REGISTRO_ABATE = :R"));
        // The id comes from registro("1050"), so the query selects the same row that
        // alteraRegistro just changed.
        reg.bind(QStringLiteral("R"), registro(QStringLiteral("1050")).value(QStringLiteral("ID_REGISTRO_ABATE")), db::FieldType::Float);
        reg.open();
        // The open query is the record the rule reads both classification columns from; the
        // company parameters come from carrega.
        const Resposta r = classificacaoAutomaticaDoLado(carrega(), reg, banda);
        QCOMPARE(r ? r->texto : QString(), mensagem);
        // Every refusal of the automatic classification must carry fonte 15.
        if (r)
            QCOMPARE(r->fonte, 15);
    }

    // Per side with the order check: side B follows its side A.
    void ordem_data()
    {
        QTest::addColumn<QString>("ultimaBanda");
        QTest::addColumn<int>("ultimaSequencia");
        QTest::addColumn<int>("sequencia");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("erro");
        // The message names sequence 41, the last one read, so after a side A it asks for that
        // same sequence's side B.
        const QString leiaB = QStringLiteral("Atenção! É necessário ler a Etiqueta Sequência 41 Banda \"B\"");
        const QString leiaA = QStringLiteral("Atenção! É necessário ler a Etiqueta da banda \"A\" desta Sequência de Abate");
        QTest::newRow("B depois do seu A") << "A" << 41 << 41 << "B" << QString();
        // After side A of 41, anything from another sequence is refused until 41's side B is read,
        // whether it is an A (this row) or a B (next row).
        QTest::newRow("outra sequência depois de um A") << "A" << 41 << 42 << "A" << leiaB;
        QTest::newRow("B de outra sequência depois de um A") << "A" << 41 << 42 << "B" << leiaB;
        // After a side B, a new sequence may start with its side A.
        QTest::newRow("A depois de um B") << "B" << 41 << 42 << "A" << QString();
        // A side B is refused unless the last side read was an A; the same holds when nothing has
        // been read yet.
        QTest::newRow("B depois de um B") << "B" << 41 << 42 << "B" << leiaA;
        QTest::newRow("B sem nada antes") << "" << 0 << 42 << "B" << leiaA;
        QTest::newRow("A sem nada antes") << "" << 0 << 42 << "A" << QString();
    }
    void ordem()
    {
        QFETCH(QString, ultimaBanda);
        QFETCH(int, ultimaSequencia);
        QFETCH(int, sequencia);
        QFETCH(QString, banda);
        QFETCH(QString, erro);
        // With no last side, the sequence is built as an invalid QVariant, so the 0 in
        // ultimaSequencia for those rows never reaches ordemDasBandas.
        const UltimoLado ultimo{ultimaBanda, ultimaBanda.isEmpty() ? QVariant() : QVariant(ultimaSequencia)};
        // ordemDasBandas answers with a QString rather than a Resposta: empty when the order is
        // right, otherwise the message to show.
        QCOMPARE(ordemDasBandas(ultimo, sequencia, banda), erro);
    }
};

// QTEST_GUILESS_MAIN supplies a main that runs the tests under a QCoreApplication, so no widget is
// created.
QTEST_GUILESS_MAIN(TestConferenciaEtiqueta)
#include "test_conferenciaetiqueta.moc"
