// Locating a side by its badge, on the demo day: the typed field, who may
// type badges by hand, and the field codes of method "C" labels; no widget.
#include "regras/localizacaolado.h"
#include "regras/diaregras.h"

#include <QtTest>

using namespace korva;
using namespace korva::regras;

// Each test slot runs on a demo day set up by prepararDia in init and closed by encerrar in
// cleanup, both from teste::DiaRegras; fx() gives the fixture connection that descricao and the
// permission checks read.
class TestLocalizacaoLado : public QObject, protected teste::DiaRegras {
    Q_OBJECT

    QString descricao(const QString &tabela, const QString &chave, int id)
    {
        // The table and key column are spliced into the SQL text with arg, because only values can
        // be bound; the id is then bound as :ID. For example, ("KORVA_PEC.ESPECIE_GADO",
        // "ID_ESPECIE_GADO", 1) reads that species' DESCRICAO.
        db::Query q(fx().conexao(), QStringLiteral("SELECT DESCRICAO FROM %1 WHERE %2 = :ID").arg(tabela, chave));
        q.bind(QStringLiteral("ID"), id);
        return q.scalar().toString();
    }

private slots:
    // Every row gets a freshly prepared day, so the NULL written by permissaoNula does not reach
    // the other slots.
    void init() { prepararDia(true, false); }
    void cleanup() { encerrar(); }

    void digitado_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("metodoC");
        QTest::addColumn<QString>("cracha");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("erro");
        // The first four characters are the badge and a trailing letter is the banda.
        // "012318122026A" gives badge "0123" and banda "A". Without the letter, as in the next two
        // rows, banda is "AB", the whole carcass.
        QTest::newRow("etiqueta da banda A") << "012318122026A" << false << "0123" << "A" << "";
        QTest::newRow("sem banda: a carcaça") << "012318122026" << false << "0123" << "AB" << "";
        QTest::newRow("só o crachá") << "0123" << false << "0123" << "AB" << "";
        // A short badge is left-padded with zeros to four digits: "12" becomes "0012".
        QTest::newRow("crachá curto ganha os zeros") << "12" << false << "0012" << "AB" << "";
        // An empty field yields an empty badge and an empty banda, with no error.
        QTest::newRow("vazio: nada, a banda fica") << "" << false << "" << "" << "";
        // The badge part "12AB" is still returned with banda "AB", and erro names the bad text in
        // quotes.
        QTest::newRow("não é número") << "12AB18122026" << false << "12AB" << "AB"
                                      << "'12AB' não é um valor inteiro válido";
        // With method C the field is taken whole, with no padding and no banda parsing: "77" stays
        // "77" and banda is "AB" even when the field is empty.
        QTest::newRow("método C: o campo inteiro") << "77" << true << "77" << "AB" << "";
        QTest::newRow("método C vazio: banda AB") << "" << true << "" << "AB" << "";
    }
    void digitado()
    {
        QFETCH(QString, campo);
        QFETCH(bool, metodoC);
        QFETCH(QString, cracha);
        QFETCH(QString, banda);
        QFETCH(QString, erro);
        // ladoDigitado only parses the text; nothing here touches the database.
        const LadoDigitado lado = ladoDigitado(campo, metodoC);
        QCOMPARE(lado.cracha, cracha);
        QCOMPARE(lado.banda, banda);
        QCOMPARE(lado.erro, erro);
    }

    void digitacaoManual_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("permite");
        // A user missing from the table ("NINGUEM") is refused, just as an operator whose flag is
        // off.
        QTest::newRow("supervisor") << "SUPERVISOR" << true;
        QTest::newRow("operadora") << "OPERADOR" << false;
        QTest::newRow("usuário desconhecido") << "NINGUEM" << false;
    }
    void digitacaoManual()
    {
        QFETCH(QString, usuario);
        QFETCH(bool, permite);
        QCOMPARE(permiteDigitacaoManual(fx().conexao(), usuario), permite);
    }

    void permissaoNula()
    {
        // A NULL in the supervisor's PERMITE_DIGIT_MANUAL_CRACHA is read as not allowed, the same
        // as false.
        fx().exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_DIGIT_MANUAL_CRACHA = NULL WHERE USERNAME = 'SUPERVISOR'"), {});
        QVERIFY(!permiteDigitacaoManual(fx().conexao(), QStringLiteral("SUPERVISOR")));
    }

    void codigoDeCampo_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("chave");
        // The first character picks the item and the characters after the dash are the key in that
        // item's table. "1-0001" is the species whose ID_ESPECIE_GADO is 1.
        QTest::newRow("espécie") << "1-0001" << int(CodigoCampo::Especie) << "KORVA_PEC.ESPECIE_GADO" << "ID_ESPECIE_GADO";
        QTest::newRow("tipificação") << "2-0001" << int(CodigoCampo::Tipificacao) << "KORVA_PEC.TIPIFICACAO_GADO" << "ID_TIPIFICACAO_GADO";
        QTest::newRow("qualidade") << "3-0002" << int(CodigoCampo::Qualidade) << "KORVA_PEC.QUALIDADE_CARCACA" << "ID_QUALIDADE_CARCACA";
        QTest::newRow("tipificação da carcaça") << "4-0001" << int(CodigoCampo::TipificacaoCarcaca) << "KORVA_PEC.TIPIFICACAO_CARCACA"
                                                << "ID_TIPIFICACAO_CARCACA";
        // A key the table lacks still yields the Especie item, but with an empty description.
        QTest::newRow("chave desconhecida: vazio") << "1-9999" << int(CodigoCampo::Especie) << "" << "";
        // "9" means Grava and carries no description. An unknown first digit such as "5", or a
        // code that is not six characters long such as "1-001", yields Nenhum.
        QTest::newRow("9: grava") << "9-0000" << int(CodigoCampo::Grava) << "" << "";
        QTest::newRow("outro item") << "5-0001" << int(CodigoCampo::Nenhum) << "" << "";
        QTest::newRow("não tem seis caracteres") << "1-001" << int(CodigoCampo::Nenhum) << "" << "";
    }
    void codigoDeCampo()
    {
        QFETCH(QString, codigo);
        QFETCH(int, item);
        QFETCH(QString, tabela);
        QFETCH(QString, chave);
        const CodigoCampo c = codigoCampo(codigo);
        QCOMPARE(int(c.item), item);
        // The expected text is read straight from the table with the code's numeric part:
        // "3-0002".mid(2) is "0002", which toInt turns into 2.
        const QString esperado = tabela.isEmpty() ? QString() : descricao(tabela, chave, codigo.mid(2).toInt());
        // This check stops a row from passing only because both sides are empty.
        if (!tabela.isEmpty())
            QVERIFY(!esperado.isEmpty()); // the demo day has that key
        QCOMPARE(c.descricao, esperado);
    }
};

// QTEST_GUILESS_MAIN starts only a QCoreApplication, so the rules run with no widget at all.
QTEST_GUILESS_MAIN(TestLocalizacaoLado)
#include "test_localizacaolado.moc"
