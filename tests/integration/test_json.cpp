// The JSON writer of the payloads, the undoing of its escapes for the
// schedule body, and the failure envelope of the log.
#include "platform/qtcompat.h"
#include "db/erros.h"
#include "integration/ecotrace.h"
#include "integration/json.h"
#include "integration/recursosapi.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace korva;
using integracao::Escape;
using integracao::ValorJSON;

class TestJson : public QObject {
    Q_OBJECT

private slots:
    void texto_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("letras e dígitos") << "Abc123" << "\"Abc123\"";
        QTest::newRow("os que passam") << "!$'()*-.@_" << "\"!$'()*-.@_\"";
        QTest::newRow("espaço") << "a b" << "\"a\\u0020b\"";
        QTest::newRow("acentos") << "Conceição" << "\"Concei\\u00E7\\u00E3o\"";
        QTest::newRow("e-mail") << "joao@korva.com.br" << "\"joao@korva.com.br\"";
        QTest::newRow("barra sozinha") << "a/b" << "\"a\\u002Fb\"";
        QTest::newRow("barra depois de <") << "</b>" << "\"\\u003C\\/b\\u003E\"";
        QTest::newRow("aspas e barra invertida") << "x\"y\\z" << "\"x\\\"y\\\\z\"";
        QTest::newRow("controles com nome") << "\b\t\n\f\r" << "\"\\b\\t\\n\\f\\r\"";
        QTest::newRow("outro controle") << QString(QChar(1)) << "\"\\u0001\"";
        QTest::newRow("acima de U+00FF") << QString::fromUtf8("€") << "\"\\u20AC\"";
        QTest::newRow("par substituto") << QString::fromUtf8("😀") << "\"\\uD83D\\uDE00\"";
        QTest::newRow("dois pontos e vírgula") << "a:b,c" << "\"a\\u003Ab\\u002Cc\"";
        QTest::newRow("vazio") << "" << "\"\"";
    }
    void texto()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, esperado);
        // With no mode argument, textoJSON applies the full escaping that the rows spell out.
        QCOMPARE(integracao::textoJSON(entrada), esperado);
        // Whatever the escapes, a JSON reader gets the text back.
        const QString doc = QStringLiteral("{\"v\":%1}").arg(esperado);
        // The literal is wrapped as member v so that QJsonDocument parses an object. The decoded
        // value must equal the input, so every escape in the expected text must also be valid
        // JSON.
        QCOMPARE(QJsonDocument::fromJson(doc.toUtf8()).object().value(QLatin1String("v")).toString(), entrada);
    }

    void valores_data()
    {
        // caso indexes the v array in valores, so the row order must match that array's order.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("esperado");
        // Decimals come out as quoted text with exactly two fractional digits: 3.14159 gives
        // "3.14", and -0.001 gives "0.00" with no minus sign. Integers, booleans and the
        // default-constructed null are written unquoted.
        QTest::newRow("decimal 245.5") << 0 << "\"245.50\"";
        QTest::newRow("decimal inteiro") << 1 << "\"245.00\"";
        QTest::newRow("decimal negativo") << 2 << "\"-1.00\"";
        QTest::newRow("decimal < 1") << 3 << "\"0.50\"";
        QTest::newRow("decimal arredonda") << 4 << "\"3.14\"";
        QTest::newRow("decimal quase zero negativo") << 5 << "\"0.00\"";
        QTest::newRow("inteiro") << 6 << "245";
        QTest::newRow("inteiro negativo") << 7 << "-1";
        QTest::newRow("verdadeiro") << 8 << "true";
        QTest::newRow("falso") << 9 << "false";
        QTest::newRow("nulo") << 10 << "null";
    }
    void valores()
    {
        QFETCH(int, caso);
        QFETCH(QString, esperado);
        const ValorJSON v[] = {ValorJSON::decimal(245.5), ValorJSON::decimal(245), ValorJSON::decimal(-1),
                               ValorJSON::decimal(0.5),   ValorJSON::decimal(3.14159), ValorJSON::decimal(-0.001),
                               ValorJSON::inteiro(245),   ValorJSON::inteiro(-1),    ValorJSON::logico(true),
                               ValorJSON::logico(false),  ValorJSON()};
        QCOMPARE(integracao::escreveJSON(v[caso]), esperado);
    }

    void decimaisIgnoramARegiao()
    {
        // The Brazilian locale uses a comma for decimals and a dot for grouping, yet the expected
        // text is "1234.50". Decimal output must therefore not depend on the default locale.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QCOMPARE(integracao::escreveJSON(ValorJSON::decimal(1234.5)), QStringLiteral("\"1234.50\""));
        // Restoring the C locale keeps the Brazilian default from leaking into later slots.
        QLocale::setDefault(QLocale::c());
    }

    void objetoMantemOrdemESubstituiNoLugar()
    {
        ValorJSON o = ValorJSON::objeto();
        o.define(QStringLiteral("z"), ValorJSON::inteiro(1));
        o.define(QStringLiteral("a"), ValorJSON::inteiro(2));
        // Redefining z replaces its value in its first position. The output keeps z before a, with
        // z's value changed from 1 to "3".
        o.define(QStringLiteral("z"), ValorJSON::texto(QStringLiteral("3")));
        ValorJSON lista = ValorJSON::lista();
        lista.acrescenta(o);
        // An empty nested list is written as [] with no spaces.
        lista.acrescenta(ValorJSON::lista());
        QCOMPARE(integracao::escreveJSON(lista), QStringLiteral("[{\"z\":\"3\",\"a\":2},[]]"));
    }

    void escapeMinimoParaOLog()
    {
        // Escape::Minimo escapes only the quote, the backslash and the newline. The accented
        // letters and spaces stay literal, which keeps log text readable.
        QCOMPARE(integracao::textoJSON(QStringLiteral("Não é \"x\" a\\b\n"), Escape::Minimo),
                 QStringLiteral("\"Não é \\\"x\\\" a\\\\b\\n\""));
    }

    void envelopeDeFalha_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("sucessoTexto");
        // When sucessoTexto is true, success is written as the string "false" rather than the
        // boolean false.
        QTest::addColumn<QString>("esperado");
        QTest::newRow("simples") << "Não foi possível gerar o JSON em CancelaPesoMETODO." << false
                                 << "{\"msg\":\"Não foi possível gerar o JSON em CancelaPesoMETODO.\",\"success\":false}";
        QTest::newRow("success em texto")
            << "Não foi possível gerar o JSON em EnviaCorrelacionamentoAbateMETODO." << true
            << "{\"msg\":\"Não foi possível gerar o JSON em EnviaCorrelacionamentoAbateMETODO.\",\"success\":\"false\"}";
        QTest::newRow("aspas e barra invertida") << "campo \"peso\" C:\\x" << false
                                                 << "{\"msg\":\"campo \\\"peso\\\" C:\\\\x\",\"success\":false}";
    }
    void envelopeDeFalha()
    {
        QFETCH(QString, mensagem);
        QFETCH(bool, sucessoTexto);
        QFETCH(QString, esperado);
        // MontaRetornoFalha always puts msg first and success second, and escapes msg in the same
        // way as Escape::Minimo.
        const QString envelope = TFMXEcoTrace::MontaRetornoFalha(mensagem, sucessoTexto);
        QCOMPARE(envelope, esperado);
        const QJsonObject o = QJsonDocument::fromJson(envelope.toUtf8()).object();
        // Parsing the envelope back must return the exact message, so the escaped quotes and
        // backslashes have to be valid JSON.
        QCOMPARE(o.value(QLatin1String("msg")).toString(), mensagem);
    }

    void desfazEscapes_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("espaço e acento") << "\"Jo\\u00E3o\\u0020Concei\\u00E7\\u00E3o\"" << "\"João Conceição\"";
        QTest::newRow("todas as ocorrências") << "\\u0020a\\u0020" << " a ";
        QTest::newRow("acima de U+00FF") << "\\u20AC" << QString::fromUtf8("€");
        QTest::newRow("par substituto") << "\\uD83D\\uDE00" << QString::fromUtf8("😀");
        QTest::newRow("barra invertida escapada fica") << "\"a\\\\u0041\"" << "\"a\\\\u0041\"";
        QTest::newRow("outros escapes ficam") << "\"\\\"\\n\\/\"" << "\"\\\"\\n\\/\"";
        QTest::newRow("controle fica escapado") << "\\u0001" << "\\u0001";
        QTest::newRow("sem escapes") << "[{\"a\":1}]" << "[{\"a\":1}]";
    }
    void desfazEscapes()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, esperado);
        QCOMPARE(TFMXUtils::ReplaceHexToString(entrada), esperado);
    }

    void escapeMalFormadoLevanta_data()
    {
        QTest::addColumn<QString>("entrada");
        // A non-hex digit, or fewer than four digits at the end of the text, must raise Erro
        // rather than be copied through unchanged.
        QTest::newRow("dígito inválido") << "a\\u00G1b";
        QTest::newRow("curto no fim") << "a\\u12";
    }
    void escapeMalFormadoLevanta()
    {
        QFETCH(QString, entrada);
        QVERIFY_THROWS_EXCEPTION(Erro, TFMXUtils::ReplaceHexToString(entrada));
    }

    void hexParaTexto_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("esperado");
        // HexToString accepts hex digits in either case, as the cedilha and minúsculas rows show.
        QTest::newRow("cedilha") << "00E7" << "ç";
        QTest::newRow("letra") << "0041" << "A";
        // With six digits, only the characters of the second and third pairs remain in the
        // expected result.
        QTest::newRow("o primeiro sai") << "414243" << "BC";
        QTest::newRow("minúsculas") << "00e9" << "é";
    }
    void hexParaTexto()
    {
        QFETCH(QString, hex);
        QFETCH(QString, esperado);
        QCOMPARE(TFMXUtils::HexToString(hex), esperado);
    }

    // Non-hex digits make HexToString raise Erro.
    void hexInvalidoLevanta() { QVERIFY_THROWS_EXCEPTION(Erro, TFMXUtils::HexToString(QStringLiteral("00ZZ"))); }
};

QTEST_GUILESS_MAIN(TestJson)
#include "test_json.moc"
