// The automatic classification service's answer read into a quality, and
// the service asked for a side, without the screen.
#include "db/erros.h"
#include "regras/classificacaoautomatica.h"
#include "regras/diaregras.h"

#include <QtTest>

using namespace korva;
using namespace korva::regras;

namespace {

// The common prefix of the refusals. The rows append " Erro:" or "Erro:" to it, and the whole text
// is compared exactly, so that leading space matters.
const QString kFalha = QStringLiteral("Atenção! Falha ao obter a Qualidade Automática! Verifique a integração 2 - CLASSIFICACAO AUTOMATICA");

} // namespace

class TestClassificacaoAutomatica : public QObject, protected teste::DiaRegras {
    Q_OBJECT

    ClassificacaoAutomatica regra()
    {
        // Loads the parameters again on each call, so a parameter set just before regra() is seen.
        return ClassificacaoAutomatica(carrega());
    }

private slots:
    void init() { prepararDia(); }
    void cleanup() { encerrar(); }

    // The quality to select, or the refusal the operator reads.
    void resposta_data()
    {
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<QVariant>("padrao"); // ID_QUALIDADE_CARCACA_IA
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        // An empty coluna means the answer must be refused. Otherwise the message is the "not
        // found" text built for the chosen quality.
        QTest::addColumn<QString>("mensagem"); // the refusal, or the row's "not found" text
        // When "code" is false, data.gradingId is taken as an ID_CLASSIFICACAO. The text is "id -
        // gradingName".
        QTest::newRow("grading") << R"({"code":false,"data":{"gradingId":3,"gradingName":"Três"}})" << QVariant(3) << "ID_CLASSIFICACAO"
                                 << QVariant(3) << "Atenção! Qualidade da carcaça não localizada! 3 - Três";
        // A missing "code" is treated as false, and a missing name leaves the text ending in "2 -
        // ".
        QTest::newRow("sem code") << R"({"data":{"gradingId":2}})" << QVariant(3) << "ID_CLASSIFICACAO" << QVariant(2)
                                  << "Atenção! Qualidade da carcaça não localizada! 2 - ";
        // A blank answer falls back to ID_QUALIDADE_CARCACA_IA as an ID_QUALIDADE_CARCACA. Its
        // text carries the quality's own description from the database.
        QTest::newRow("vazia: a qualidade padrão") << "  " << QVariant(3) << "ID_QUALIDADE_CARCACA" << QVariant(3)
                                                   << "Atenção! Qualidade da carcaça não localizada! 3 - 3 - Gordura Mediana";
        QTest::newRow("vazia sem qualidade padrão") << "" << QVariant() << "" << QVariant() << kFalha + "Erro: Retorno vazio.";
        // When "code" is true, the refusal carries the service's "message".
        QTest::newRow("code verdadeiro") << R"({"code":true,"message":"Sequência não classificada"})" << QVariant(3) << "" << QVariant()
                                         << kFalha + " Erro: Sequência não classificada";
        QTest::newRow("sem data") << R"({"code":false})" << QVariant(3) << "" << QVariant() << kFalha + "Erro: Bloco Data não encontrado.";
        QTest::newRow("não é JSON") << "classificado: 3" << QVariant(3) << "" << QVariant() << kFalha + " Erro: Retorno não é um objeto JSON.";
        QTest::newRow("lista JSON") << "[3]" << QVariant(3) << "" << QVariant() << kFalha + " Erro: Retorno não é um objeto JSON.";
        // "code" must be a JSON boolean, data must be an object, and gradingId must be an integer
        // number. 1e12 is refused just like 3.5.
        QTest::newRow("code em texto") << R"({"code":"false","data":{"gradingId":3}})" << QVariant(3) << "" << QVariant()
                                       << kFalha + " Erro: \"code\" não é verdadeiro nem falso.";
        QTest::newRow("data não é objeto") << R"({"code":false,"data":[3]})" << QVariant(3) << "" << QVariant()
                                           << kFalha + " Erro: Bloco Data não é um objeto.";
        QTest::newRow("gradingId em texto") << R"({"code":false,"data":{"gradingId":"3"}})" << QVariant(3) << "" << QVariant()
                                            << kFalha + " Erro: gradingId não é um número inteiro.";
        QTest::newRow("gradingId fracionário") << R"({"code":false,"data":{"gradingId":3.5}})" << QVariant(3) << "" << QVariant()
                                               << kFalha + " Erro: gradingId não é um número inteiro.";
        QTest::newRow("gradingId enorme") << R"({"code":false,"data":{"gradingId":1e12}})" << QVariant(3) << "" << QVariant()
                                          << kFalha + " Erro: gradingId não é um número inteiro.";
    }
    void resposta()
    {
        QFETCH(QString, resposta);
        QFETCH(QVariant, padrao);
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        // Set before regra() so that carrega reads the fallback quality.
        parametro(QStringLiteral("ID_QUALIDADE_CARCACA_IA"), padrao);
        const ClassificacaoAutomatica r = regra();
        if (coluna.isEmpty()) {
            try {
                r.qualidade(resposta);
                QFAIL("a resposta foi aceita");
            } catch (const Erro &e) {
                QCOMPARE(e.mensagem(), mensagem);
            }
            return;
        }
        const QualidadeAutomatica q = r.qualidade(resposta);
        QCOMPARE(q.coluna, coluna);
        QCOMPARE(q.valor.toInt(), valor.toInt());
        QCOMPARE(q.naoLocalizada, mensagem);
    }

    // The service is asked for the side; a service that is down answers nothing.
    void consulta_data()
    {
        QTest::addColumn<bool>("fora");
        QTest::addColumn<bool>("vazia");
        QTest::newRow("no ar") << false << false;
        QTest::newRow("fora do ar") << true << true;
    }
    void consulta()
    {
        QFETCH(bool, fora);
        QFETCH(bool, vazia);
        // In the simulator's down mode the service answers a blank text rather than throwing.
        if (fora) {
            sim::ModoSimulador m;
            m.fora = true;
            ia->servico().defineModo(m);
        }
        const ClassificacaoAutomatica r = regra();
        // Integration 2 is the one that kFalha names.
        QCOMPARE(r.idApi(), qint64(2));
        const QString resposta = r.consulta(sessao->conexao(), 1, QStringLiteral("1050"), 1, hoje);
        QCOMPARE(resposta.trimmed().isEmpty(), vazia);
        if (!vazia)
            QCOMPARE(r.qualidade(resposta).coluna, QStringLiteral("ID_CLASSIFICACAO"));
    }
};

QTEST_GUILESS_MAIN(TestClassificacaoAutomatica)
#include "test_classificacaoautomatica.moc"
