// Printer output: port names and their settings, raw ports on loopback, the
// system printer into a PDF file, a stalled device, and the port dialog.
#include "apoioetiquetas.h"

#include "labels/imprimeetq.h"
#include "labels/portaimpressao.h"
#include "labels/saidaimpressora.h"
#include "platform/portas.h"
#include "ui/operador.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korva;
using namespace korva::teste;

class TestSaida : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SessaoTeste> sessao;
    QString pastaAnterior;
    QString pasta() const { return sessao->pastaTemporaria(); }

    static int paginas(const QByteArray &pdf)
    {
        static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page[^s]"));
        return int(QString::fromLatin1(pdf).count(pagina));
    }

private slots:
    void init()
    {
        fixaAmbiente();
        sessao = std::make_unique<SessaoTeste>();
        pastaAnterior = QDir::currentPath();
        QDir::setCurrent(pasta());
        ui::TesteDialogos::ativar();
    }
    void cleanup()
    {
        ui::TesteDialogos::ativar(false);
        QDir::setCurrent(pastaAnterior);
        sessao.reset();
    }

    void destinos_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("porta");
        const int arquivo = int(platform::DestinoPorta::Tipo::Arquivo), rede = int(platform::DestinoPorta::Tipo::Rede),
                  spooler = int(platform::DestinoPorta::Tipo::Spooler);
        QTest::newRow("dispositivo") << "LPT1" << "LPT1" << "/dev/usb/lp0" << arquivo << "/dev/usb/lp0" << "" << 0;
        QTest::newRow("rede") << "COM2" << "COM2" << "tcp://127.0.0.1:9101" << rede << "" << "127.0.0.1" << 9101;
        QTest::newRow("nome minusculo acha a chave") << "com2" << "COM2" << "tcp://localhost:9102" << rede << "" << "localhost"
                                                     << 9102;
        QTest::newRow("sem configuracao na pasta atual") << "PRN" << "LPT1" << "/dev/null" << arquivo << "PRN" << "" << 0;
        QTest::newRow("qualquer nome") << "ZEBRA_2" << "" << "" << arquivo << "ZEBRA_2" << "" << 0;
        QTest::newRow("TSPRN padrao") << "TSPRN" << "" << "" << spooler << "" << "" << 0;
        QTest::newRow("TSPRN em pdf") << "TSPRN" << "TSPRN" << "/tmp/x.pdf" << spooler << "/tmp/x.pdf" << "" << 0;
    }
    void destinos()
    {
        QFETCH(QString, nome);
        QFETCH(QString, chave);
        QFETCH(QString, valor);
        QFETCH(int, tipo);
        QFETCH(QString, caminho);
        QFETCH(QString, host);
        QFETCH(int, porta);
        if (!chave.isEmpty())
            sessao->configurar(QStringLiteral("portas/") + chave, valor);
        const platform::DestinoPorta d = platform::destinoPorta(nome);
        QCOMPARE(int(d.tipo), tipo);
        const QString esperado = tipo == int(platform::DestinoPorta::Tipo::Arquivo) && !caminho.startsWith(u'/')
            ? QDir::current().filePath(caminho)
            : caminho;
        QCOMPARE(d.caminho, esperado);
        QCOMPARE(d.host, host);
        QCOMPARE(int(d.porta), porta);
    }

    void nomesRecusados_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("valor");
        QTest::newRow("caminho fora da pasta") << "../etc/impressora" << "";
        QTest::newRow("caminho absoluto") << "/tmp/lpt" << "";
        QTest::newRow("vazio") << "" << "";
        QTest::newRow("rede sem porta") << "LPT3" << "tcp://127.0.0.1";
    }
    void nomesRecusados()
    {
        QFETCH(QString, nome);
        QFETCH(QString, valor);
        if (!valor.isEmpty())
            sessao->configurar(QStringLiteral("portas/") + nome, valor);
        QVERIFY_THROWS_EXCEPTION(platform::ErroPorta, platform::destinoPorta(nome));
        QVERIFY_THROWS_EXCEPTION(Erro, EnviaTextoImpressora(QStringLiteral("^XA^XZ"), nome));
    }

    void utf8NaPortaDeRede()
    {
        ImpressoraRede impressora;
        sessao->configurar(QStringLiteral("portas/LPT2"), impressora.endereco());
        EnviaTextoImpressora(QStringLiteral("é"), QStringLiteral("LPT2"));
        QCOMPARE(impressora.recebido(1), QByteArray("\xC3\xA9\r\n"));
    }

    void semPortaConfiguradaEscreveNaPastaAtual()
    {
        EnviaTextoImpressora(QStringLiteral("^XA^FDum^FS^XZ"), QStringLiteral("COM4"));
        EnviaTextoImpressora(QStringLiteral("^XA^FDdois^FS^XZ"), QStringLiteral("COM4"));
        QCOMPARE(conteudo(QDir::current().filePath(QStringLiteral("COM4"))), QByteArray("^XA^FDum^FS^XZ\r\n^XA^FDdois^FS^XZ\r\n"));
    }

    void textoEmBrancoNaoEnviado()
    {
        sessao->configurar(QStringLiteral("portas/LPT1"), enderecoRecusado());
        EnviaTextoImpressora(QStringLiteral(" \r\n\t "), QStringLiteral("LPT1")); // no connection tried, no error
        QVERIFY_THROWS_EXCEPTION(Erro, EnviaTextoImpressora(QStringLiteral("x"), QStringLiteral("LPT1")));
    }

    void portaRecusada()
    {
        sessao->configurar(QStringLiteral("portas/LPT1"), enderecoRecusado());
        try {
            EnviaTextoImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("LPT1"));
            QFAIL("sem erro");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Problemas ao abrir conexão com a porta LPT1 da impressora !"));
        }
        // The field-based channel reports the system's own error instead.
        QVERIFY_THROWS_EXCEPTION(platform::ErroPorta,
                                 TCanalImpressora::abrir(QStringLiteral("LPT1"), CodificacaoCanal::Latin1));
    }

    void dispositivoParadoNaoPrendeATela()
    {
        // A FIFO nobody empties stands for a printer that stopped taking data.
        const QByteArray fifo = QFile::encodeName(pasta() + QStringLiteral("/lpt-parada"));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        sessao->configurar(QStringLiteral("portas/LPT3"), QString::fromLocal8Bit(fifo));
        // Without a reader the device is not there.
        QVERIFY_THROWS_EXCEPTION(platform::ErroPorta, TCanalImpressora::abrir(QStringLiteral("LPT3"), CodificacaoCanal::Latin1));
        const int leitor = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(leitor >= 0);
        auto canal = TCanalImpressora::abrir(QStringLiteral("LPT3"), CodificacaoCanal::Latin1);
        QVERIFY_THROWS_EXCEPTION(platform::ErroPorta, canal->escrever(QString(1 << 20, u'X')));
        canal.reset();
        ::close(leitor);
    }

    void canalLatin1()
    {
        ImpressoraRede impressora;
        sessao->configurar(QStringLiteral("portas/COM1"), impressora.endereco());
        auto canal = TCanalImpressora::abrir(QStringLiteral("COM1"), CodificacaoCanal::Latin1);
        canal->escreverLinha(QStringLiteral("Açúcar €"));
        canal->escrever(QStringLiteral("fim"));
        canal->fechar();
        QCOMPARE(impressora.recebido(1), QByteArray("A\xE7\xFA" "car ?\r\nfim"));
    }

    void tsprnEmPdf()
    {
        const QString pdf = pasta() + QStringLiteral("/spool.pdf");
        sessao->configurar(QStringLiteral("portas/TSPRN"), pdf);
        EnviaTextoImpressora(QStringLiteral("^XA^FDAçougue^FS^XZ"), QStringLiteral("TSPRN"));
        const QByteArray uma = conteudo(pdf);
        QVERIFY(uma.startsWith("%PDF-"));
        QCOMPARE(paginas(uma), 1);
        QFile::remove(pdf);

        // Each written line is a text line: enough of them fill more than a page,
        // and the document is printed only when the channel closes.
        auto canal = TCanalImpressora::abrir(QStringLiteral("TSPRN"), CodificacaoCanal::Latin1);
        for (int i = 0; i < 300; ++i)
            canal->escreverLinha(QStringLiteral("linha %1").arg(i));
        QVERIFY(!QFile::exists(pdf));
        canal->fechar();
        QVERIFY(paginas(conteudo(pdf)) > 1);
        QFile::remove(pdf);

        // Nothing written: no job.
        TCanalImpressora::abrir(QStringLiteral("TSPRN"), CodificacaoCanal::Utf8)->fechar();
        QVERIFY(!QFile::exists(pdf));
    }

    void etiquetaDeCamposNoTsprn()
    {
        const QString pdf = pasta() + QStringLiteral("/campos.pdf");
        sessao->configurar(QStringLiteral("portas/TSPRN"), pdf);
        carcaca(*sessao, 1, QStringLiteral("0123/57"));
        layout(*sessao, 20, {{QStringLiteral("NOVO_LAYOUT"), 0}, {QStringLiteral("SQL"), sqlPecas()}});
        camposLayout(*sessao, 20, {{1, QStringLiteral("V"), "PECA", 12}});
        TImprimeEtqClass t;
        t.FIDLayout = 20;
        t.FDataAbate = kDataAbate;
        t.FQtdeEtiqueta = 1;
        t.FConfig[0].Porta = QStringLiteral("TSPRN");
        t.FConfig[0].Pecas = QStringLiteral("1,2,3");
        t.imprimirEtiquetas(nullptr, nullptr, QStringLiteral("0123"), false, 0, QString(), QString());
        QCOMPARE(paginas(conteudo(pdf)), 1);
    }

    void dialogoDePorta()
    {
        TF_PortaImpressao7 d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Porta Impressão"));
        QStringList itens;
        for (int i = 0; i < d.cbPorta->count(); ++i)
            itens << d.cbPorta->itemText(i);
        QCOMPARE(itens, (QStringList{"PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2", "COM3", "COM4"}));
        QVERIFY(d.cbPorta->isEditable());

        // Nothing chosen: the error box, the dialog stays, no file.
        d.show();
        QVERIFY(d.cbPorta->currentText().isEmpty());
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        QCOMPARE(ui::TesteDialogos::ultimoTexto(), QStringLiteral("A porta de impressão não foi selecionada!"));
        QVERIFY(d.isVisible());
        QVERIFY(!QFile::exists(QStringLiteral("PORT.INI")));

        d.cbPorta->setEditText(QStringLiteral("COM3"));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(conteudo(QStringLiteral("PORT.INI")), QByteArray("[PORTA] COM3"));
    }

    void dialogoLeEGravaPortIni()
    {
        QFile f(QStringLiteral("PORT.INI"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[PORTA]  LPT2  \r\n[OUTRA] X\r\n");
        f.close();
        QCOMPARE(TF_PortaImpressao7::portaGravada(), QStringLiteral("LPT2"));

        TF_PortaImpressao7 d;
        ui::TesteDialogos::proximaResposta(QStringLiteral("TSPRN"));
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        const ui::DialogoMostrado mostrado = ui::TesteDialogos::mostrados().value(0);
        QCOMPARE(mostrado.titulo, QStringLiteral("Porta Impressão"));
        QCOMPARE(mostrado.texto, QStringLiteral("LPT2")); // what it showed, read from the file
        QCOMPARE(conteudo(QStringLiteral("PORT.INI")), QByteArray("[PORTA] TSPRN"));

        ui::TesteDialogos::proximaResposta(int(QDialog::Rejected)); // "&Sair"
        QCOMPARE(TF_PortaImpressao7().exec(), int(QDialog::Rejected));
        QCOMPARE(conteudo(QStringLiteral("PORT.INI")), QByteArray("[PORTA] TSPRN"));
    }
};

QTEST_MAIN(TestSaida)
#include "test_saida.moc"
