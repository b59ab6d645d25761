// Storage addressing of the classification screen on the demo day: the
// address list, the three address checks and the chamber destination check
// with its reason dialog, through the real screen and the embedded database.
#include "classification/telademo.h"
#include "classification/tf_classificacaofinal.h"
#include "classification/tf_classificacaofinalmotivo.h"
#include "db/erros.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "dbtool/fixture.h"
#include "devices/parpty.h"
#include "devices/portaleitor.h"
#include "labels/dialogoetiqueta.h"
#include "session/globallibrary.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace korva;
using namespace korva::classificacao;

class TestEnderecamento : public QObject, protected teste::TelaDemo {
    Q_OBJECT

    // Every row of the tables a save writes, in key order.
    QStringList dumpGravacao()
    {
        QStringList linhas = dump();
        db::Query q(fx().conexao(), QStringLiteral("SELECT * FROM KORVA_PEC.CARCACA_PESAGEM ORDER BY 1"));
        q.open();
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList cols;
            for (int i = 0; i < q.fieldCount(); ++i)
                cols << q.valueAt(r, q.field(i).name).toString();
            linhas << cols.join(u'|');
        }
        return linhas;
    }
    QStringList anomalias()
    {
        db::Query q(fx().conexao(), QStringLiteral("SELECT SUBSTR(R.CRACHA, 1, 4) || '/' || H.BANDA || '/' || H.MOTIVO_DESCLASSIFICACAO || '/' "
                                                   "|| H.PONTO_CONTROLE || '/' || H.RESULTADO_CLASSIFICACAO "
                                                   "FROM KORVA_PEC.HISTORICO_ANOMALIA H JOIN KORVA_PEC.REGISTRO_ABATE R "
                                                   "ON R.ID_REGISTRO_ABATE = H.ID_REGISTRO_ABATE WHERE H.PONTO_CONTROLE = 'FIN' "
                                                   "ORDER BY 1"));
        q.open();
        QStringList l;
        for (int r = 0; r < q.recordCount(); ++r)
            l << q.valueAt(r, q.field(0).name).toString();
        return l;
    }
    void anomalia(const QString &cracha, const QString &banda, const QString &motivo)
    {
        fx().insert(QStringLiteral("KORVA_PEC.HISTORICO_ANOMALIA"),
                    {{QStringLiteral("ID_HISTORICO_ANOMALIA"), fx().nextVal(QStringLiteral("KORVA_PEC.SQ_HISTORICO_ANOMALIA"))},
                     {QStringLiteral("ID_REGISTRO_ABATE"), registro(cracha).value(QStringLiteral("ID_REGISTRO_ABATE"))},
                     {QStringLiteral("RESULTADO_CLASSIFICACAO"), QStringLiteral("NE")}, {QStringLiteral("MOTIVO_DESCLASSIFICACAO"), motivo},
                     {QStringLiteral("PONTO_CONTROLE"), QStringLiteral("FIN")}, {QStringLiteral("BANDA"), banda}});
    }
    static QList<ui::DialogoMostrado> mostrados() { return ui::TesteDialogos::mostrados(); }

