// The station record read from KORVA_PCP.PARAMETRO_BALANCA.
#include "platform/qtcompat.h"
#include "db/erros.h"
#include "devices/parametrizacaoperiferico.h"
#include "support/sessaoteste.h"

#include <QtTest>

using namespace korva;
using namespace korva::devices;

// These declarations let the two enums go into a QVariant with fromValue, so the data table and
// QCOMPARE can carry and compare them.
Q_DECLARE_METATYPE(korva::devices::TParidadePeriferico)
Q_DECLARE_METATYPE(korva::devices::TControleFluxo)

namespace {

// Every row and every read uses this station unless a test asks for another.
const QString kEstacao = QStringLiteral("ESTACAO07");

// The fields the conversion table looks at, by name.
QVariant campo(const TParametrizacaoPeriferico &p, const QString &nome)
{
    // Maps each field name used in the data table to a getter on p. The lambdas capture p by
    // reference, and only the one that is called runs, before the function returns.
    const QHash<QString, std::function<QVariant()>> campos{
        {QStringLiteral("Parametrizado"), [&] { return QVariant(p.Parametrizado); }},
        {QStringLiteral("ArmazenaBuffer"), [&] { return QVariant(p.ArmazenaBuffer); }},
        {QStringLiteral("Balanca"), [&] { return QVariant(p.Balanca); }},
        {QStringLiteral("CaracterEstab"), [&] { return QVariant(p.CaracterEstab); }},
        {QStringLiteral("CaracterOsc"), [&] { return QVariant(p.CaracterOsc); }},
        {QStringLiteral("UtilizaEstabilizacaoBalanca"), [&] { return QVariant(p.UtilizaEstabilizacaoBalanca); }},
        {QStringLiteral("UtilizaEstabilizacaoBalancao"), [&] { return QVariant(p.UtilizaEstabilizacaoBalancao); }},
        {QStringLiteral("VariacaoVerificacaoPeso"), [&] { return QVariant(p.VariacaoVerificacaoPeso); }},
        {QStringLiteral("BitsParadaLeitor"), [&] { return QVariant(p.BitsParadaLeitor); }},
        {QStringLiteral("BitsSegundosLeitor"), [&] { return QVariant(p.BitsSegundosLeitor); }},
        {QStringLiteral("ParidadeLeitor"), [&] { return QVariant::fromValue(p.ParidadeLeitor); }},
        {QStringLiteral("ParidadeLeitor2"), [&] { return QVariant::fromValue(p.ParidadeLeitor2); }},
        {QStringLiteral("Paridade"), [&] { return QVariant::fromValue(p.Paridade); }},
        {QStringLiteral("ControleFluxoLeitor"), [&] { return QVariant::fromValue(p.ControleFluxoLeitor); }},
        {QStringLiteral("ControleFluxoLeitorPH"), [&] { return QVariant::fromValue(p.ControleFluxoLeitorPH); }},
        {QStringLiteral("PortaComunicacaoLeitor"), [&] { return QVariant(p.PortaComunicacaoLeitor); }},
        {QStringLiteral("PortaComunicacaoLeitor2"), [&] { return QVariant(p.PortaComunicacaoLeitor2); }},
        {QStringLiteral("StringInicioLeitor"), [&] { return QVariant(p.StringInicioLeitor); }},
        {QStringLiteral("MascaraStringPeso"), [&] { return QVariant(p.MascaraStringPeso); }},
        {QStringLiteral("UsaSpoolImpressaoEtiqueta"), [&] { return QVariant(p.UsaSpoolImpressaoEtiqueta); }},
        {QStringLiteral("TerminalSemPortaSerial"), [&] { return QVariant(p.TerminalSemPortaSerial); }},
        {QStringLiteral("terminalDIF"), [&] { return QVariant(p.terminalDIF); }},
        {QStringLiteral("TipoLeitor"), [&] { return QVariant(p.TipoLeitor); }},
    };
    // A name missing from the table aborts the run. Otherwise an invalid QVariant would be
    // compared and the failure would be hard to read.
    if (!campos.contains(nome))
        qFatal("campo %s fora da tabela do teste", qPrintable(nome));
    return campos.value(nome)();
}

} // namespace

