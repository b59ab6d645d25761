// The traceability hand-off of a committed side without the screen: which
// requests each side sends (classification per banda, weights on a DIF
// station in the weighing mode), and a hand-off that cannot start, which is
// logged and reported, never raised.
#include "db/erros.h"
#include "db/query.h"
#include "regras/diaregras.h"
#include "regras/rastreabilidade.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace korva;
using namespace korva::regras;

// The slots classify a demo record, run one hand-off through entrega, and then check the warnings
// collected in avisos, the EcoTrace requests and the rows of KORVA_MAT.INTEGRACAO_LOG.
class TestRastreabilidade : public QObject, protected teste::DiaRegras {
    Q_OBJECT

    QStringList avisos;

    // The side classified and committed, as the save leaves it.
    LadoSalvo classificado(const QString &cracha, const QString &banda)
    {
        // Any banda other than "A" also marks CLASSIFICADO_BANDA_B, so both "B" and "AB" come out
        // with both flags set.
        QVariantMap v{{QStringLiteral("CLASSIFICADO"), 1}};
        if (banda != u"A")
            v.insert(QStringLiteral("CLASSIFICADO_BANDA_B"), 1);
        alteraRegistro(cracha, v);
        const QVariantMap r = registro(cracha);
        // The description "Registro <id>" is what falhaNaoEscapa later expects as the log's
        // IDENTIFICADOR.
        return {r.value(QStringLiteral("ID_REGISTRO_ABATE")), r.value(QStringLiteral("ID_LOTE_ABATE")), banda,
                QStringLiteral("Registro %1").arg(r.value(QStringLiteral("ID_REGISTRO_ABATE")).toString())};
    }
    void entrega(const LadoSalvo &lado, bool dif)
    {
        // Warnings reach the test only through this callback, which appends to avisos; that is how
        // the slots prove nothing was reported, or exactly one message was.
        Rastreabilidade(sessao->conexao(), carrega(), 1, dif).entrega(lado, [this](const QString &a) { avisos << a; });
    }
    QStringList situacoesDoLog()
    {
        // The log is read on the fixture connection in id order, one SITUACAO per logged request.
        db::Query q(fx().conexao(), QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
        q.open();
        QStringList l;
        for (int r = 0; r < q.recordCount(); ++r)
            l << q.valueAt(r, QStringLiteral("SITUACAO")).toString();
        return l;
    }

private slots:
    void init()
    {
        prepararDia();
        // avisos is a member, so it must be emptied between rows.
        avisos.clear();
    }
    void cleanup() { encerrar(); }

    void ladosEnviados_data()
    {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<bool>("dif");
        QTest::addColumn<int>("modo");
        QTest::addColumn<QStringList>("esperados");
        // The expected lists show the pattern: a lone A side sends one classification, B or AB
        // sends two, and weights are added only on a DIF station in mode 2, one per
        // classification.
        const QString c1 = QStringLiteral("EnviaClassificacaoAbate/1"), c2 = QStringLiteral("EnviaClassificacaoAbate/2");
        const QString p1 = QStringLiteral("AtualizaPesoResgate/1"), p2 = QStringLiteral("AtualizaPesoResgate/2");
        QTest::newRow("lado A") << "A" << false << 0 << QStringList{c1};
        QTest::newRow("lado B") << "B" << false << 0 << QStringList{c1, c2};
        QTest::newRow("carcaça inteira") << "AB" << false << 0 << QStringList{c1, c2};
        QTest::newRow("modo 2 sem DIF") << "A" << false << 2 << QStringList{c1};
        QTest::newRow("DIF no modo 1") << "A" << true << 1 << QStringList{c1};
        QTest::newRow("DIF no modo 2, lado A") << "A" << true << 2 << QStringList{c1, p1};
        QTest::newRow("DIF no modo 2, lado B") << "B" << true << 2 << QStringList{c1, c2, p1, p2};
    }
    void ladosEnviados()
    {
        QFETCH(QString, banda);
        QFETCH(bool, dif);
        QFETCH(int, modo);
        QFETCH(QStringList, esperados);
        parametro(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), modo);
        // Record 1280 is tied to the BALANCADIF weighing, so a weight request has a weighing to
        // send.
        const QVariant pesagem = fx().scalar(QStringLiteral("SELECT ID_CARCACA_PESAGEM FROM KORVA_PEC.CARCACA_PESAGEM WHERE NOME_TERMINAL = 'BALANCADIF'"));
        alteraRegistro(QStringLiteral("1280"), {{QStringLiteral("ID_CARCACA_PESAGEM"), pesagem}});
        entrega(classificado(QStringLiteral("1280"), banda), dif);
        QCOMPARE(avisos, QStringList());
        QCOMPARE(pedidosEcoTrace(), esperados);
        // Each request sent leaves exactly one log row marked "Executada".
        QCOMPARE(situacoesDoLog(), teste::vezes(int(esperados.size()), QStringLiteral("Executada")));
        // The classification says whether a DIF station sent it.
        for (const sim::Requisicao &x : ecotrace->servico().requisicoes())
            if (x.caminho.endsWith(QStringLiteral("/EnviaClassificacaoAbate")))
                QCOMPARE(QJsonDocument::fromJson(x.corpo).object().value(QStringLiteral("in_dif")).toString(),
                         dif ? QStringLiteral("S") : QStringLiteral("N"));
    }

    // A side that is not classified sends nothing.
    void ladoNaoClassificado()
    {
        // Record 1050 is left unclassified, so the hand-off sends nothing and reports nothing.
        const QVariantMap r = registro(QStringLiteral("1050"));
        entrega({r.value(QStringLiteral("ID_REGISTRO_ABATE")), r.value(QStringLiteral("ID_LOTE_ABATE")), QStringLiteral("A"), QString()}, false);
        QCOMPARE(avisos, QStringList());
        QCOMPARE(pedidosEcoTrace(), QStringList());
    }

    // A hand-off that cannot start is logged under the side and reported once.
    void falhaNaoEscapa_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("recurso não cadastrado") << "recurso" << "EnviaClassificacaoAbate , Recurso não encontrado/não cadastrado";
        QTest::newRow("erro do banco na consulta") << "banco" << "ORA-03113: fim de arquivo no canal de comunicação";
    }
    void falhaNaoEscapa()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        // Without the resource row the hand-off cannot start, and the message names the request
        // and the missing resource.
        if (caso == u"recurso")
            fx().exec(QStringLiteral("DELETE FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'EnviaClassificacaoAbate'"));
        // The side is classified before the hook is installed, so only the hand-off's own
        // statements can trip it.
        const LadoSalvo lado = classificado(QStringLiteral("1050"), QStringLiteral("A"));
        if (caso == u"banco")
            sessao->conexao().setStatementHook([&](const QString &sql) {
                if (sql.contains(QStringLiteral("COD_BARRA_IND")))
                    throw ErroBanco(mensagem);
            });
        entrega(lado, false);
        // The hook is cleared right after the hand-off, so the session's later statements run
        // normally.
        sessao->conexao().setStatementHook(nullptr);
        // The failure text reaches the callback unchanged and only once. No request is sent and a
        // single "Falha na Execução" log row is written.
        QCOMPARE(avisos, QStringList{mensagem});
        QCOMPARE(pedidosEcoTrace(), QStringList());
        QCOMPARE(situacoesDoLog(), QStringList{QStringLiteral("Falha na Execução")});
        QCOMPARE(fx().scalar(QStringLiteral("SELECT IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG")).toString(), lado.descricao);
    }
};

QTEST_GUILESS_MAIN(TestRastreabilidade)
#include "test_rastreabilidade.moc"
