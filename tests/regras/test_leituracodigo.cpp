// What a label code means, without the screen: badge, date and side by the
// company's identification method, the reader's filtering and the typed date.
#include "regras/leituracodigo.h"

#include <QtTest>

using namespace korva::regras;

// Needs no database: every function tested here works on the text alone.
class TestLeituraCodigo : public QObject {
    Q_OBJECT

private slots:
    void teclaDoCracha_data()
    {
        // The rows accept digits, A and B in either case, and the editing keys backspace, copy,
        // paste and cut; other letters, space and Enter are refused.
        QTest::addColumn<QChar>("tecla");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("0") << QChar(u'0') << true;
        QTest::newRow("9") << QChar(u'9') << true;
        QTest::newRow("a") << QChar(u'a') << true;
        QTest::newRow("B") << QChar(u'B') << true;
        QTest::newRow("C") << QChar(u'C') << false;
        QTest::newRow("x") << QChar(u'x') << false;
        QTest::newRow("espaço") << QChar(u' ') << false;
        QTest::newRow("backspace") << QChar(8) << true;
        QTest::newRow("copiar") << QChar(3) << true;
        QTest::newRow("colar") << QChar(22) << true;
        QTest::newRow("recortar") << QChar(24) << true;
        QTest::newRow("Enter") << QChar(13) << false;
    }
    void teclaDoCracha()
    {
        QFETCH(QChar, tecla);
        QFETCH(bool, aceita);
        QCOMPARE(korva::regras::teclaDoCracha(tecla), aceita);
    }

    void interpreta_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("metodoC");
        QTest::addColumn<QString>("cracha");
        QTest::addColumn<QString>("textoData");
        QTest::addColumn<QString>("banda");
        // The 13-character code splits into badge 1050, the date 05/03/2026 and side A.
        QTest::newRow("banda A") << "105005032026A" << false << "1050" << "05/03/2026" << "A";
        QTest::newRow("banda B") << "105005032026B" << false << "1050" << "05/03/2026" << "B";
        QTest::newRow("sem banda: a carcaça") << "105005032026" << false << "1050" << "05/03/2026" << "AB";
        // A thirteenth character other than A or B reads as the whole carcass, without an error.
        QTest::newRow("13º caractere que não é banda") << "1050050320269" << false << "1050" << "05/03/2026" << "AB";
        // Surrounding blanks are dropped before the code is split.
        QTest::newRow("brancos em volta") << "  105005032026B " << false << "1050" << "05/03/2026" << "B";
        // Method C takes the whole code as the badge, the date from the third argument and the
        // side as the whole carcass, whatever the code's length.
        QTest::newRow("método C: o crachá inteiro, data da caixa") << "105005032026A" << true << "105005032026A" << "07/03/2026" << "AB";
        QTest::newRow("método C curto") << "77" << true << "77" << "07/03/2026" << "AB";
    }
    void interpreta()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, metodoC);
        QFETCH(QString, cracha);
        QFETCH(QString, textoData);
        QFETCH(QString, banda);
        // The date text is used only in the method C rows; the others take the date from the code.
        const CodigoEtiqueta lido = interpretaCodigo(codigo, metodoC, QStringLiteral("07/03/2026"));
        QCOMPARE(lido.cracha, cracha);
        QCOMPARE(lido.textoData, textoData);
        QCOMPARE(lido.banda, banda);
    }

    void filtra_data()
    {
        QTest::addColumn<QString>("pacote");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("comando");
        // Control characters around the code are dropped.
        QTest::newRow("código com controle") << "\x02" "105005032026A\r\n" << "105005032026A" << false;
        // Lowercase letters are dropped: "1050a05b" becomes "105005".
        QTest::newRow("minúsculas caem") << "1050a05b" << "105005" << false;
        // An F is dropped too, but A and B are kept (next row).
        QTest::newRow("letra minúscula ou de comando cai") << "F9" << "9" << false;
        // The rows expect ehComando to be true for "AB12" and for an empty text, and false for a
        // label code.
        QTest::newRow("comando com letra") << "AB12" << "AB12" << true;
        QTest::newRow("vazio") << "\r\n" << "" << true;
    }
    void filtra()
    {
        QFETCH(QString, pacote);
        QFETCH(QString, codigo);
        QFETCH(bool, comando);
        QCOMPARE(filtraCodigo(pacote), codigo);
        // ehComando is applied to the filtered text, not to the raw packet.
        QCOMPARE(ehComando(filtraCodigo(pacote)), comando);
    }

    void dataDigitada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("data");
        // converteData accepts day/month/four-digit year with or without leading zeros; a
        // two-digit year, missing slashes, letters or an impossible date give a null QDate.
        QTest::newRow("completa") << "05/03/2026" << QDate(2026, 3, 5);
        QTest::newRow("sem zeros") << "5/3/2026" << QDate(2026, 3, 5);
        QTest::newRow("31 de fevereiro") << "31/02/2026" << QDate();
        QTest::newRow("ano com dois dígitos") << "05/03/26" << QDate();
        QTest::newRow("sem barras") << "05032026" << QDate();
        QTest::newRow("letras") << "aa/03/2026" << QDate();
    }
    void dataDigitada()
    {
        QFETCH(QString, texto);
        QFETCH(QDate, data);
        QCOMPARE(converteData(texto), data);
    }

    void digitado()
    {
        // An 11-character code gains a leading zero, and a 12-character code comes back unchanged.
        QCOMPARE(completaDigitado(QStringLiteral("05005032026")), QStringLiteral("005005032026"));
        QCOMPARE(completaDigitado(QStringLiteral("105005032026")), QStringLiteral("105005032026"));
    }
};

QTEST_GUILESS_MAIN(TestLeituraCodigo)
#include "test_leituracodigo.moc"
