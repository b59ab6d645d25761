// The hand-off of every saved side to the traceability service, on the demo
// day with the service simulator in this process: which bandas go, what each
// payload carries, the weight rescue of a DIF station, and a line that goes
// on printing whatever the service or its configuration does.
#include "classification/telademo.h"
#include "classification/tf_classificacaofinal.h"
#include "db/erros.h"
#include "db/query.h"
#include "dialogs/som.h"
#include "session/globallibrary.h"
#include "support/payloadservico.h"
#include "ui/operador.h"

#include <QComboBox>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QtTest>

using namespace korva;
using namespace korva::classificacao;

namespace {

struct LinhaLog {
    int recurso;
    QString identificador, situacao, envio, mensagem;
};

const QString kClassificacao = QStringLiteral("EnviaClassificacaoAbate");
const QString kResgate = QStringLiteral("AtualizaPesoResgate");

} // namespace

class TestRastreabilidade : public QObject, protected teste::TelaDemo {
    Q_OBJECT

    // The payloads the service received on one resource, in order.
    QList<QJsonObject> recebidos(const QString &recurso)
    {
        QList<QJsonObject> r;
        for (const sim::Requisicao &x : ecotrace->servico().requisicoes())
            if (x.caminho == QStringLiteral("/Ecotrace/") + recurso) {
                r << QJsonDocument::fromJson(x.corpo).object();
                [&] { QCOMPARE(x.token, QStringLiteral("valido")); }();
            }
        return r;
    }
    // The bodies as they came, member order and all.
    QList<QByteArray> corpos(const QString &recurso)
    {
        QList<QByteArray> r;
        for (const sim::Requisicao &x : ecotrace->servico().requisicoes())
            if (x.caminho == QStringLiteral("/Ecotrace/") + recurso)
                r << x.corpo;
        return r;
    }
    void verificaPayloads(const QString &recurso, const teste::Payload &esperado)
    {
        const QList<QByteArray> c = corpos(recurso);
        QVERIFY(!c.isEmpty());
        for (const QByteArray &corpo : c)
            QCOMPARE(teste::membrosRecebidos(corpo, esperado), teste::nomesDoPayload(esperado));
    }
    QList<int> bandas(const QString &recurso)
    {
        QList<int> b;
        for (const QJsonObject &o : recebidos(recurso))
            b << o.value(QStringLiteral("in_nr_banda")).toInt();
        return b;
    }
    QList<LinhaLog> log()
    {
        db::Query q(fx().conexao(), QStringLiteral("SELECT ID_INTEGRACAO_RECURSO, IDENTIFICADOR, SITUACAO, JSON_ENVIO, MENSAGEM_RETORNO "
                                                   "FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
        q.open();
        QList<LinhaLog> l;
        for (int r = 0; r < q.recordCount(); ++r)
            l << LinhaLog{q.valueAt(r, QStringLiteral("ID_INTEGRACAO_RECURSO")).toInt(), q.valueAt(r, QStringLiteral("IDENTIFICADOR")).toString(),
                          q.valueAt(r, QStringLiteral("SITUACAO")).toString(), q.valueAt(r, QStringLiteral("JSON_ENVIO")).toString(),
                          q.valueAt(r, QStringLiteral("MENSAGEM_RETORNO")).toString()};
        return l;
    }
    int idRecurso(const QString &nome)
    {
        return fx().scalar(QStringLiteral("SELECT ID_INTEGRACAO_RECURSO FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = :N"),
                           {{QStringLiteral("N"), nome}})
            .toInt();
    }
    // The lot of a record as the service knows it: purchase order, hyphen, lot sequence.
    QString loteEcoTrace(const QString &cracha)
    {
        return fx().scalar(QStringLiteral("SELECT L.ID_ORDEM_COMPRA_GADO || '-' || L.SEQUENCIA FROM KORVA_PEC.LOTE_ABATE L "
                                          "WHERE L.ID_LOTE_ABATE = :L"),
                           {{QStringLiteral("L"), registro(cracha).value(QStringLiteral("ID_LOTE_ABATE"))}})
            .toString();
    }
    void esquece()
    {
        ecotrace->servico().limpaRequisicoes();
        fx().exec(QStringLiteral("DELETE FROM KORVA_MAT.INTEGRACAO_LOG"));
        ui::TesteDialogos::limpar();
        dialogs::tomaUltimoSom();
    }
    void gravaLado(TF_ClassificacaoFinal &t, const QString &cracha, const QString &banda)
    {
        ler(t, etiqueta(cracha, banda));
        gravar(t);
    }
    // The side saved with only its own requests and log rows left to look at
    // (side B after its side A), and no word to the operator.
    void gravaSoEsteLado(TF_ClassificacaoFinal &t, const QString &cracha, const QString &banda)
    {
        if (banda == u"B")
            gravaLado(t, cracha, QStringLiteral("A"));
        esquece();
        gravaLado(t, cracha, banda);
        QCOMPARE(textos(), QStringList());
        verificaLinhaSegue(t, cracha, banda);
    }
    // Saved, printed and ready for the next side, with the OK sound.
    void verificaLinhaSegue(TF_ClassificacaoFinal &t, const QString &cracha, const QString &banda)
    {
        const QString coluna = banda == u"B" ? QStringLiteral("CLASSIFICADO_BANDA_B") : QStringLiteral("CLASSIFICADO");
        QCOMPARE(registro(cracha).value(coluna).toInt(), 1);
        QVERIFY(impresso(QStringLiteral("LPT1")).contains(etiqueta(cracha, banda).toLatin1()));
        QCOMPARE(t.EditCracha->text(), QString());
        QVERIFY(t.EditCracha->hasFocus());
        QCOMPARE(dialogs::tomaUltimoSom(), QStringLiteral("ok"));
    }

private slots:
    void init() { preparar(); }
    void cleanup() { encerrar(); }

    // Banda 1 goes after every save; banda 2 after side B and the whole carcass.
    // One log row per send, under the lot, sequence and banda it was about.
    void bandasDeCadaGravacao_data()
    {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QList<int>>("enviadas");
        QTest::newRow("lado A") << "A" << QList<int>{1};
        QTest::newRow("lado B") << "B" << QList<int>{1, 2};
        QTest::newRow("carcaça inteira") << "" << QList<int>{1, 2};
    }
    void bandasDeCadaGravacao()
    {
        QFETCH(QString, banda);
        QFETCH(QList<int>, enviadas);
        const QString cracha = QStringLiteral("1050");
        if (banda.isEmpty())
            parametro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 0);
        auto t = abrir();
        gravaSoEsteLado(*t, cracha, banda);
        QCOMPARE(bandas(kClassificacao), enviadas);
        const QString sequencial = registro(cracha).value(QStringLiteral("SEQUENCIA_ABATE")).toString();
        const QList<LinhaLog> linhas = log();
        QCOMPARE(linhas.size(), enviadas.size());
        for (int i = 0; i < linhas.size(); ++i) {
            QCOMPARE(linhas[i].recurso, idRecurso(kClassificacao));
            QCOMPARE(linhas[i].situacao, QStringLiteral("Executada"));
            QCOMPARE(linhas[i].mensagem, QStringLiteral("EnviaClassificacaoAbate recebido"));
            QCOMPARE(linhas[i].identificador,
                     QStringLiteral("Lote %1 - Sequêncial %2 - Banda %3").arg(loteEcoTrace(cracha), sequencial).arg(enviadas[i]));
        }
    }

    // A company that does not insist on the order of the sides: side B
    // saved before its side A sends banda 2 at once, and side A then sends
    // banda 1; each side reaches the service once, in the order saved.
    void ladoBAntesDoLadoA_data()
    {
        QTest::addColumn<bool>("fila");
        QTest::newRow("envio na gravação") << false;
        QTest::newRow("fila da estação") << true;
    }
    void ladoBAntesDoLadoA()
    {
        QFETCH(bool, fila);
        const QString cracha = QStringLiteral("1050");
        QCOMPARE(fx().scalar(QStringLiteral("SELECT VALIDA_CLASSIF_FINAL_BANDA FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 1")).toInt(), 0);
        if (fila) {
            sessao->configurar(QStringLiteral("integracao/envio"), QStringLiteral("fila"));
            sessao->configurar(QStringLiteral("integracao/fila_pausa_ms"), QStringLiteral("200"));
        }
        auto t = abrir();
        esquece();
        gravaLado(*t, cracha, QStringLiteral("B"));
        QVERIFY2(textos().isEmpty(), qPrintable(textos().join(u'|')));
        verificaLinhaSegue(*t, cracha, QStringLiteral("B"));
        QCOMPARE(registro(cracha).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
        QTRY_COMPARE(bandas(kClassificacao), QList<int>{2});
        gravaLado(*t, cracha, QStringLiteral("A"));
        verificaLinhaSegue(*t, cracha, QStringLiteral("A"));
        QTRY_COMPARE(bandas(kClassificacao), (QList<int>{2, 1}));
        // From the queue the log row follows the service's answer.
        QTRY_COMPARE(log().size(), 2);
        verificaPayloads(kClassificacao, teste::kPayloadClassificacao);
        // Banda 2 went with side B's own values.
        QCOMPARE(recebidos(kClassificacao).first().value(QStringLiteral("in_nr_sequencial")).toInt(),
                 registro(cracha).value(QStringLiteral("SEQUENCIA_ABATE")).toInt());
        QVERIFY(recebidos(kClassificacao).first().value(QStringLiteral("in_nr_sequencial_final")).toInt() > 0);
        const QString sequencial = registro(cracha).value(QStringLiteral("SEQUENCIA_ABATE")).toString();
        QStringList identificadores;
        for (const LinhaLog &l : log()) {
            QCOMPARE(l.situacao, QStringLiteral("Executada"));
            identificadores << l.identificador;
        }
        QCOMPARE(identificadores, (QStringList{QStringLiteral("Lote %1 - Sequêncial %2 - Banda 2").arg(loteEcoTrace(cracha), sequencial),
                                               QStringLiteral("Lote %1 - Sequêncial %2 - Banda 1").arg(loteEcoTrace(cracha), sequencial)}));
    }

    // Every column of the classification payload, banda by banda, from what
    // the two saves of one carcass stored.
    void colunasDaClassificacao()
    {
        const QString cracha = QStringLiteral("1050");
        // Boi Inteiro: a male whose species says "inteiro".
        alteraRegistro(cracha, {{QStringLiteral("SEXO"), QStringLiteral("M")}, {QStringLiteral("ID_ESPECIE"), 1},
                                {QStringLiteral("PROCEDENCIA_FINAL"), 2}, {QStringLiteral("PROCEDENCIA_FINAL_B"), 3}});
        const QVariantMap antes = registro(cracha);
        const QVariant lote = antes.value(QStringLiteral("ID_LOTE_ABATE"));
        // The property has no tax number: the supplier's goes; its state registration does.
        const QVariant ordem = fx().scalar(QStringLiteral("SELECT ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L"),
                                           {{QStringLiteral("L"), lote}});
        const QVariant propriedade = fx().scalar(QStringLiteral("SELECT ID_PROPRIEDADE_RURAL FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :O"),
                                                 {{QStringLiteral("O"), ordem}});
        fx().update(QStringLiteral("KORVA_PEC.PROPRIEDADE_RURAL"), QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedade,
                    {{QStringLiteral("CNPJ_PROPRIEDADE"), QVariant()}});
        auto t = abrir();
        ler(*t, etiqueta(cracha, QStringLiteral("A")));
        t->campoTipificacao->posiciona(1);
        t->campoQualidade->posiciona(3);
        gravar(*t);
        ler(*t, etiqueta(cracha, QStringLiteral("B")));
        t->campoTipificacao->posiciona(2);
        t->campoQualidade->posiciona(4);
        esquece();
        gravar(*t);
        QCOMPARE(textos(), QStringList());

        const QVariantMap r = registro(cracha);
        const QVariantMap pesagem = [&] {
            db::Query q(fx().conexao(), QStringLiteral("SELECT PESO1, PESO2 FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = :I"));
            q.bind(QStringLiteral("I"), r.value(QStringLiteral("ID_CARCACA_PESAGEM")));
            q.open();
            return QVariantMap{{QStringLiteral("1"), q.value(0)}, {QStringLiteral("2"), q.value(1)}};
        }();
        QVERIFY(!pesagem.value(QStringLiteral("1")).isNull());
        const int cabecas = fx().scalar(QStringLiteral("SELECT SUM(QUANTIDADE) FROM KORVA_PEC.LOTE_ABATE_CURRAL WHERE ID_LOTE_ABATE = :L"),
                                        {{QStringLiteral("L"), lote}}).toInt();
        const int primeira = fx().scalar(QStringLiteral("SELECT MIN(SEQUENCIA_ABATE) FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_LOTE_ABATE = :L "
                                                        "AND CLASSIFICADO = 1"),
                                         {{QStringLiteral("L"), lote}}).toInt();
        auto texto = [&](const QString &sql) { return fx().scalar(sql, {{QStringLiteral("O"), ordem}}).toString(); };
        const QString fornecedor = texto(QStringLiteral("SELECT E.CPF_CNPJ FROM KORVA_VEN.ENTIDADE E JOIN KORVA_PEC.ORDEM_COMPRA_GADO O "
                                                        "ON O.ID_ENTIDADE_PROPRIETARIO = E.ID_ENTIDADE WHERE O.ID_ORDEM_COMPRA_GADO = :O"));
        const QString inscricao = texto(QStringLiteral("SELECT P.INSCRICAO_PRODUTOR FROM KORVA_PEC.PROPRIEDADE_RURAL P JOIN KORVA_PEC.ORDEM_COMPRA_GADO O "
                                                       "ON O.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL WHERE O.ID_ORDEM_COMPRA_GADO = :O"));
        QVERIFY(!fornecedor.isEmpty() && !inscricao.isEmpty());
        const int sequenciaLote = fx().scalar(QStringLiteral("SELECT SEQUENCIA FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L"),
                                              {{QStringLiteral("L"), lote}}).toInt();

        const QList<QJsonObject> enviados = recebidos(kClassificacao);
        QCOMPARE(enviados.size(), 2);
        // Every member, in the order and form the service reads them.
        verificaPayloads(kClassificacao, teste::kPayloadClassificacao);
        for (int b = 1; b <= 2; ++b) {
            const QJsonObject o = enviados[b - 1];
            const QString qualidade = b == 1 ? QStringLiteral("ID_QUALIDADE") : QStringLiteral("ID_QUALIDADE_B");
            const QString tipificacao = b == 1 ? QStringLiteral("ID_TIPIFICACAO") : QStringLiteral("ID_TIPIFICACAO_B");
            const QString destino = b == 1 ? QStringLiteral("PROCEDENCIA_CLASSFINAL") : QStringLiteral("PROCEDENCIA_CLASSFINAL_B");
            QCOMPARE(o.value(QStringLiteral("in_nr_banda")).toInt(), b);
            QCOMPARE(o.value(QStringLiteral("in_id_acabamento")).toInt(), b == 1 ? 3 : 4);
            QCOMPARE(o.value(QStringLiteral("in_id_acabamento")).toInt(), r.value(qualidade).toInt());
            QCOMPARE(o.value(QStringLiteral("in_id_destino_abate")).toInt(), b);
            QCOMPARE(o.value(QStringLiteral("in_id_destino_abate")).toInt(), r.value(tipificacao).toInt());
            QCOMPARE(o.value(QStringLiteral("in_id_conformacao")).toInt(), r.value(QStringLiteral("ID_TIPIFICACAO_CARCACA")).toInt());
            QCOMPARE(o.value(QStringLiteral("in_flag_contusao")).toInt(), 0);
            QCOMPARE(o.value(QStringLiteral("in_dt_abate")).toString(), hoje.toString(Qt::ISODate));
            QCOMPARE(o.value(QStringLiteral("in_id_destino_mercado")).toInt(), b == 1 ? 2 : 3);
            QCOMPARE(o.value(QStringLiteral("in_id_destino_mercado")).toInt(), r.value(destino).toInt());
            QCOMPARE(o.value(QStringLiteral("in_st_genero_animal")).toString(), QStringLiteral("MI"));
            QCOMPARE(o.value(QStringLiteral("in_st_forn_cpf_cnpj")).toString(), fornecedor);
            QCOMPARE(o.value(QStringLiteral("in_nr_escala_abate")).toInt(), sequenciaLote);
            QCOMPARE(o.value(QStringLiteral("in_id_empresa_abate")).toString(), QStringLiteral("1"));
            QCOMPARE(o.value(QStringLiteral("in_st_forn_ie")).toString(), inscricao);
            QCOMPARE(o.value(QStringLiteral("in_id_status_integracao")).toInt(-1), 0);
            QCOMPARE(o.value(QStringLiteral("in_id_maturidade")).toInt(), r.value(QStringLiteral("ID_IDADE")).toInt());
            QCOMPARE(o.value(QStringLiteral("in_nr_lote_abate")).toString(), loteEcoTrace(cracha));
            QCOMPARE(o.value(QStringLiteral("in_id_raca")).toInt(), r.value(QStringLiteral("ID_RACA")).toInt());
            QCOMPARE(o.value(QStringLiteral("in_nr_sequencial")).toInt(), r.value(QStringLiteral("SEQUENCIA_ABATE")).toInt());
            QCOMPARE(o.value(QStringLiteral("in_nr_sequencial_final")).toInt(), primeira + cabecas - 1);
            QCOMPARE(o.value(QStringLiteral("in_st_sisbov")).toString(), r.value(QStringLiteral("NUMERO_BRINCO")).toString());
            QCOMPARE(o.value(QStringLiteral("in_st_chip")).toString(), r.value(QStringLiteral("TAG_RFID")).toString());
            QCOMPARE(o.value(QStringLiteral("in_peso")).toString(), QString::number(pesagem.value(QString::number(b)).toDouble(), 'f', 2));
            QCOMPARE(o.value(QStringLiteral("in_dif")).toString(), QStringLiteral("N"));
            QCOMPARE(o.value(QStringLiteral("in_cod_barra_ind")).toString(),
                     QStringLiteral("R%1").arg(r.value(QStringLiteral("ID_REGISTRO_ABATE")).toLongLong(), 13, 10, QLatin1Char('0')));
        }
    }

    // The gender sent: a female is "F" whatever her species; a male is "MI"
    // when his species says INT (upper case or not), "MC" otherwise.
    void generoAnimal_data()
    {
        QTest::addColumn<QString>("cracha");
        QTest::addColumn<int>("especie");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("genero");
        QTest::newRow("macho inteiro") << "1050" << 1 << "Boi Inteiro" << "MI";
        QTest::newRow("macho castrado") << "1050" << 2 << "Boi Castrado" << "MC";
        QTest::newRow("minúsculas") << "1050" << 1 << "boi int. importado" << "MI";
        QTest::newRow("fêmea") << "1060" << 4 << "Novilha Inteira" << "F";
    }
    void generoAnimal()
    {
        QFETCH(QString, cracha);
        QFETCH(int, especie);
        QFETCH(QString, descricao);
        QFETCH(QString, genero);
        fx().exec(QStringLiteral("UPDATE KORVA_PEC.ESPECIE_GADO SET DESCRICAO = :D WHERE ID_ESPECIE_GADO = :E"),
                  {{QStringLiteral("D"), descricao}, {QStringLiteral("E"), especie}});
        alteraRegistro(cracha, {{QStringLiteral("ID_ESPECIE"), especie}});
        auto t = abrir();
        esquece();
        gravaLado(*t, cracha, QStringLiteral("A"));
        QCOMPARE(textos(), QStringList());
        QCOMPARE(registro(cracha).value(QStringLiteral("ID_ESPECIE")).toInt(), especie);
        QCOMPARE(recebidos(kClassificacao).size(), 1);
        QCOMPARE(recebidos(kClassificacao).first().value(QStringLiteral("in_st_genero_animal")).toString(), genero);
    }

    // An occurrence marks the banda of its side; one of the whole carcass marks both.
    void contusaoPorBanda_data()
    {
        QTest::addColumn<QStringList>("ocorrencias");
        QTest::addColumn<QList<int>>("contusao");
        QTest::newRow("nenhuma") << QStringList{} << QList<int>{0, 0};
        QTest::newRow("banda A") << QStringList{"A"} << QList<int>{1, 0};
        QTest::newRow("banda B") << QStringList{"B"} << QList<int>{0, 1};
        QTest::newRow("carcaça inteira") << QStringList{"AB"} << QList<int>{1, 1};
        QTest::newRow("uma em cada") << QStringList{"A", "B"} << QList<int>{1, 1};
    }
    void contusaoPorBanda()
    {
        QFETCH(QStringList, ocorrencias);
        QFETCH(QList<int>, contusao);
        const QString cracha = QStringLiteral("1050");
        auto t = abrir();
        gravaLado(*t, cracha, QStringLiteral("A"));
        const QVariant id = registro(cracha).value(QStringLiteral("ID_REGISTRO_ABATE"));
        int n = 900;
        for (const QString &banda : ocorrencias)
            fx().insert(QStringLiteral("KORVA_PEC.REGISTRO_ABATE_OCORRENCIA"),
                        {{QStringLiteral("ID_REGISTRO_ABATE_OCORRENCIA"), ++n}, {QStringLiteral("ID_REGISTRO_ABATE"), id},
                         {QStringLiteral("ID_OCORRENCIA_QUALIDADE"), 2}, {QStringLiteral("BANDA"), banda}});
        esquece();
        gravaLado(*t, cracha, QStringLiteral("B"));
        QList<int> enviada;
        for (const QJsonObject &o : recebidos(kClassificacao))
            enviada << o.value(QStringLiteral("in_flag_contusao")).toInt();
        QCOMPARE(enviada, contusao);
    }

    // The whole carcass never fills side B's destination: banda 2 takes side A's.
    void destinoDaCarcacaInteira()
    {
        parametro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 0);
        alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("PROCEDENCIA_FINAL"), 3}, {QStringLiteral("PROCEDENCIA_FINAL_B"), 4}});
        auto t = abrir();
        esquece();
        gravaLado(*t, QStringLiteral("1050"), QString());
        QVERIFY(db::isNull(registro(QStringLiteral("1050")).value(QStringLiteral("PROCEDENCIA_CLASSFINAL_B"))));
        QList<int> destinos;
        for (const QJsonObject &o : recebidos(kClassificacao))
            destinos << o.value(QStringLiteral("in_id_destino_mercado")).toInt();
        QCOMPARE(destinos, (QList<int>{3, 3}));
    }

    // The switch is the API row named exactly ECOTRACE when the screen opened.
    void semIntegracaoNadaSaiNemSeRegistra()
    {
        fx().exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET NOME = 'EcoTrace' WHERE NOME = 'ECOTRACE'"));
        auto t = abrir();
        esquece();
        gravaLado(*t, QStringLiteral("1050"), QStringLiteral("A"));
        QCOMPARE(textos(), QStringList());
        verificaLinhaSegue(*t, QStringLiteral("1050"), QStringLiteral("A"));
        QCOMPARE(ecotrace->servico().requisicoes().size(), 0);
        QCOMPARE(log().size(), 0);
    }

    // A DIF station sends the weight as -1 and marks "S"; in the weighing
    // mode the weight of each banda sent follows in the weight rescue.
    void estacaoDif_data()
    {
        QTest::addColumn<int>("modo"); // MODO_CLASSIFICACAO_FINAL
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QStringList>("enviados");
        QTest::newRow("modo 1, lado A") << 1 << "A" << QStringList{"EnviaClassificacaoAbate/1"};
        QTest::newRow("modo 2, lado A") << 2 << "A" << QStringList{"EnviaClassificacaoAbate/1", "AtualizaPesoResgate/1"};
        QTest::newRow("modo 2, lado B")
            << 2 << "B" << QStringList{"EnviaClassificacaoAbate/1", "EnviaClassificacaoAbate/2", "AtualizaPesoResgate/1", "AtualizaPesoResgate/2"};
    }
    void estacaoDif()
    {
        QFETCH(int, modo);
        QFETCH(QString, banda);
        QFETCH(QStringList, enviados);
        const QString cracha = QStringLiteral("1280");
        estacaoComo({{QStringLiteral("TERMINAL_DIF"), 1}});
        parametro(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), modo);
        // In these modes the chambers count weighed sides: the address comes from the weighing.
        parametro(QStringLiteral("UTILIZA_END_CLASS_FINAL"), 0);
        // The demo's DIF weighing (140.5 and 138 kg) belongs to the lot of 1280; here it is this station's.
        fx().exec(QStringLiteral("UPDATE KORVA_PEC.CARCACA_PESAGEM SET NOME_TERMINAL = :E WHERE NOME_TERMINAL = 'BALANCADIF'"),
                  {{QStringLiteral("E"), estacao}});
        auto t = abrir();
        QVERIFY(t->FVerificaTerminalDIF);
        gravaSoEsteLado(*t, cracha, banda);
        QCOMPARE(pedidosEcoTrace(), enviados);
        for (const QJsonObject &o : recebidos(kClassificacao)) {
            QCOMPARE(o.value(QStringLiteral("in_peso")).toString(), QStringLiteral("-1.00"));
            QCOMPARE(o.value(QStringLiteral("in_dif")).toString(), QStringLiteral("S"));
        }
        const QVariantMap r = registro(cracha);
        const QStringList pesos = {QStringLiteral("140.50"), QStringLiteral("138.00")};
        verificaPayloads(kClassificacao, teste::kPayloadClassificacao);
        if (modo == 2)
            verificaPayloads(kResgate, teste::kPayloadPesoResgate);
        const QList<QJsonObject> resgates = recebidos(kResgate);
        for (int i = 0; i < resgates.size(); ++i) {
            const QJsonObject &o = resgates[i];
            QCOMPARE(o.value(QStringLiteral("in_nr_banda")).toInt(), i + 1);
            QCOMPARE(o.value(QStringLiteral("in_peso")).toString(), pesos[i]);
            QCOMPARE(o.value(QStringLiteral("in_dt_abate")).toString(), hoje.toString(Qt::ISODate));
            QCOMPARE(o.value(QStringLiteral("in_nr_sequencial")).toInt(), r.value(QStringLiteral("SEQUENCIA_ABATE")).toInt());
            QCOMPARE(o.value(QStringLiteral("in_nr_lote_abate")).toString(), loteEcoTrace(cracha));
        }
        const QString numeroLote = fx().scalar(QStringLiteral("SELECT NUMERO_LOTE FROM KORVA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :L"),
                                               {{QStringLiteral("L"), r.value(QStringLiteral("ID_LOTE_ABATE"))}}).toString();
        int linhasResgate = 0;
        for (const LinhaLog &l : log()) {
            QCOMPARE(l.situacao, QStringLiteral("Executada"));
            if (l.recurso != idRecurso(kResgate))
                continue;
            ++linhasResgate;
            QCOMPARE(l.identificador, QStringLiteral("Lote %1 - Banda 1 e 2 - Sequência %2").arg(numeroLote, r.value(QStringLiteral("SEQUENCIA_ABATE")).toString()));
        }
        QCOMPARE(linhasResgate, resgates.size());
    }

    // A hand-off that cannot start after the commit: its error is shown
    // (size 12) and logged, and the line goes on with the labels and the reset.
    void falhaDaEntregaNaoParaALinha_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("recursoNoLog"); // the row names the resource
        QTest::newRow("recurso não cadastrado") << "recurso" << "EnviaClassificacaoAbate , Recurso não encontrado/não cadastrado" << false;
        QTest::newRow("erro do banco na consulta") << "banco" << "ORA-03113: fim de arquivo no canal de comunicação" << true;
    }
    void falhaDaEntregaNaoParaALinha()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QFETCH(bool, recursoNoLog);
        mensagem.replace(QStringLiteral("{porta}"), QString::number(ecotrace->porta()));
        auto url = [&](const QString &u) {
            fx().exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :U WHERE NOME = 'ECOTRACE'"), {{QStringLiteral("U"), u}});
        };
        if (caso == u"recurso")
            fx().exec(QStringLiteral("DELETE FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'EnviaClassificacaoAbate'"));
        auto t = abrir();
        esquece();
        if (caso == u"banco")
            Global_Library->DBXConnection.setStatementHook([&](const QString &sql) {
                if (sql.contains(QStringLiteral("COD_BARRA_IND")))
                    throw ErroBanco(mensagem);
            });
        gravaLado(*t, QStringLiteral("1050"), QStringLiteral("A"));
        Global_Library->DBXConnection.setStatementHook(nullptr);

        QCOMPARE(textos(), QStringList{mensagem});
        QCOMPARE(ui::TesteDialogos::mostrados().first().fonte, 12);
        QCOMPARE(ui::TesteDialogos::mostrados().first().modo, QStringLiteral("exibeMensagem"));
        verificaLinhaSegue(*t, QStringLiteral("1050"), QStringLiteral("A"));
        QCOMPARE(recebidos(kClassificacao).size(), 0);
        const QList<LinhaLog> linhas = log();
        QCOMPARE(linhas.size(), 1);
        QCOMPARE(linhas[0].situacao, QStringLiteral("Falha na Execução"));
        QCOMPARE(linhas[0].mensagem, mensagem);
        QCOMPARE(linhas[0].envio, QStringLiteral("Problema na preparação do envio em EnviaClassificacaoEcoTrace"));
        QCOMPARE(linhas[0].recurso, recursoNoLog ? idRecurso(kClassificacao) : 0);
        QVERIFY(!linhas[0].mensagem.contains(QStringLiteral("senha")));
        QVERIFY(linhas[0].identificador.startsWith(QStringLiteral("Registro ")));

        // The next side goes the same way: saved and printed.
        esquece();
        gravaLado(*t, QStringLiteral("1051"), QStringLiteral("A"));
        verificaLinhaSegue(*t, QStringLiteral("1051"), QStringLiteral("A"));
    }

    // A slow service in the save: the screen says what it waits for while
    // it waits (painted, as the event loop is blocked) and hides it after.
    void esperaPeloServicoAparece()
    {
        sim::ModoSimulador lento;
        lento.atrasoMs = 800;
        ecotrace->servico().defineModo(lento);
        auto t = abrir();
        esquece();
        teste::TextosPintados observa;
        t->lblAguardando->installEventFilter(&observa);
        gravaLado(*t, QStringLiteral("1050"), QStringLiteral("A"));
        t->lblAguardando->removeEventFilter(&observa);
        verificaLinhaSegue(*t, QStringLiteral("1050"), QStringLiteral("A"));
        QVERIFY2(observa.vistos.contains(QStringLiteral("Aguardando o serviço de rastreabilidade... 0 s")), qPrintable(observa.vistos.join(u'|')));
        QVERIFY(!t->lblAguardando->isVisible());
        QCOMPARE(recebidos(kClassificacao).size(), 1);
    }

    // An API address without a port, with a path after it, or with user
    // information never blocks the hand-off: the port is only a name (the
    // address comes from the credentials), so the side goes; with nothing
    // listening on the scheme's port, the attempts are the service's
    // failures. No password reaches the log.
    void enderecoDaApiSemPortaOuComCaminho_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("entregue");
        QTest::newRow("caminho depois da porta") << "caminho" << true;
        QTest::newRow("usuário na URL") << "usuario" << true;
        QTest::newRow("sem porta") << "semPorta" << false;
    }
    void enderecoDaApiSemPortaOuComCaminho()
    {
        QFETCH(QString, caso);
        QFETCH(bool, entregue);
        const QString url = caso == u"caminho"  ? ecotrace->url() + QStringLiteral("/api")
                          : caso == u"usuario" ? QStringLiteral("http://integracao:senha-da-url@127.0.0.1:%1").arg(ecotrace->porta())
                                               : QStringLiteral("http://127.0.0.1");
        fx().exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :U WHERE NOME = 'ECOTRACE'"), {{QStringLiteral("U"), url}});
        auto t = abrir();
        esquece();
        gravaLado(*t, QStringLiteral("1050"), QStringLiteral("A"));
        QCOMPARE(textos(), QStringList());
        verificaLinhaSegue(*t, QStringLiteral("1050"), QStringLiteral("A"));
        const QList<LinhaLog> linhas = log();
        QCOMPARE(recebidos(kClassificacao).size(), entregue ? 1 : 0);
        QCOMPARE(linhas.size(), entregue ? 1 : 3);
        for (const LinhaLog &l : linhas) {
            QCOMPARE(l.situacao, entregue ? QStringLiteral("Executada") : QStringLiteral("Falha na Execução"));
            QCOMPARE(l.recurso, idRecurso(kClassificacao));
            if (!entregue)
                QVERIFY2(l.mensagem.startsWith(QStringLiteral("Autenticação falhou: ")), qPrintable(l.mensagem));
            QVERIFY(!l.mensagem.contains(QStringLiteral("senha-da-url")));
            QVERIFY(!l.envio.contains(QStringLiteral("senha-da-url")));
        }
    }

    // A service that is down, slow or refusing: the operator sees nothing,
    // the side is saved and printed, and each of the three attempts is logged.
    void servicoComFalha_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("fora do ar") << "fora";
        QTest::newRow("token recusado") << "token";
        QTest::newRow("erro 500") << "500";
        QTest::newRow("lento") << "lento";
    }
    void servicoComFalha()
    {
        QFETCH(QString, caso);
        sim::ModoSimulador m;
        if (caso == u"fora")
            m.fora = true;
        else if (caso == u"token")
            m.tokenRecusado = true;
        else if (caso == u"500") {
            m.status = 500;
            m.corpo = QByteArrayLiteral("{\"error\":\"Banco do serviço indisponível\"}");
        } else
            m.atrasoMs = 1500;
        auto t = abrir();
        esquece();
        ecotrace->servico().defineModo(m);
        gravaLado(*t, QStringLiteral("1050"), QStringLiteral("A"));
        ecotrace->servico().defineModo({});
        QCOMPARE(textos(), QStringList());
        verificaLinhaSegue(*t, QStringLiteral("1050"), QStringLiteral("A"));
        const QList<LinhaLog> linhas = log();
        QCOMPARE(linhas.size(), 3);
        for (const LinhaLog &l : linhas) {
            QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
            QVERIFY(l.envio.contains(QStringLiteral("\"in_nr_banda\":1")));
            if (caso == u"500")
                QCOMPARE(l.mensagem, QStringLiteral("Banco do serviço indisponível"));
        }
    }
};

QTEST_MAIN(TestRastreabilidade)
#include "test_rastreabilidade.moc"
