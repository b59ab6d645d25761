// Automatic classification mode 2 on the demo day: the quality of each side
// read comes from the classification service simulator, the company's
// default quality stands in when the service does not answer, and every
// answer that cannot be read stops the identification with its message.
#include "classification/telademo.h"
#include "classification/tf_classificacaofinal.h"
#include "db/query.h"
#include "session/globallibrary.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QLineEdit>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

using namespace korva;
using namespace korva::classificacao;

namespace {

const QString kFalha = QStringLiteral("Atenção! Falha ao obter a Qualidade Automática! Verifique a integração 2 - CLASSIFICACAO AUTOMATICA");

} // namespace

class TestClassificacaoAutomatica : public QObject, protected teste::TelaDemo {
    Q_OBJECT

    // The quality queries the service received.
    QList<sim::Requisicao> consultas()
    {
        QList<sim::Requisicao> r;
        for (const sim::Requisicao &x : ia->servico().requisicoes())
            if (x.caminho == u"/api/grading/sequence")
                r << x;
        return r;
    }
    static QString item(const sim::Requisicao &r, const QString &nome)
    {
        return QUrlQuery(r.consulta).queryItemValue(nome, QUrl::FullyDecoded);
    }
    QStringList situacoesDoLog()
    {
        db::Query q(fx().conexao(), QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
        q.open();
        QStringList s;
        for (int r = 0; r < q.recordCount(); ++r)
            s << q.valueAt(r, QStringLiteral("SITUACAO")).toString();
        return s;
    }
    // A label read while the badge field has the focus, whatever comes of
    // it: the packet's handler puts the code in the field and runs to its end
    // before the test looks again.
    void lerEtiqueta(TF_ClassificacaoFinal &t, const QString &codigo)
    {
        t.EditCracha->setFocus();
        QTRY_VERIFY(t.EditCracha->hasFocus());
        t.EditCracha->clear();
        pty->enviar(codigo.toLatin1() + "\r");
        QTRY_COMPARE(t.EditCracha->text(), codigo);
    }
    void modo2()
    {
        parametro(QStringLiteral("UTILIZA_CLASS_AUTO_CARCACA"), 2);
    }

private slots:
    void init()
    {
        preparar();
        modo2();
    }
    void cleanup() { encerrar(); }

    // The service is asked for side 1 for band A and side 2 for B and for the
    // whole carcass; its grading pre-selects the quality, and the query is logged.
    void ladoPedidoAoServico_data()
    {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("lado");
        QTest::newRow("banda A") << "A" << "1";
        QTest::newRow("banda B") << "B" << "2";
        QTest::newRow("carcaça inteira") << "" << "2";
    }
    void ladoPedidoAoServico()
    {
        QFETCH(QString, banda);
        QFETCH(QString, lado);
        if (banda.isEmpty())
            parametro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 0);
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), banda));
        QCOMPARE(textos(), QStringList());
        QCOMPARE(consultas().size(), 1);
        const sim::Requisicao c = consultas().first();
        QCOMPARE(c.metodo, QStringLiteral("GET"));
        QCOMPARE(c.token, QStringLiteral("valido"));
        QCOMPARE(item(c, QStringLiteral("sequenceNr")), QStringLiteral("1050"));
        QCOMPARE(item(c, QStringLiteral("sideNr")), lado);
        QCOMPARE(item(c, QStringLiteral("slaughterDt")), hoje.toString(Qt::ISODate));
        // The simulator grades sequence 1050 as 1: the quality whose grading id is 1.
        QCOMPARE(t->DBEditQualidade->text(), QStringLiteral("1 - Magra"));
        QCOMPARE(t->vSequencia, QStringLiteral("1050"));
        QCOMPARE(situacoesDoLog(), QStringList{QStringLiteral("Executada")});
        QCOMPARE(fx().scalar(QStringLiteral("SELECT IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG")).toString(),
                 QStringLiteral("Data Abate %1 - Sequêncial 1050 - Banda %2").arg(hoje.toString(QStringLiteral("dd/MM/yyyy")), lado));
    }

    // With identification method "C" the whole badge text is the sequence;
    // otherwise its first four characters.
    void sequenciaDoCracha_data()
    {
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("sequencia");
        QTest::newRow("método C") << "C" << " 1050/50 " << "1050/50";
        QTest::newRow("etiqueta com data") << "E" << "{etiqueta}" << "1050";
    }
    void sequenciaDoCracha()
    {
        QFETCH(QString, metodo);
        QFETCH(QString, texto);
        QFETCH(QString, sequencia);
        parametro(QStringLiteral("METODO_IDENTIFICA_ANIMAL_ABATE"), metodo);
        texto.replace(QStringLiteral("{etiqueta}"), etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        auto t = abrir();
        t->EditCracha->setText(texto);
        QVERIFY(ui::protegido(t.get(), [&] { t->IdentificaCarcaca(); }));
        QCOMPARE(t->cds_Registro.state(), db::RowSet::State::Edit);
        QCOMPARE(consultas().size(), 1);
        QCOMPARE(item(consultas().first(), QStringLiteral("sequenceNr")), sequencia);
        QCOMPARE(t->vSequencia, sequencia);
    }

    // The grading is matched against the qualities' grading ids, not their
    // keys; the side is then saved with that quality.
    void gradingPreSelecionaEGrava()
    {
        fx().exec(QStringLiteral("UPDATE KORVA_PEC.QUALIDADE_CARCACA SET ID_CLASSIFICACAO = 33 WHERE ID_QUALIDADE_CARCACA = 3"));
        fx().exec(QStringLiteral("UPDATE KORVA_PEC.QUALIDADE_CARCACA SET ID_CLASSIFICACAO = 3 WHERE ID_QUALIDADE_CARCACA = 5"));
        sim::ModoSimulador m;
        m.gradingId = 3;
        ia->servico().defineModo(m);
        auto t = abrir();
        QVERIFY(!t->DBLookupComboBox3->isEnabled());
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        QCOMPARE(textos(), QStringList());
        QCOMPARE(t->DBEditQualidade->text(), QStringLiteral("5 - Gordura Excessiva"));
        QCOMPARE(t->campoQualidade->chaveSelecionada().toInt(), 5);
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("ID_QUALIDADE")).toInt(), 5);
    }

    // The service down: the company's default quality, without a word to the
    // operator; each of the three attempts is in the log.
    void servicoForaUsaQualidadePadrao()
    {
        sim::ModoSimulador m;
        m.fora = true;
        ia->servico().defineModo(m);
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        QCOMPARE(textos(), QStringList());
        QCOMPARE(t->DBEditQualidade->text(), QStringLiteral("3 - Gordura Mediana"));
        QCOMPARE(situacoesDoLog(), teste::vezes(3, QStringLiteral("Falha na Execução")));
        gravar(*t);
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("ID_QUALIDADE")).toInt(), 3);
    }

    // A slow answer (1.2 s) is an answer: its quality, not the default one,
    // one attempt in the log, and the screen said what it waited for.
    void respostaLentaEUsada()
    {
        sim::ModoSimulador m;
        m.gradingId = 4;
        m.atrasoMs = 1200;
        ia->servico().defineModo(m);
        auto t = abrir();
        teste::TextosPintados observa;
        t->lblAguardando->installEventFilter(&observa);
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        t->lblAguardando->removeEventFilter(&observa);
        QCOMPARE(textos(), QStringList());
        QCOMPARE(t->DBEditQualidade->text(), QStringLiteral("4 - Gordura Uniforme"));
        QCOMPARE(situacoesDoLog(), QStringList{QStringLiteral("Executada")});
        QVERIFY2(observa.vistos.contains(QStringLiteral("Aguardando a classificação automática... 0 s")), qPrintable(observa.vistos.join(u'|')));
        QVERIFY(!t->lblAguardando->isVisible());
    }

    // The query's resource missing from the registry counts as no answer.
    void recursoNaoCadastradoUsaQualidadePadrao()
    {
        fx().exec(QStringLiteral("DELETE FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'ConsultaSequencial'"));
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        QCOMPARE(textos(), QStringList());
        QCOMPARE(t->DBEditQualidade->text(), QStringLiteral("3 - Gordura Mediana"));
        QCOMPARE(consultas().size(), 0);
    }

    // An answer that gives no quality: its message at size 12, the quality
    // cleared, the quality list closed and the identification stopped there.
    void respostaSemQualidade_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QByteArray>("corpo"); // answered with status 200
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("grading sem qualidade") << "grading" << QByteArray() << "Atenção! Qualidade da carcaça não localizada! 9 - Nove";
        QTest::newRow("code verdadeiro") << "" << QByteArray(R"({"code":true,"message":"Sequência não classificada"})")
                                         << kFalha + " Erro: Sequência não classificada";
        QTest::newRow("sem data") << "semData" << QByteArray() << kFalha + "Erro: Bloco Data não encontrado.";
        QTest::newRow("não é JSON") << "" << QByteArray("classificado: 3") << kFalha + " Erro: Retorno não é um objeto JSON.";
        QTest::newRow("lista JSON") << "" << QByteArray("[3]") << kFalha + " Erro: Retorno não é um objeto JSON.";
        QTest::newRow("code em texto") << "" << QByteArray(R"({"code":"false","data":{"gradingId":3}})")
                                       << kFalha + " Erro: \"code\" não é verdadeiro nem falso.";
        QTest::newRow("data não é objeto") << "" << QByteArray(R"({"code":false,"data":[3]})") << kFalha + " Erro: Bloco Data não é um objeto.";
        QTest::newRow("gradingId em texto") << "" << QByteArray(R"({"code":false,"data":{"gradingId":"3","gradingName":"Três"}})")
                                            << kFalha + " Erro: gradingId não é um número inteiro.";
        QTest::newRow("gradingId fracionário") << "" << QByteArray(R"({"code":false,"data":{"gradingId":3.5}})")
                                               << kFalha + " Erro: gradingId não é um número inteiro.";
        QTest::newRow("sem gradingId") << "" << QByteArray(R"({"code":false,"data":{}})") << kFalha + " Erro: gradingId não é um número inteiro.";
        QTest::newRow("fora, sem qualidade padrão") << "foraSemPadrao" << QByteArray() << kFalha + "Erro: Retorno vazio.";
        QTest::newRow("fora, qualidade padrão inexistente") << "padraoInexistente" << QByteArray()
                                                            << "Atenção! Qualidade da carcaça não localizada! 99 - ";
    }
    void respostaSemQualidade()
    {
        QFETCH(QString, caso);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, mensagem);
        sim::ModoSimulador m;
        if (caso == u"grading") {
            m.gradingId = 9;
            m.gradingName = QStringLiteral("Nove");
        } else if (caso == u"semData") {
            m.semData = true;
        } else if (caso == u"foraSemPadrao" || caso == u"padraoInexistente") {
            m.fora = true;
            parametro(QStringLiteral("ID_QUALIDADE_CARCACA_IA"), caso == u"foraSemPadrao" ? QVariant() : QVariant(99));
        } else {
            m.status = 200;
            m.corpo = corpo;
        }
        ia->servico().defineModo(m);
        auto t = abrir();
        lerEtiqueta(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        QCOMPARE(textos(), QStringList{mensagem});
        QCOMPARE(ui::TesteDialogos::mostrados().first().fonte, 12);
        QCOMPARE(t->DBEditQualidade->text(), QString());
        QVERIFY(!t->cds_Qualidade.isOpen());
        QVERIFY(t->cds_Registro.state() != db::RowSet::State::Edit);

        // The next side asks again, with the list opened anew.
        ia->servico().defineModo({});
        parametro(QStringLiteral("ID_QUALIDADE_CARCACA_IA"), 3);
        ui::TesteDialogos::limpar();
        ler(*t, etiqueta(QStringLiteral("1051"), QStringLiteral("A")));
        QCOMPARE(textos(), QStringList());
        QVERIFY(t->cds_Qualidade.isOpen());
        QVERIFY(!t->DBEditQualidade->text().isEmpty());
    }

    // A save that locates its side itself asks the service too, and stops
    // before writing anything when no quality comes.
    void gravacaoSemQualidadeNaoGrava()
    {
        sim::ModoSimulador m;
        m.gradingId = 9;
        ia->servico().defineModo(m);
        auto t = abrir();
        const QStringList antes = dump();
        t->EditCracha->setFocus();
        QTRY_VERIFY(t->EditCracha->hasFocus());
        t->EditCracha->setText(etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        t->B_Grava->click();
        QCOMPARE(textos().size(), 1);
        QVERIFY(textos().first().startsWith(QStringLiteral("Atenção! Qualidade da carcaça não localizada! 9 - ")));
        QCOMPARE(dump(), antes);
        QCOMPARE(impresso(QStringLiteral("LPT1")), QByteArray());
    }

    // No service configured: the message at every side, and the side is
    // located all the same, with nothing asked of anyone.
    void servicoNaoConfigurado()
    {
        parametro(QStringLiteral("ID_API_CLASS_AUTO_CARCACA"), QVariant());
        auto t = abrir();
        for (const QString &cracha : {QStringLiteral("1050"), QStringLiteral("1051")}) {
            ui::TesteDialogos::limpar();
            lerEtiqueta(*t, etiqueta(cracha, QStringLiteral("A")));
            QCOMPARE(textos(), QStringList{QStringLiteral("Atenção! Api Classificação Automatizada 2.0 não informada nos Parâmetros de "
                                                          "Matéria-Prima - Aba Abate - Rastreabilidade - Ponto de Controle")});
            QCOMPARE(ui::TesteDialogos::mostrados().first().fonte, 12);
            QCOMPARE(t->cds_Registro.state(), db::RowSet::State::Edit);
        }
        QCOMPARE(ia->servico().requisicoes().size(), 0);
    }

    // Mode 1, the classification an upstream station recorded on the side:
    // which of the record's columns fills the quality box, and which quality
    // the save then records. Every column holds a different quality (the
    // grading ids are shifted off the keys), and none is the one the screen
    // pre-selected as it opened, so a crossed column shows.
    void modo1ColunaDeCadaCaixa_data()
    {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QVariant>("autoA"); // ID_CLASSIFICACAO_AUTO
        QTest::addColumn<QVariant>("autoB"); // ID_CLASSIFICACAO_AUTO_B
        QTest::addColumn<QString>("caixa");  // the quality box after the reading; empty: as it opened
        QTest::addColumn<QString>("recusa"); // the save's refusal; empty: saved
        QTest::addColumn<int>("gravada");    // the quality saved on the side
        // ID_QUALIDADE 1, ID_QUALIDADE_B 5; grading 12 is quality 2, 13 is 3.
        QTest::newRow("lado A") << "A" << QVariant(12) << QVariant(13) << "1 - Magra" << "" << 2;
        QTest::newRow("lado B") << "B" << QVariant(12) << QVariant(13) << "5 - Gordura Excessiva" << "" << 3;
        QTest::newRow("carcaça inteira") << "" << QVariant(12) << QVariant(13) << "1 - Magra" << "" << 2;
        QTest::newRow("lado A sem a sua") << "A" << QVariant(0) << QVariant(13) << ""
                                          << "Classificação automática da banda A não informada !" << 0;
        QTest::newRow("lado A, nula") << "A" << QVariant() << QVariant(13) << ""
                                      << "Classificação automática da banda A não informada !" << 0;
        QTest::newRow("lado B sem a sua") << "B" << QVariant(12) << QVariant(0) << ""
                                          << "Classificação automática da banda B não informada !" << 0;
    }
    void modo1ColunaDeCadaCaixa()
    {
        QFETCH(QString, banda);
        QFETCH(QVariant, autoA);
        QFETCH(QVariant, autoB);
        QFETCH(QString, caixa);
        QFETCH(QString, recusa);
        QFETCH(int, gravada);
        parametro(QStringLiteral("UTILIZA_CLASS_AUTO_CARCACA"), 1);
        if (banda.isEmpty())
            parametro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 0);
        fx().exec(QStringLiteral("UPDATE KORVA_PEC.QUALIDADE_CARCACA SET ID_CLASSIFICACAO = ID_QUALIDADE_CARCACA + 10"));
        const QString cracha = QStringLiteral("1050");
        alteraRegistro(cracha, {{QStringLiteral("ID_CLASSIFICACAO_AUTO"), autoA}, {QStringLiteral("ID_QUALIDADE"), 1},
                                {QStringLiteral("ID_CLASSIFICACAO_AUTO_B"), autoB}, {QStringLiteral("ID_QUALIDADE_B"), 5}});
        auto t = abrir();
        QVERIFY(!t->DBLookupComboBox3->isEnabled());
        const QString aoAbrir = t->DBEditQualidade->text();
        QVERIFY2(aoAbrir != u"1 - Magra" && aoAbrir != u"5 - Gordura Excessiva", qPrintable(aoAbrir));
        if (caixa.isEmpty())
            caixa = aoAbrir;
        ler(*t, etiqueta(cracha, banda));
        QCOMPARE(textos(), QStringList());
        QCOMPARE(t->DBEditQualidade->text(), caixa);
        QCOMPARE(t->campoQualidade->chaveSelecionada().toInt(), caixa.left(1).toInt());
        QCOMPARE(ia->servico().requisicoes().size(), 0);
        const QStringList antes = dump();
        gravar(*t);
        if (!recusa.isEmpty()) {
            QCOMPARE(textos(), QStringList{recusa});
            QCOMPARE(dump(), antes);
            return;
        }
        QCOMPARE(textos(), QStringList());
        const QVariantMap r = registro(cracha);
        QCOMPARE(r.value(banda == u"B" ? QStringLiteral("ID_QUALIDADE_B") : QStringLiteral("ID_QUALIDADE")).toInt(), gravada);
        QCOMPARE(r.value(banda == u"B" ? QStringLiteral("CLASSIFICADO_BANDA_B") : QStringLiteral("CLASSIFICADO")).toInt(), 1);
    }

    // A badge that locates nothing asks nothing: only its own message.
    void crachaInexistenteNaoConsulta()
    {
        auto t = abrir();
        lerEtiqueta(*t, etiqueta(QStringLiteral("9999"), QStringLiteral("A")));
        QCOMPARE(textos(), QStringList{QStringLiteral("Crachá inexistente ou Já foi Lido ! ")});
        QCOMPARE(ia->servico().requisicoes().size(), 0);
    }
};

QTEST_MAIN(TestClassificacaoAutomatica)
#include "test_classificacaoautomatica.moc"
