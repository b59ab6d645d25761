// The address rules without the screen, on the demo day: an address blocked,
// its room, mixing products, and the chamber destination's question.
#include "db/query.h"
#include "regras/destinocamara.h"
#include "regras/diaregras.h"
#include "regras/enderecamento.h"

#include <QtTest>

using namespace korva;
using namespace korva::regras;

// Tests Enderecamento and DestinoCamara against the day DiaRegras prepares, through its fixtures.
class TestEnderecamento : public QObject, protected teste::DiaRegras {
    Q_OBJECT

    Enderecamento regra()
    {
        // Each call builds a fresh Enderecamento from the session's connection, the parameters
        // carrega returns and the value 1. Every test calls regra() only after its setup, so
        // carrega runs after that row's parametro calls and table updates.
        return {sessao->conexao(), carrega(), 1};
    }
    // Holds what every refusal in this class shares: a message exactly when one is expected, fonte
    // 12 when rotulo is set and 0 otherwise, and autoFechar never set. The "alocado" row, for
    // example, expects rotulo false and so fonte 0.
    static void compara(const Resposta &resposta, const QString &mensagem, bool rotulo)
    {
        QCOMPARE(resposta.has_value(), !mensagem.isEmpty());
        if (!resposta)
            return;
        QCOMPARE(resposta->texto, mensagem);
        QCOMPARE(resposta->rotulo, rotulo);
        QCOMPARE(resposta->fonte, rotulo ? 12 : 0);
        QVERIFY(!resposta->autoFechar);
    }

private slots:
    void init() { prepararDia(); }
    void cleanup() { encerrar(); }

