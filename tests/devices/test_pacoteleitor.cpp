// The packet framer, fed with bytes.
#include "platform/qtcompat.h"
#include "db/erros.h"
#include "devices/pacoteleitor.h"

#include <QtTest>

using namespace korva;
using namespace korva::devices;

// Drives TPacoteLeitor with byte chunks and checks the packets it hands to aoReceberPacote. The
// cases cover start and end markers, the end hook, packets that arrive while another is being
// delivered, handler failure and limpar.
class TestPacoteLeitor : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a start marker, an end marker, the chunks passed to receber one call at a
    // time, and the packets expected in the order of delivery.
    void enquadramento_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QList<QByteArray>>("leituras");
        QTest::addColumn<QStringList>("pacotes");

        using L = QList<QByteArray>;
        QTest::newRow("rajada numa leitura") << "" << "\r" << L{"012315122026\r"} << QStringList{"012315122026"};
        QTest::newRow("rajada em três leituras") << "" << "\r" << L{"01", "231512", "2026B\r"} << QStringList{"012315122026B"};
        QTest::newRow("dois crachás numa leitura") << "" << "\r" << L{"0123\r0124\r"} << QStringList{"0123", "0124"};
        QTest::newRow("o segundo termina depois") << "" << "\r" << L{"0123\r01", "24\r"} << QStringList{"0123", "0124"};
        // The bytes stay buffered waiting for "\r", so nothing is delivered yet.
        QTest::newRow("sem o fim não há pacote") << "" << "\r" << L{"0123"} << QStringList{};
        // An end marker with nothing before it still closes a packet, and that packet is the empty
        // string.
        QTest::newRow("fim logo de saída") << "" << "\r" << L{"\r"} << QStringList{""};
        QTest::newRow("texto antes do início") << "#" << "\r" << L{"lixo#0123\r"} << QStringList{"0123"};
        // "0999\r" comes before any "#" has been seen, so it is thrown away whole, end marker
        // included.
        QTest::newRow("lixo sem início descartado") << "#" << "\r" << L{"0999\r", "#0123\r"} << QStringList{"0123"};
        // The start marker "<S>" is found even when its bytes are split between two receber calls.
        QTest::newRow("início dividido entre leituras") << "<S>" << "\r" << L{"xx<", "S>0123\r"} << QStringList{"0123"};
        // The "9\r" between the two packets has no "#" in front of it, so it is dropped.
        QTest::newRow("início em cada pacote") << "#" << "\r" << L{"#0123\r9\r#0124\r"} << QStringList{"0123", "0124"};
        // A two-byte end marker is still matched when its "\r" and "\n" arrive in different
        // chunks.
        QTest::newRow("fim de dois caracteres dividido") << "" << "\r\n" << L{"0123\r", "\n0124\r\n"} << QStringList{"0123", "0124"};
        // With an empty end marker, each chunk becomes one packet as it stands, whatever its
        // length.
        QTest::newRow("sem fim cada chegada é um pacote") << "" << "" << L{"ab", "cd"} << QStringList{"ab", "cd"};
        QTest::newRow("sem fim depois do início") << "#" << "" << L{"x#ab"} << QStringList{"ab"};
        // The expected text is the literal's bytes taken as Latin-1, one byte per character.
        QTest::newRow("bytes Latin-1") << "" << "\r" << L{"A\xC7\xE3o\r"} << QStringList{QStringLiteral("AÇão")};
    }

    // The handler collects every packet delivered across all the chunks, so the final list also
    // checks their order.
    void enquadramento()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QList<QByteArray>, leituras);
        QFETCH(QStringList, pacotes);
        TPacoteLeitor p;
        p.setInicio(inicio);
        p.setFim(fim);
        QStringList recebidos;
        p.aoReceberPacote = [&](const QString &s) { recebidos << s; };
        for (const QByteArray &l : leituras)
            p.receber(l);
        QCOMPARE(recebidos, pacotes);
    }

    // The hook runs once per chunk and sees every byte gathered since the start marker, with the
    // marker and the junk before it left out. Here it sees "01" after the first call and "0123\r"
    // after the second. It leaves fim untouched, so "\r" still closes the packet.
    void ganchoDoFimVeOQueChegouDepoisDoInicio()
    {
        TPacoteLeitor p;
        p.setInicio(QStringLiteral("#"));
        p.setFim(QStringLiteral("\r"));
        QList<QByteArray> vistos;
        QStringList recebidos;
        p.aoVerificarFim = [&](const QByteArray &dados, qsizetype &) { vistos << dados; };
        p.aoReceberPacote = [&](const QString &s) { recebidos << s; };
        p.receber("xx#01");
        p.receber("23\r");
        QCOMPARE(vistos, (QList<QByteArray>{"01", "0123\r"}));
        QCOMPARE(recebidos, QStringList{"0123"});
    }

    void ganchoPodeEncerrarOPacote()
    {
        // A fixed-length reader: the hook ends the packet after 4 bytes.
        TPacoteLeitor p;
        p.setFim(QStringLiteral("\r"));
        QStringList recebidos;
        // The hook gets the end position by reference. Setting it to 4 cuts a packet there even
        // with no "\r". Here the hook runs again on the four bytes left over, so one chunk gives
        // two packets.
        p.aoVerificarFim = [](const QByteArray &dados, qsizetype &fim) {
            if (dados.size() >= 4)
                fim = 4;
        };
        p.aoReceberPacote = [&](const QString &s) { recebidos << s; };
        p.receber("01230124");
        QCOMPARE(recebidos, (QStringList{"0123", "0124"}));
    }

    // receber is called again from inside the handler. The packet "0125" it produces must wait
    // behind "0124", which was already buffered, and must not be delivered before it.
    void bytesRecebidosDuranteAEntregaSeguemNaOrdem()
    {
        // The handler runs a nested event loop (a dialog) in which more bytes
        // arrive: they queue behind the packets already received.
        TPacoteLeitor p;
        p.setFim(QStringLiteral("\r"));
        QStringList recebidos;
        p.aoReceberPacote = [&](const QString &s) {
            recebidos << s;
            if (s == u"0123")
                p.receber("0125\r");
        };
        p.receber("0123\r0124\r");
        QCOMPARE(recebidos, (QStringList{"0123", "0124", "0125"}));
    }

    // The handler's exception leaves receber, yet processando() is false again afterwards. The
    // packet queued behind the failed one is still delivered, and it comes ahead of the packet
    // received later.
    void falhaNoTratamentoNaoPerdeOsSeguintes()
    {
        TPacoteLeitor p;
        p.setFim(QStringLiteral("\r"));
        QStringList recebidos;
        p.aoReceberPacote = [&](const QString &s) {
            if (s == u"0123")
                throw Erro(QStringLiteral("falhou"));
            recebidos << s;
        };
        QVERIFY_THROWS_EXCEPTION(Erro, p.receber("0123\r0124\r"));
        QVERIFY(!p.processando());
        p.receber("0125\r");
        QCOMPARE(recebidos, (QStringList{"0124", "0125"}));
    }

    // limpar drops the partial "#01". The "23\r" that follows then has no start marker and is
    // discarded, so only "0124" comes through.
    void limparEsqueceOPacoteIncompleto()
    {
        TPacoteLeitor p;
        p.setInicio(QStringLiteral("#"));
        p.setFim(QStringLiteral("\r"));
        QStringList recebidos;
        p.aoReceberPacote = [&](const QString &s) { recebidos << s; };
        p.receber("#01");
        p.limpar();
        p.receber("23\r#0124\r");
        QCOMPARE(recebidos, QStringList{"0124"});
    }
};

QTEST_GUILESS_MAIN(TestPacoteLeitor)
#include "test_pacoteleitor.moc"