// Runs LeParametrizacaoPeriferico against rows put into KORVA_PCP.PARAMETRO_BALANCA through a
// shared test session. Each test starts with the table empty.
class TestParametrizacao : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::SessaoTeste> sessao;
    // The id keeps counting across tests because init empties the table but does not reset it, so
    // ids never repeat within a run.
    int proximoId = 1;

    // Inserts one row keyed by a fresh id, a company and a station. Columns left out of colunas
    // are not written, and they stay NULL.
    void linha(const QVariantMap &colunas, int empresa = 1, const QString &estacao = kEstacao)
    {
        QVariantMap v{{QStringLiteral("ID_PARAMETRO_BALANCA"), proximoId++},
                      {QStringLiteral("CODIGO_EMPRESA"), empresa},
                      {QStringLiteral("ESTACAO"), estacao}};
        // A key in colunas replaces the id, company or station value set above.
        v.insert(colunas);
        sessao->fx().insert(QStringLiteral("KORVA_PCP.PARAMETRO_BALANCA"), v);
    }

private slots:
    // One session serves the whole class. It is built once and torn down in cleanupTestCase.
    void initTestCase() { sessao = std::make_unique<teste::SessaoTeste>(1); }
    void cleanupTestCase() { sessao.reset(); }
    // Every test starts from an empty table, so a read sees only the rows that test inserted.
    void init() { sessao->fx().exec(QStringLiteral("DELETE FROM KORVA_PCP.PARAMETRO_BALANCA")); }

    // Rows exist, but none has both company 1 and this station. The read must ignore them and
    // return the defaults.
    void semLinhaFicaComOsPadroes()
    {
        // Rows of another company and of another station are not this one's.
        linha({{QStringLiteral("TIPO_LEITOR"), QStringLiteral("S")}}, 2, kEstacao);
        linha({{QStringLiteral("TIPO_LEITOR"), QStringLiteral("S")}}, 1, QStringLiteral("OUTRA"));
        const TParametrizacaoPeriferico p = LeParametrizacaoPeriferico(1, kEstacao);
        QVERIFY(!p.Parametrizado);
        // With no row at all, both stabilization flags default to 1. A matching row whose column
        // is NULL gives 0 instead (see the conversion table).
        QCOMPARE(p.UtilizaEstabilizacaoBalanca, 1);
        QCOMPARE(p.UtilizaEstabilizacaoBalancao, 1);
        QCOMPARE(p.TipoLeitor, QString());
        QCOMPARE(p.PortaComunicacaoLeitor, QString());
        QCOMPARE(p.BitsSegundosLeitor, 0);
        QCOMPARE(p.BitsParadaLeitor, 0.0);
        QCOMPARE(p.VariacaoVerificacaoPeso, 0.0);
        QCOMPARE(p.TerminalSemPortaSerial, 0);
        QCOMPARE(p.Paridade, ppNenhum);
        QCOMPARE(p.ParidadeLeitor, ppNenhum);
        QCOMPARE(p.ParidadeLeitor2, ppNenhum);
        QCOMPARE(p.ParidadeLeitorPH, ppNenhum);
        QCOMPARE(p.ControleFluxo, cfNenhum);
        QCOMPARE(p.ControleFluxoLeitor, cfNenhum);
        QCOMPARE(p.ControleFluxoLeitorPH, cfNenhum);
        QVERIFY(!p.UsaSpoolImpressaoEtiqueta);
        QVERIFY(!p.ArmazenaBuffer);
    }

    // Each row writes one column, then checks the single struct field it should set.
    void conversoesDaLinha_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("gravado"); // invalid: the column stays NULL
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("esperado");

        auto par = [](TParidadePeriferico p) { return QVariant::fromValue(p); };
        auto fluxo = [](TControleFluxo f) { return QVariant::fromValue(f); };
        const QVariant nulo;

        // Case does not matter for parity names.
        QTest::newRow("paridade par em minúsculas") << "PARIDADE_LEITOR" << QVariant("par") << "ParidadeLeitor" << par(ppPar);
        QTest::newRow("Ímpar com inicial acentuada") << "PARIDADE_LEITOR" << QVariant("Ímpar") << "ParidadeLeitor" << par(ppImpar);
        QTest::newRow("ímpar em minúsculas") << "PARIDADE_LEITOR" << QVariant("ímpar") << "ParidadeLeitor" << par(ppImpar);
        // Only the accented "ímpar" gives ppImpar. The unaccented form, an empty string and NULL
        // all give ppEspaco, not ppNenhum; ppNenhum needs the word "nenhum".
        QTest::newRow("impar sem acento é espaço") << "PARIDADE_LEITOR" << QVariant("impar") << "ParidadeLeitor" << par(ppEspaco);
        QTest::newRow("paridade vazia é espaço") << "PARIDADE_LEITOR" << QVariant("") << "ParidadeLeitor" << par(ppEspaco);
        QTest::newRow("paridade NULL é espaço") << "PARIDADE_LEITOR" << nulo << "ParidadeLeitor" << par(ppEspaco);
        QTest::newRow("marca") << "PARIDADE_LEITOR" << QVariant("Marca") << "ParidadeLeitor" << par(ppMarca);
        QTest::newRow("nenhum") << "PARIDADE_LEITOR" << QVariant("nenhum") << "ParidadeLeitor" << par(ppNenhum);
        QTest::newRow("paridade do leitor 2") << "PARIDADE_LEITOR_2" << QVariant("PAR") << "ParidadeLeitor2" << par(ppPar);
        QTest::newRow("paridade da balança NULL") << "PARIDADE" << nulo << "Paridade" << par(ppEspaco);
        QTest::newRow("fluxo hardware") << "CONTROLE_FLUXO_LEITOR" << QVariant("hardware") << "ControleFluxoLeitor" << fluxo(cfHardware);
        QTest::newRow("fluxo Software") << "CONTROLE_FLUXO_LEITOR" << QVariant("Software") << "ControleFluxoLeitor" << fluxo(cfSoftware);
        // Any text that is not hardware or software, and NULL too, gives cfNenhum.
        QTest::newRow("fluxo desconhecido") << "CONTROLE_FLUXO_LEITOR" << QVariant("XON/XOFF") << "ControleFluxoLeitor" << fluxo(cfNenhum);
        QTest::newRow("fluxo NULL") << "CONTROLE_FLUXO_LEITOR" << nulo << "ControleFluxoLeitor" << fluxo(cfNenhum);
        QTest::newRow("fluxo do leitor de pH") << "CONTROLE_FLUXO_LEITOR_PH" << QVariant("HARDWARE") << "ControleFluxoLeitorPH" << fluxo(cfHardware);
        // Only the first character is kept, so "EM" becomes "E".
        QTest::newRow("CARACTER_ESTAB só o primeiro") << "CARACTER_ESTAB" << QVariant("EM") << "CaracterEstab" << QVariant("E");
        // CARACTER_ZERADA is the column behind CaracterOsc.
        QTest::newRow("CARACTER_ZERADA só o primeiro") << "CARACTER_ZERADA" << QVariant("ZZ") << "CaracterOsc" << QVariant("Z");
        QTest::newRow("CARACTER_ESTAB NULL") << "CARACTER_ESTAB" << nulo << "CaracterEstab" << QVariant(QString());
        // Port names are upper-cased, so "com5" becomes "COM5".
        QTest::newRow("PORTA_LEITOR em minúsculas") << "PORTA_LEITOR" << QVariant("com5") << "PortaComunicacaoLeitor" << QVariant("COM5");
        QTest::newRow("PORTA_LEITOR_2 em minúsculas") << "PORTA_LEITOR_2" << QVariant("com12") << "PortaComunicacaoLeitor2" << QVariant("COM12");
        QTest::newRow("BALANCA acentuada") << "BALANCA" << QVariant("balança") << "Balanca" << QVariant("BALANÇA");
        // The mask, the start string and the reader type are kept as stored, with no change of
        // case.
        QTest::newRow("máscara como está") << "MASCARA_STRING_PESO" << QVariant("x0.000kg") << "MascaraStringPeso" << QVariant("x0.000kg");
        QTest::newRow("início do pacote como está") << "STRING_INICIO_LEITOR" << QVariant("#b") << "StringInicioLeitor" << QVariant("#b");
        // The fraction is cut off, not rounded: 2.875 gives 2.0.
        QTest::newRow("VARIACAO sem a fração") << "VARIACAO_VERIFICACAO_PESO" << QVariant(2.875) << "VariacaoVerificacaoPeso" << QVariant(2.0);
        QTest::newRow("VARIACAO NULL") << "VARIACAO_VERIFICACAO_PESO" << nulo << "VariacaoVerificacaoPeso" << QVariant(0.0);
        // The stop bits keep their fraction, so 1.5 stays 1.5.
        QTest::newRow("parada 1,5") << "BITS_PARADA_LEITOR" << QVariant(1.5) << "BitsParadaLeitor" << QVariant(1.5);
        QTest::newRow("velocidade") << "BITS_SEGUNDOS_LEITOR" << QVariant(115200) << "BitsSegundosLeitor" << QVariant(115200);
        QTest::newRow("estabilização NULL na linha é 0") << "UTILIZA_ESTABILIZACAO_BALANCA" << nulo << "UtilizaEstabilizacaoBalanca" << QVariant(0);
        QTest::newRow("estabilização balancão 0") << "UTILIZA_ESTABILIZACAO_BALANCAO" << QVariant(0) << "UtilizaEstabilizacaoBalancao" << QVariant(0);
        QTest::newRow("ARMAZENA_BUFFER 1") << "ARMAZENA_BUFFER" << QVariant(1) << "ArmazenaBuffer" << QVariant(true);
        // Only the value 1 counts as true; 2 reads as false.
        QTest::newRow("ARMAZENA_BUFFER 2 não é verdadeiro") << "ARMAZENA_BUFFER" << QVariant(2) << "ArmazenaBuffer" << QVariant(false);
        QTest::newRow("spool 1") << "USA_SPOOL_IMPRESSAO_ETIQUETA" << QVariant(1) << "UsaSpoolImpressaoEtiqueta" << QVariant(true);
        QTest::newRow("spool NULL") << "USA_SPOOL_IMPRESSAO_ETIQUETA" << nulo << "UsaSpoolImpressaoEtiqueta" << QVariant(false);
        QTest::newRow("sem porta serial") << "TERMINAL_SEM_PORTA_SERIAL" << QVariant(1) << "TerminalSemPortaSerial" << QVariant(1);
        QTest::newRow("terminal DIF") << "TERMINAL_DIF" << QVariant(1) << "terminalDIF" << QVariant(1);
        QTest::newRow("tipo do leitor como está") << "TIPO_LEITOR" << QVariant("s") << "TipoLeitor" << QVariant("s");
    }

    // An invalid gravado means the column is left out, so the row holds NULL there.
    void conversoesDaLinha()
    {
        QFETCH(QString, coluna);
        QFETCH(QVariant, gravado);
        QFETCH(QString, campo);
        QFETCH(QVariant, esperado);
        QVariantMap colunas;
        if (gravado.isValid())
            colunas.insert(coluna, gravado);
        linha(colunas);
        const TParametrizacaoPeriferico p = LeParametrizacaoPeriferico(1, kEstacao);
        // A matching row sets Parametrizado even when every optional column is NULL.
        QVERIFY(p.Parametrizado);
        // The global qualifier reaches the helper, because the local QString campo hides it.
        QCOMPARE(::campo(p, campo), esperado);
    }

    void nomeDaEstacaoNaoEntraNoComando()
    {
        // The station name is bound, never pasted: a quote in it is just text.
        linha({{QStringLiteral("TIPO_LEITOR"), QStringLiteral("S")}});
        // With the quoted suffix the name matches no row, so the read comes back unparametrized.
        const TParametrizacaoPeriferico p = LeParametrizacaoPeriferico(1, kEstacao + QStringLiteral("' OR '1'='1"));
        QVERIFY(!p.Parametrizado);
    }

    // Closing the session's connection makes the query fail. The test expects that failure to come
    // back as an Erro from LeParametrizacaoPeriferico.
    void erroDoBancoChegaAoChamador()
    {
        sessao->conexao().close();
        QVERIFY_THROWS_EXCEPTION(Erro, LeParametrizacaoPeriferico(1, kEstacao));
        // The session is rebuilt so that cleanupTestCase, and any test after this one, gets a
        // fresh session.
        sessao.reset();
        sessao = std::make_unique<teste::SessaoTeste>(1);
    }
};

// Unlike the device tests, this one uses QTEST_MAIN, which builds a full application object.
QTEST_MAIN(TestParametrizacao)
#include "test_parametrizacao.moc"