    void bloqueado_data()
    {
        QTest::addColumn<int>("endereco");
        QTest::addColumn<QString>("mensagem");
        // Address 201 is free and 202 is blocked in the demo data; the negative row is a code for
        // "unblock 202 first, then check it".
        QTest::newRow("livre") << 201 << QString();
        QTest::newRow("bloqueado") << 202 << QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado \rpelo Motivo: \"Manutenção do trilho\" !");
        QTest::newRow("desbloqueado depois") << -202 << QString();
    }
    void bloqueado()
    {
        QFETCH(int, endereco);
        QFETCH(QString, mensagem);
        // The sign is dropped and 202's SITUACAO set to 'L' before the check, so the address that
        // the previous row refused must now pass.
        if (endereco < 0) {
            endereco = -endereco;
            fx().exec(QStringLiteral("UPDATE KORVA_MAT.ENDERECO_ALMOXARIFADO SET SITUACAO = 'L' WHERE ID_ENDERECO_ALMOXARIFADO = :E"),
                      {{QStringLiteral("E"), endereco}});
        }
        compara(regra().bloqueado(endereco), mensagem, true);
    }

    // Counts, types and the four refusals; the counts follow the mode.
    void capacidade_data()
    {
        // modo goes to MODO_CLASSIFICACAO_FINAL and porBanda to UTILIZA_DESCLASSIFICACAO_BANDA; a
        // nonzero posicoes replaces address 301's NUMERO_POSICOES.
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("porBanda");
        QTest::addColumn<int>("endereco");
        QTest::addColumn<int>("posicoes"); // 0: as the demo has it
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("rotulo");
        const QString unico = QStringLiteral("Operação não permitida! O Endereço \"C01-GANCHO 01\" é do tipo Único e já existe um Peças endereçado!");
        // Builds the refusal for collective address 301 from its capacity and the piece count
        // found, e.g. coletivo(2, 2) for two positions already holding two pieces.
        auto coletivo = [](int posicoes, int pecas) {
            return QStringLiteral("Operação não permitida! O Endereço \"C03-TRILHO 01\" é do tipo Coletivo com Capacidade para %1 Peças, "
                                  "e já existem %2 Peças endereçadas!")
                .arg(posicoes)
                .arg(pecas);
        };
        // Address 103 is of the single-piece type and holds record 1060's weighed piece; mode 1
        // refuses a second piece there while mode 0 lets it through.
        QTest::newRow("único com peça etiquetada, modo 1") << 1 << 1 << 103 << 0 << unico << true;
        QTest::newRow("único com peça etiquetada, modo 0") << 0 << 1 << 103 << 0 << QString() << false;
        // Address 203 is configured for pallets, and the rows expect it to refuse pieces.
        QTest::newRow("paletes") << 0 << 1 << 203 << 0
                                 << QStringLiteral("Não é permitido endereçar Peças em Endereços configurados\r para Armazenar Pallets! Por favor, verifique!")
                                 << true;
        // Three unweighed sides: one piece per side pair when classified per side.
        QTest::newRow("três lados cabem em 2 posições") << 0 << 1 << 301 << 2 << QString() << false;
        // The three unweighed sides in 301 count as one piece: with two positions they fit, with
        // one position the expected message reports capacity 1 and 1 piece.
        QTest::newRow("três lados enchem 1 posição") << 0 << 1 << 301 << 1 << coletivo(1, 1) << true;
        // As whole carcasses the same sides count as two pieces, one per record, which fills the
        // two positions.
        QTest::newRow("carcaça inteira: duas peças") << 0 << 0 << 301 << 2 << coletivo(2, 2) << true;
        // In mode 1 the unweighed sides are not counted, so even a single position is enough.
        QTest::newRow("no modo 1 os lados sem pesagem não contam") << 1 << 1 << 301 << 1 << QString() << false;
        // Address 302 is marked ALOCADO by the setup below; this refusal and the next have no
        // rotulo.
        QTest::newRow("alocado") << 0 << 1 << 302 << 0 << QStringLiteral("Operação não permitida! Endereço já alocado!") << false;
        // Address 201 is made inactive by the setup below, and an inactive address is reported as
        // not found.
        QTest::newRow("inativo") << 0 << 1 << 201 << 0 << QStringLiteral("Operação não permitida! Endereço não localizado ou não disponível!")
                                 << false;
    }
    void capacidade()
    {
        QFETCH(int, modo);
        QFETCH(int, porBanda);
        QFETCH(int, endereco);
        QFETCH(int, posicoes);
        QFETCH(QString, mensagem);
        QFETCH(bool, rotulo);
        // Both parameters are written before regra() so that the rule sees this row's mode and
        // side setting.
        parametro(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), modo);
        parametro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), porBanda);
        // A weighed piece in the single-piece address, its label still in stock.
        const QVariant pesagem = fx().scalar(QStringLiteral("SELECT MIN(ID_CARCACA_PESAGEM) FROM KORVA_PEC.CARCACA_PESAGEM"));
        // Record 1060 gets the weighed piece, placed in single-type address 103 and marked
        // classified.
        alteraRegistro(QStringLiteral("1060"), {{QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 103}, {QStringLiteral("ID_CARCACA_PESAGEM"), pesagem},
                                                {QStringLiteral("CLASSIFICADO"), 1}});
        // A V_POSICAO_ETIQUETA row with the same id as the weighing, dated three days before hoje,
        // with TIPO and LIBERADO_SAIDA empty.
        fx().insert(QStringLiteral("KORVA.V_POSICAO_ETIQUETA"), {{QStringLiteral("ID"), pesagem}, {QStringLiteral("TIPO"), QVariant()},
                                                                 {QStringLiteral("DATA_ABATE"), hoje.addDays(-3)},
                                                                 {QStringLiteral("LIBERADO_SAIDA"), QVariant()}});
        // Three unweighed sides end up in 301: both sides of 1061 and one side of 1062.
        enderecada(QStringLiteral("1061"), 301, 1, 301);
        enderecada(QStringLiteral("1062"), 301, 1);
        // Address 301 keeps its demo capacity when posicoes is 0.
        if (posicoes)
            fx().exec(QStringLiteral("UPDATE KORVA_MAT.ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = :P WHERE ID_ENDERECO_ALMOXARIFADO = 301"),
                      {{QStringLiteral("P"), posicoes}});
        // The setups for 302 and 201 run in every row, but only the rows that check those
        // addresses depend on them.
        fx().exec(QStringLiteral("UPDATE KORVA_MAT.ENDERECO_ALMOXARIFADO SET ALOCADO = 1 WHERE ID_ENDERECO_ALMOXARIFADO = 302"));
        fx().exec(QStringLiteral("UPDATE KORVA_MAT.ENDERECO_ALMOXARIFADO SET ATIVO = 0 WHERE ID_ENDERECO_ALMOXARIFADO = 201"));
        // capacidade takes only the address id; rotulo differs by refusal, so each row states it.
        compara(regra().capacidade(endereco), mensagem, rotulo);
    }

    // A class without a product, and an address that takes one product only.
    void mistura_data()
    {
        QTest::addColumn<int>("endereco");
        QTest::addColumn<int>("especie");
        QTest::addColumn<QString>("mensagem");
        // pesoB, when valid, adds a new weighed female in 301 whose PESO2 is this value.
        QTest::addColumn<QVariant>("pesoB"); // a weighed female in 301, side B's weight (invalid: none)
        // %1 is the number of pieces of product 10.002 already in the address, as each row expects
        // it.
        const QString mistura = QStringLiteral("Já existem %1 Peças do Produto 10.002 - Carcaça Bovina Fêmea\r  endereçadas neste endereço, "
                                               "e não é permitido misturar Produtos! Por favor, verifique!");
        // Species 7 has no product, so it is refused even in address 101, which takes mixed
        // products.
        QTest::newRow("sem produto, endereço que mistura") << 101 << 7
            << QStringLiteral("Produto não parametrizado na Espécie de Gado 7 - Boi Inteiro Importado\r! Por favor, verifique!") << QVariant();
        // Address 301 takes one product only, and species 1 maps to a product other than the one
        // already stored there, so it is refused with 2 pieces counted.
        QTest::newRow("outro produto, não mistura") << 301 << 1 << mistura.arg(2) << QVariant();
        // Species 5 maps to the product already in 301, so it is accepted.
        QTest::newRow("mesmo produto, não mistura") << 301 << 5 << QString() << QVariant();
        // Address 201 allows mixing, so the other product is accepted there.
        QTest::newRow("outro produto, mistura") << 201 << 1 << QString() << QVariant();
        // The extra weighing whose side B weighs 0 raises the count from 2 to 3, while one weighed
        // on both sides (next row) leaves it at 2.
        QTest::newRow("pesada sem peso da banda B") << 301 << 1 << mistura.arg(3) << QVariant(0);
        QTest::newRow("pesada com as duas bandas") << 301 << 1 << mistura.arg(2) << QVariant(131.5);
    }
    void mistura()
    {
        QFETCH(int, endereco);
        QFETCH(int, especie);
        QFETCH(QString, mensagem);
        QFETCH(QVariant, pesoB);
        // Every row starts with sides of 1061 and 1062 in 301 and of 1063 in 201; the last
        // argument, 4, matches the ID_ESPECIE_GADO of the weighing inserted below.
        enderecada(QStringLiteral("1061"), 301, 1, 0, 4);
        enderecada(QStringLiteral("1062"), 301, 1, 301, 4);
        enderecada(QStringLiteral("1063"), 201, 1, 201, 4);
        if (pesoB.isValid()) {
            // The weighing id comes from the sequence, so the new row has its own id and record
            // 1064 can point to it.
            const qint64 pesagem = fx().nextVal(QStringLiteral("KORVA_PEC.SQ_CARCACA_PESAGEM"));
            fx().insert(QStringLiteral("KORVA_PEC.CARCACA_PESAGEM"),
                        {{QStringLiteral("ID_CARCACA_PESAGEM"), pesagem}, {QStringLiteral("PESO1"), 128.0}, {QStringLiteral("PESO2"), pesoB},
                         {QStringLiteral("ID_ESPECIE_GADO"), 4}, {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 301}});
            alteraRegistro(QStringLiteral("1064"), {{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("CLASSIFICADO_BANDA_B"), 1},
                                                    {QStringLiteral("ID_CARCACA_PESAGEM"), pesagem}});
        }
        // Every mistura refusal is expected with rotulo set, so with fonte 12.
        compara(regra().mistura(endereco, especie), mensagem, true);
    }

    // The save's checks in their order: no address, nothing; blocked before
    // the class; a class unknown or not chosen, only the block.
    void confere_data()
    {
        QTest::addColumn<QVariant>("endereco");
        QTest::addColumn<QString>("especie"); // the class's description
        QTest::addColumn<QString>("mensagem");
        const QString semProduto = QStringLiteral("Produto não parametrizado na Espécie de Gado 7 - Boi Inteiro Importado\r! Por favor, verifique!");
        const QString bloqueado = QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado \rpelo Motivo: \"Manutenção do trilho\" !");
        // With no address nothing is checked, not even the class that has no product.
        QTest::newRow("sem endereço") << QVariant() << "Boi Inteiro Importado" << QString();
        QTest::newRow("classe sem produto") << QVariant(101) << "Boi Inteiro Importado" << semProduto;
        // Address 202 is blocked and the class has no product, yet only the block is reported,
        // which shows the block is checked before the class.
        QTest::newRow("bloqueado antes da classe") << QVariant(202) << "Boi Inteiro Importado" << bloqueado;
        // An empty class or one whose description matches nothing skips the product check; 101 is
        // not blocked, so the save is accepted.
        QTest::newRow("sem classe: só o bloqueio") << QVariant(101) << "" << QString();
        QTest::newRow("classe desconhecida: só o bloqueio") << QVariant(101) << "Não Existe" << QString();
    }
    void confere()
    {
        QFETCH(QVariant, endereco);
        QFETCH(QString, especie);
        QFETCH(QString, mensagem);
        // The address is a QVariant, null for none, and the class is passed by its description
        // rather than by an id.
        compara(regra().confere(endereco, especie), mensagem, true);
    }

    void idDoEndereco()
    {
        // An empty description gives a null QVariant.
        QVERIFY(Enderecamento::idDoEndereco(QString()).isNull());
        // An unknown description gives a value that db::isNull counts as null, which the test
        // checks instead of QVariant::isNull.
        QVERIFY(db::isNull(Enderecamento::idDoEndereco(QStringLiteral("NÃO EXISTE"))));
        // The description is read from the table, so the round trip back to 101 does not depend on
        // the demo's text.
        const QVariant descricao = fx().scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_MAT.ENDERECO_ALMOXARIFADO WHERE ID_ENDERECO_ALMOXARIFADO = 101"));
        QCOMPARE(Enderecamento::idDoEndereco(descricao.toString()).toInt(), 101);
    }

    // The chamber destination: the question, the priority the side ends with
    // and the code the reason dialog names.
    void destinoCamara_data()
    {
        QTest::addColumn<int>("destinoLado");   // the side's destination when it was located
        QTest::addColumn<int>("destinoOutros"); // the other sides' (0: none in the address)
        // When set, only 1061's side A is placed in the chamber; otherwise 1062's side B joins it
        // with the same destination.
        QTest::addColumn<bool>("soUmOutro");    // one other side only (1061's A)
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<double>("prioridade");
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("siglaCamara");
        const QString habilitadoChina = QStringLiteral("Produto habilitado para China, não atende requisitos do destino para esta câmara "
                                                       "\rEste produto será desclassificado ( China ),  deseja continuar?");
        // The side alone in its address: no question and no chamber code.
        QTest::newRow("um lado só") << 2 << 0 << false << QString() << 0.0 << QString() << QString();
        // Same destination on both sides: no question, but the chamber's code comes from the other
        // sides.
        QTest::newRow("mesmo destino") << 3 << 3 << false << QString() << 0.0 << QString() << QStringLiteral("UE");
        // The side counts among the chamber's sides before its save as after.
        QTest::newRow("um outro lado") << 2 << 3 << true << habilitadoChina << 3.0 << QStringLiteral("CHN") << QStringLiteral("UE");
        // The side's destination 2 against a chamber at 3: the side is to be downgraded, with
        // priority 3, code CHN and chamber code UE.
        QTest::newRow("lado de destino menos exigente")
            << 2 << 3 << false
            << QStringLiteral("Produto habilitado para China, não atende requisitos do destino para esta câmara "
                              "\rEste produto será desclassificado ( China ),  deseja continuar?")
            << 3.0 << QStringLiteral("CHN") << QStringLiteral("UE");
        // The reverse case: the chamber is to be downgraded instead, and both codes are CHN.
        QTest::newRow("câmara de destino menos exigente")
            << 3 << 2 << false
            << QStringLiteral("Produto não atende requisitos do destino definido para esta câmara ( China  ). "
                              "\rTodos os produtos endereçados nesta câmara serão desclassificados ( União Europeia ),\r deseja continuar?")
            << 3.0 << QStringLiteral("CHN") << QStringLiteral("CHN");
    }
    void destinoCamara()
    {
        QFETCH(int, destinoLado);
        QFETCH(int, destinoOutros);
        QFETCH(bool, soUmOutro);
        QFETCH(QString, pergunta);
        QFETCH(double, prioridade);
        QFETCH(QString, sigla);
        QFETCH(QString, siglaCamara);
        // Other sides are placed in address 201 only when destinoOutros is nonzero.
        if (destinoOutros) {
            enderecada(QStringLiteral("1061"), 201, destinoOutros);
            if (!soUmOutro)
                alteraRegistro(QStringLiteral("1062"), {{QStringLiteral("CLASSIFICADO_BANDA_B"), 1}, {QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), 201},
                                                        {QStringLiteral("PROCEDENCIA_FINAL_B"), destinoOutros}});
        }
        // The id of badge 1050's record, the side being checked as side A.
        const QVariant idRegistro = registro(QStringLiteral("1050")).value(QStringLiteral("ID_REGISTRO_ABATE"));
        // The rule is built for hoje and address 201, which must be a released chamber before
        // verifica is worth asking.
        const DestinoCamara regra(sessao->conexao(), hoje, 201);
        QVERIFY(regra.camaraLiberada());
        // Asked before the save, checked again once the side's row is written:
        // the same answer.
        for (const bool gravado : {false, true}) {
            if (gravado)
                alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 201},
                                                        {QStringLiteral("PROCEDENCIA_FINAL"), destinoLado}});
            const PerguntaDestino d = regra.verifica(idRegistro, destinoLado, QStringLiteral("A"));
            QCOMPARE(d.pergunta, pergunta);
            QCOMPARE(d.siglaCamara, siglaCamara);
            // Priority and code are only compared when a question is expected.
            if (pergunta.isEmpty())
                continue;
            QCOMPARE(d.prioridade, prioridade);
            QCOMPARE(d.sigla, sigla);
        }
    }

    // The question a save's transaction found comes back only for the same
    // side at the same address; the side's destination column by its side.
    void destinoVisto_data()
    {
        QTest::addColumn<QVariant>("registro");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QVariant>("endereco");
        QTest::addColumn<bool>("mesmo");
        QTest::newRow("o mesmo lado") << QVariant(7) << "A" << QVariant(101) << true;
        QTest::newRow("a outra banda") << QVariant(7) << "B" << QVariant(101) << false;
        QTest::newRow("outro endereço") << QVariant(7) << "A" << QVariant(102) << false;
        QTest::newRow("outro registro") << QVariant(8) << "A" << QVariant(101) << false;
    }
    void destinoVisto()
    {
        QFETCH(QVariant, registro);
        QFETCH(QString, banda);
        QFETCH(QVariant, endereco);
        QFETCH(bool, mesmo);
        // Holds record 7, side A and address 101, with the fourth member left empty; each row
        // changes one of the three and mesmoLado must match only when all three agree.
        const DestinoVisto visto{7, QStringLiteral("A"), 101, {}};
        QCOMPARE(visto.mesmoLado(registro, banda, endereco), mesmo);
        // A default DestinoVisto matches nothing, not even null arguments.
        QVERIFY(!DestinoVisto{}.mesmoLado(QVariant(), QString(), QVariant())); // nothing seen yet
        // A one-row RowSet holding a different destination in each side's column.
        db::RowSet lado;
        lado.createDataSet({{QStringLiteral("PROCEDENCIA_CLASSFINAL"), db::FieldType::String},
                            {QStringLiteral("PROCEDENCIA_CLASSFINAL_B"), db::FieldType::String}});
        lado.append();
        lado.setValue(QStringLiteral("PROCEDENCIA_CLASSFINAL"), QStringLiteral("UE"));
        lado.setValue(QStringLiteral("PROCEDENCIA_CLASSFINAL_B"), QStringLiteral("CHN"));
        // For "B" destinoDoLado reads the _B column, for "A" the unsuffixed one.
        QCOMPARE(destinoDoLado(lado, banda).toString(), banda == u"B" ? QStringLiteral("CHN") : QStringLiteral("UE"));
    }

    void camaraLiberada_data()
    {
        QTest::addColumn<int>("endereco");
        QTest::addColumn<bool>("liberada");
        // Address 401 lies in a chamber that is not released, while 101 lies in one that is.
        QTest::newRow("câmara 4") << 401 << false;
        QTest::newRow("câmara 1") << 101 << true;
    }
    void camaraLiberada()
    {
        QFETCH(int, endereco);
        QFETCH(bool, liberada);
        // Each row builds its own DestinoCamara for hoje and the row's address.
        QCOMPARE(DestinoCamara(sessao->conexao(), hoje, endereco).camaraLiberada(), liberada);
    }
};

QTEST_GUILESS_MAIN(TestEnderecamento)
#include "test_enderecamento.moc"