private slots:
    void init() { preparar(); }
    void cleanup() { encerrar(); }

    // Only released chambers with room left are offered.
    void listaDeEnderecos()
    {
        fx().exec(QStringLiteral("UPDATE KORVA_MAT.CAMARA SET CAPACIDADE = 1 WHERE ID_CAMARA = 3"));
        enderecada(QStringLiteral("1061"), 301, 1);
        auto t = abrir(); // start-up opens the list
        QList<int> ids;
        for (int r = 0; r < t->cds_Endereco.recordCount(); ++r)
            ids << t->cds_Endereco.valueAt(r, QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toInt();
        QVERIFY(!ids.contains(301)); // its chamber's capacity is taken by it
        QVERIFY(ids.contains(302));
        QVERIFY(!ids.contains(401)); // chamber 4 was not released
        QVERIFY(ids.contains(101));
    }

    // The storage check: counts, types and its four refusals.
    void capacidade_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("endereco");
        QTest::addColumn<int>("posicoes"); // 0: as the demo has it
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<QString>("mensagem");
        const QString unico = QStringLiteral("Operação não permitida! O Endereço \"C01-GANCHO 01\" é do tipo Único e já existe um Peças endereçado!");
        QTest::newRow("único com peça etiquetada, modo 1") << 1 << 103 << 0 << false << unico;
        QTest::newRow("único com peça etiquetada, modo 0") << 0 << 103 << 0 << true << QString();
        QTest::newRow("paletes") << 0 << 203 << 0 << false
                                 << QStringLiteral("Não é permitido endereçar Peças em Endereços configurados\r para Armazenar Pallets! Por favor, verifique!");
        QTest::newRow("três lados cabem em 2 posições") << 0 << 301 << 2 << true << QString();
        QTest::newRow("três lados enchem 1 posição") << 0 << 301 << 1 << false
            << QStringLiteral("Operação não permitida! O Endereço \"C03-TRILHO 01\" é do tipo Coletivo com Capacidade para 1 Peças, e já existem 1 Peças endereçadas!");
        QTest::newRow("alocado") << 0 << 302 << 0 << false << QStringLiteral("Operação não permitida! Endereço já alocado!");
        QTest::newRow("inativo") << 0 << 201 << 0 << false << QStringLiteral("Operação não permitida! Endereço não localizado ou não disponível!");
    }
    void capacidade()
    {
        QFETCH(int, modo);
        QFETCH(int, endereco);
        QFETCH(int, posicoes);
        QFETCH(bool, aceita);
        QFETCH(QString, mensagem);
        parametro(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), modo);
        // A weighed piece in the single-piece address, its label still in stock.
        const QVariant pesagem = fx().scalar(QStringLiteral("SELECT MIN(ID_CARCACA_PESAGEM) FROM KORVA_PEC.CARCACA_PESAGEM"));
        alteraRegistro(QStringLiteral("1060"), {{QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 103}, {QStringLiteral("ID_CARCACA_PESAGEM"), pesagem},
                                                {QStringLiteral("CLASSIFICADO"), 1}});
        fx().insert(QStringLiteral("KORVA.V_POSICAO_ETIQUETA"), {{QStringLiteral("ID"), pesagem}, {QStringLiteral("TIPO"), QVariant()},
                                                                 {QStringLiteral("DATA_ABATE"), hoje.addDays(-3)},
                                                                 {QStringLiteral("LIBERADO_SAIDA"), QVariant()}});
        // Three unweighed sides in the collective address: one whole piece.
        enderecada(QStringLiteral("1061"), 301, 1, 301);
        enderecada(QStringLiteral("1062"), 301, 1);
        if (posicoes)
            fx().exec(QStringLiteral("UPDATE KORVA_MAT.ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = :P WHERE ID_ENDERECO_ALMOXARIFADO = 301"),
                      {{QStringLiteral("P"), posicoes}});
        fx().exec(QStringLiteral("UPDATE KORVA_MAT.ENDERECO_ALMOXARIFADO SET ALOCADO = 1 WHERE ID_ENDERECO_ALMOXARIFADO = 302"));
        fx().exec(QStringLiteral("UPDATE KORVA_MAT.ENDERECO_ALMOXARIFADO SET ATIVO = 0 WHERE ID_ENDERECO_ALMOXARIFADO = 201"));
        auto t = abrir();
        QCOMPARE(t->ValidaCapacidadeEndereco(endereco), aceita);
        QCOMPARE(textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        if (endereco == 301) {
            // The chamber panel does not round: three sides are one and a half carcasses.
            QVERIFY(t->campoEndereco->posiciona(301));
            QCOMPARE(t->CDS_Camara.value(QStringLiteral("ENDERECADO")).toDouble(), 1.5);
        }
    }

    // A blocked address stops the save before anything is written.
    void enderecoBloqueado()
    {
        auto t = abrir();
        QVERIFY(t->F_ValidaEnderecamentoBloqueado(201));
        QCOMPARE(textos(), QStringList());
        const QStringList antes = dumpGravacao();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        QVERIFY(t->campoEndereco->posiciona(202));
        gravar(*t);
        QCOMPARE(textos(), QStringList{QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado \rpelo Motivo: \"Manutenção do trilho\" !")});
        QCOMPARE(mostrados().first().fonte, 12);
        QCOMPARE(dumpGravacao(), antes);
    }

    // The product check: a species without product, and mixing products.
    void produto_data()
    {
        QTest::addColumn<int>("endereco");
        QTest::addColumn<int>("especie");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QVariant>("pesoB"); // a weighed female in 301, side B's weight (invalid: none)
        const QString mistura = QStringLiteral("Já existem %1 Peças do Produto 10.002 - Carcaça Bovina Fêmea\r  endereçadas neste endereço, "
                                               "e não é permitido misturar Produtos! Por favor, verifique!");
        QTest::newRow("sem produto, endereço que mistura") << 101 << 7
            << QStringLiteral("Produto não parametrizado na Espécie de Gado 7 - Boi Inteiro Importado\r! Por favor, verifique!") << QVariant();
        QTest::newRow("outro produto, não mistura") << 301 << 1 << mistura.arg(2) << QVariant();
        QTest::newRow("mesmo produto, não mistura") << 301 << 5 << QString() << QVariant();
        QTest::newRow("outro produto, mistura") << 201 << 1 << QString() << QVariant();
        // A weighing still without side B's weight keeps that side in the address.
        QTest::newRow("pesada sem peso da banda B") << 301 << 1 << mistura.arg(3) << QVariant(0);
        QTest::newRow("pesada com as duas bandas") << 301 << 1 << mistura.arg(2) << QVariant(131.5);
    }
    void produto()
    {
        QFETCH(int, endereco);
        QFETCH(int, especie);
        QFETCH(QString, mensagem);
        QFETCH(QVariant, pesoB);
        // Females (product 10.002): side A of one carcass and both sides of another.
        enderecada(QStringLiteral("1061"), 301, 1, 0, 4);
        enderecada(QStringLiteral("1062"), 301, 1, 301, 4);
        enderecada(QStringLiteral("1063"), 201, 1, 201, 4);
        if (pesoB.isValid()) {
            const qint64 pesagem = fx().nextVal(QStringLiteral("KORVA_PEC.SQ_CARCACA_PESAGEM"));
            fx().insert(QStringLiteral("KORVA_PEC.CARCACA_PESAGEM"),
                        {{QStringLiteral("ID_CARCACA_PESAGEM"), pesagem}, {QStringLiteral("PESO1"), 128.0}, {QStringLiteral("PESO2"), pesoB},
                         {QStringLiteral("ID_ESPECIE_GADO"), 4}, {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 301}});
            alteraRegistro(QStringLiteral("1064"), {{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("CLASSIFICADO_BANDA_B"), 1},
                                                    {QStringLiteral("ID_CARCACA_PESAGEM"), pesagem}});
        }
        auto t = abrir();
        QCOMPARE(t->F_ValidaEndereco(endereco, especie), mensagem.isEmpty());
        QCOMPARE(textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    // ---------------------------------------------------------------- chamber destination

    // After posting: the other sides of the address decide whether a reason is needed.
    void destinoDaCamara_data()
    {
        QTest::addColumn<bool>("outros");     // other sides in the address
        QTest::addColumn<bool>("jaMotivado"); // the sides already carry the reason
        QTest::addColumn<QVariantList>("respostas");
        QTest::addColumn<QStringList>("dialogos");
        QTest::addColumn<bool>("grava");
        // This side goes to China; the address holds European Union sides.
        auto pergunta = [](const QString &d1) {
            return QStringLiteral("Produto habilitado para China, não atende requisitos do destino para esta câmara "
                                  "\rEste produto será desclassificado ( ") + d1 + QStringLiteral(" ),  deseja continuar?");
        };
        const QString china = pergunta(QStringLiteral("China"));
        const QString outro = QStringLiteral("Carcaça não foi rebaixada para a procedência de origem UE, deseja informar outro motivo ? ");
        QTest::newRow("um lado só") << false << false << QVariantList{} << QStringList{} << true;
        QTest::newRow("pergunta cancelada") << true << false << QVariantList{false} << QStringList{china} << false;
        QTest::newRow("motivo confirmado") << true << false << QVariantList{true, 1} << QStringList{china, QStringLiteral("CONT")} << true;
        QTest::newRow("motivo cancelado") << true << false << QVariantList{true, false} << QStringList{china, QStringLiteral("CONT")} << false;
        // Every side already carries the reason: nothing is written, another reason is asked for.
        QTest::newRow("motivo que não rebaixa") << true << true << QVariantList{true, 1, false}
                                                << QStringList{china, QStringLiteral("CONT"), outro} << false;
    }
    void destinoDaCamara()
    {
        QFETCH(bool, outros);
        QFETCH(bool, jaMotivado);
        QFETCH(QVariantList, respostas);
        QFETCH(QStringList, dialogos);
        QFETCH(bool, grava);
        if (outros) {
            enderecada(QStringLiteral("1061"), 201, 3);
            alteraRegistro(QStringLiteral("1062"), {{QStringLiteral("CLASSIFICADO_BANDA_B"), 1}, {QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), 201},
                                                    {QStringLiteral("PROCEDENCIA_FINAL_B"), 3}});
            anomalia(QStringLiteral("1062"), QStringLiteral("B"), QStringLiteral("CONT")); // never a second row
        }
        // The side had its final destination when it was located (China).
        alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("PROCEDENCIA_CLASSFINAL"), 2}});
        if (jaMotivado) {
            anomalia(QStringLiteral("1061"), QStringLiteral("A"), QStringLiteral("CONT"));
            anomalia(QStringLiteral("1050"), QStringLiteral("A"), QStringLiteral("CONT"));
        }
        auto t = abrir();
        const QStringList antes = dumpGravacao();
        const QStringList anomaliasAntes = anomalias();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        QVERIFY(t->campoEndereco->posiciona(201));
        for (const QVariant &r : respostas)
            ui::TesteDialogos::proximaResposta(r);
        gravar(*t);
        QCOMPARE(textos(), dialogos);
        if (dialogos.size() > 1)
            QCOMPARE(mostrados().at(1).tipo, QStringLiteral("TF_ClassificacaoFinalMotivo"));
        QVERIFY(!Global_Library->DBXConnection.inTransaction());
        if (!grava) {
            QCOMPARE(dumpGravacao(), antes);
            return;
        }
        const QVariantMap r = registro(QStringLiteral("1050"));
        QCOMPARE(r.value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toInt(), 201);
        if (outros)
            QCOMPARE(anomalias(), (QStringList{QStringLiteral("1050/A/CONT/FIN/NE"), QStringLiteral("1061/A/CONT/FIN/NE"),
                                               QStringLiteral("1062/B/CONT/FIN/NE")}));
        else
            QCOMPARE(anomalias(), anomaliasAntes);
    }

    // While the question is open another station disqualifies a side of the
    // chamber, so the side's destination there is no longer the one asked
    // about: the save is undone and says so, the address list stays out, and
    // the next read asks the question as the chamber is now.
    void camaraMudaComAPerguntaAberta()
    {
        enderecada(QStringLiteral("1061"), 201, 3);
        alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("PROCEDENCIA_CLASSFINAL"), 2}});
        auto t = abrir();
        bool mudou = false;
        ui::TesteDialogos::aoMostrar([&](const ui::DialogoMostrado &d) {
            if (d.modo != u"pergunta" || mudou)
                return;
            mudou = true;
            dbtool::Fixture outra(sessao->banco().pasta(), sessao->banco().cred());
            try {
                outra.exec(QStringLiteral("INSERT INTO KORVA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                                          "RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA) "
                                          "VALUES (KORVA_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, :R, 'NE', 'CONT', 'FIN', 'A')"),
                           {{QStringLiteral("R"), registro(QStringLiteral("1061")).value(QStringLiteral("ID_REGISTRO_ABATE"))}});
            } catch (const Erro &e) {
                QWARN(qPrintable(e.mensagem()));
            }
        });
        auto pergunta = [](const QString &d1) {
            return QStringLiteral("Produto habilitado para China, não atende requisitos do destino para esta câmara "
                                  "\rEste produto será desclassificado ( ") + d1 + QStringLiteral(" ),  deseja continuar?");
        };
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        QVERIFY(t->campoEndereco->posiciona(201));
        const double enderecados = t->CDS_Camara.value(QStringLiteral("ENDERECADO")).toDouble();
        ui::TesteDialogos::proximaResposta(true);
        ui::TesteDialogos::proximaResposta(1);
        gravar(*t);
        QCOMPARE(t->CDS_Camara.value(QStringLiteral("ENDERECADO")).toDouble(), enderecados); // the panel without the side undone
        QCOMPARE(textos(), (QStringList{pergunta(QStringLiteral("China")), QStringLiteral("CONT"),
                                        QStringLiteral("A câmara não está mais como a pergunta do destino mostrou. "
                                                       "Nada foi gravado; leia o crachá de novo para responder à pergunta de agora.")}));
        QVERIFY(mudou);
        QVERIFY(!Global_Library->DBXConnection.inTransaction());
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
        QCOMPARE(anomalias(), QStringList{QStringLiteral("1061/A/CONT/FIN/NE")}); // the other station's only
        QVERIFY(t->DBLookupComboBox5->isVisible());

        ui::TesteDialogos::limpar();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        ui::TesteDialogos::proximaResposta(true);
        ui::TesteDialogos::proximaResposta(1);
        gravar(*t);
        QCOMPARE(textos(), (QStringList{pergunta(QStringLiteral("União Europeia")), QStringLiteral("CONT")}));
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(anomalias(), (QStringList{QStringLiteral("1050/A/CONT/FIN/NE"), QStringLiteral("1061/A/CONT/FIN/NE")}));
    }

    // The destination question cancelled: the chamber panel keeps the count
    // without the side, the address list stays out, and the next side for
    // that address is asked again (it never lands there unasked).
    void perguntaCanceladaVoltaAoEndereco()
    {
        enderecada(QStringLiteral("1061"), 201, 3);
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        QVERIFY(t->campoEndereco->posiciona(201));
        const double enderecados = t->CDS_Camara.value(QStringLiteral("ENDERECADO")).toDouble();
        ui::TesteDialogos::proximaResposta(false);
        gravar(*t);
        QCOMPARE(textos().size(), 1);
        QCOMPARE(t->CDS_Camara.value(QStringLiteral("ENDERECADO")).toDouble(), enderecados);
        QVERIFY(t->DBLookupComboBox5->isVisible());
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);

        ui::TesteDialogos::limpar();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        ui::TesteDialogos::proximaResposta(false);
        gravar(*t);
        QCOMPARE(textos().size(), 1); // asked again
        QVERIFY(textos().first().startsWith(QStringLiteral("Produto habilitado para China")));
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
        QCOMPARE(t->CDS_Camara.value(QStringLiteral("ENDERECADO")).toDouble(), enderecados);
    }

    // A chamber not released the day before draws a warning; the check goes on.
    void camaraNaoLiberada_data()
    {
        QTest::addColumn<int>("endereco");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("câmara 4") << 401 << QStringList{QStringLiteral("Atenção! Câmara não esta liberada no Sistema")};
        QTest::newRow("câmara 1") << 101 << QStringList();
    }
    void camaraNaoLiberada()
    {
        QFETCH(int, endereco);
        QFETCH(QStringList, mensagens);
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        t->vEndereco = endereco;
        t->vConfirmaTransacao = true;
        t->ValidaDestinoCamara();
        QCOMPARE(textos(), mensagens);
        QVERIFY(t->vConfirmaTransacao);
    }

    // The README's chamber example on the demo day: side 1037 A (China) into
    // C01-TRILHO 02, which holds the morning's sides (domestic market first),
    // F9 and OK to the question: the dialog offers the domestic market's
    // reason checked, and OK saves the side with the address's sides
    // disqualified for it.
    void exemploDoLeiaMe()
    {
        auto t = abrir();
        const QVariantMap dia{{QStringLiteral("D"), hoje}};
        const int ladosNoEndereco = fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_ENDERECO_ALMOXARIFADO = 102 "
                                                               "AND PROCEDENCIA_CLASSFINAL IS NOT NULL AND DATA_ABATE = :D"), dia).toInt()
            + fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_ENDERECO_ALMOXARIFADO_B = 102 "
                                         "AND PROCEDENCIA_CLASSFINAL_B IS NOT NULL AND DATA_ABATE = :D"), dia).toInt();
        QVERIFY(ladosNoEndereco > 2);
        ler(*t, etiqueta(QStringLiteral("1037"), QStringLiteral("A")));
        QVERIFY(t->campoEndereco->posiciona(102));
        ui::TesteDialogos::proximaResposta(true);
        ui::TesteDialogos::proximaResposta(1);
        gravar(*t);
        QCOMPARE(textos(), (QStringList{QStringLiteral("Produto não atende requisitos do destino definido para esta câmara ( Mercado Interno  ). "
                                                       "\rTodos os produtos endereçados nesta câmara serão desclassificados ( China ),"
                                                       "\r deseja continuar?"),
                                        QStringLiteral("CFEC")}));
        QCOMPARE(registro(QStringLiteral("1037")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(anomalias().filter(QStringLiteral("/CFEC/FIN/NE")).size(), ladosNoEndereco + 1);
    }

    // Every destination of the demo has reasons of its own priority to offer.
    void motivosDeCadaDestino_data()
    {
        QTest::addColumn<int>("prioridade");
        QTest::addColumn<QStringList>("motivos");
        QTest::newRow("Mercado Interno") << 1 << QStringList{QStringLiteral("CFEC")};
        QTest::newRow("China") << 2 << QStringList{QStringLiteral("CONT"), QStringLiteral("CRONO"), QStringLiteral("PH")};
        QTest::newRow("União Europeia") << 3 << QStringList{QStringLiteral("HEMAT")};
        QTest::newRow("Cota Hilton") << 4 << QStringList{QStringLiteral("ACAB")};
    }
    void motivosDeCadaDestino()
    {
        QFETCH(int, prioridade);
        QFETCH(QStringList, motivos);
        auto t = abrir();
        TF_ClassificacaoFinalMotivo d(t.get());
        d.vPrioridade = prioridade;
        QStringList oferecidos;
        ui::TesteDialogos::proximaResposta(roteiro<TF_ClassificacaoFinalMotivo>([&](TF_ClassificacaoFinalMotivo &m) {
            QStandardItemModel *itens = m.dblkDesclassificacao->itens();
            for (int i = 0; i < itens->rowCount(); ++i)
                oferecidos << itens->item(i)->text();
            m.B_SairClick();
        }));
        d.executar();
        QCOMPARE(oferecidos, motivos);
    }

    // The reason dialog on its own: the list, the codes and descriptions, no reason checked.
    void dialogoDeMotivos()
    {
        auto t = abrir();
        TF_ClassificacaoFinalMotivo d(t.get());
        d.vPrioridade = 3;
        d.vSiglaDestino = QStringLiteral("UE");
        ui::TesteDialogos::proximaResposta(roteiro<TF_ClassificacaoFinalMotivo>([](TF_ClassificacaoFinalMotivo &m) {
            QStandardItemModel *itens = m.dblkDesclassificacao->itens();
            // Reasons of the European Union that China does not have.
            QCOMPARE(itens->rowCount(), 1);
            QCOMPARE(itens->item(0)->text(), QStringLiteral("HEMAT"));
            QCOMPARE(itens->item(0)->checkState(), Qt::Checked);
            m.dblkDesclassificacaoPropertiesInitPopup();
            QCOMPARE(itens->item(0)->text(), QStringLiteral("Hematoma extenso"));
            QCOMPARE(itens->item(0)->checkState(), Qt::Checked);
            m.dblkDesclassificacaoPropertiesCloseUp();
            QCOMPARE(itens->item(0)->text(), QStringLiteral("HEMAT"));
            // The closed box shows the checked codes.
            QCOMPARE(m.dblkDesclassificacao->textoMarcados(), QStringLiteral("HEMAT"));
            m.marcaMotivos({});
            QCOMPARE(m.dblkDesclassificacao->textoMarcados(), QString());
            m.btnOkClick();
            QVERIFY(!m.fechado()); // nothing checked: it says so and stays
            m.B_SairClick();
        }));
        d.executar();
        QVERIFY(!d.vOK);
        QVERIFY(d.fechado());
        QCOMPARE(mostrados().size(), 2);
        QCOMPARE(mostrados().at(1).texto, QStringLiteral("Marque ao menos um motivo de desclassificação."));
    }

    // No reason for the destination: "&Ok" says so (never an empty box), the
    // dialog stays until it is cancelled, and nothing is written.
    void semMotivoParaODestino()
    {
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        const QStringList antes = anomalias();
        TF_ClassificacaoFinalMotivo d(t.get());
        d.vPrioridade = 0; // the demo has no reason for priority 0
        d.vSiglaDestino = QStringLiteral("MI");
        ui::TesteDialogos::proximaResposta(roteiro<TF_ClassificacaoFinalMotivo>([](TF_ClassificacaoFinalMotivo &m) {
            QCOMPARE(m.dblkDesclassificacao->itens()->rowCount(), 0);
            m.btnOkClick();
            QVERIFY(!m.fechado());
            m.B_SairClick();
        }));
        d.executar();
        QVERIFY(!d.vOK);
        QCOMPARE(mostrados().size(), 2);
        QCOMPARE(mostrados().at(1).texto, QStringLiteral("Não há motivo de desclassificação cadastrado para este destino. "
                                                         "Cancele e escolha outro endereço."));
        QCOMPARE(anomalias(), antes);
    }
};

QTEST_MAIN(TestEnderecamento)
#include "test_enderecamento.moc"
