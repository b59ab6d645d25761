// The reader port on a real pseudo-terminal pair: packets, the station's
// parameters applied to the port, availability, a vanishing device,
// PORT.INI and the settings dialog.
#include "db/erros.h"
#include "devices/dialogoportaleitor.h"
#include "devices/pacoteleitor.h"
#include "devices/parametrizacaoperiferico.h"
#include "devices/portaleitor.h"
#include "devices/rotinasleitor.h"
#include "devices/parpty.h"
#include "platform/pastas.h"
#include "platform/portaserial.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"

#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <sys/file.h>

using namespace korva;
using namespace korva::devices;

namespace {

// Drives the reader port and its packet framer through a pseudo-terminal pair whose workstation
// end is mapped to a COM name in the test session. Each test builds a TelaLeitor, which joins a
// TPortaLeitor to a TPacoteLeitor through the same hooks the screen uses, and then configures it
// with ConfiguraPortaLeitor. Bytes written to the other end of the pty must come back as packets.
// The station's parameters come either from a hand-built TParametrizacaoPeriferico, from a
// PARAMETRO_BALANCA row read by LeParametrizacaoPeriferico, or from PORT.INI when no row exists.
// Dialogs are recorded rather than shown, so warnings and errors are checked through
// TesteDialogos. The same executable doubles as a helper process that holds a device open, which
// lets the tests make a port busy.
const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");
const QString kEstacao = QStringLiteral("ESTACAO07");

// Port and framer wired the way the classification screen wires them.
struct TelaLeitor {
    // Port under test. Its object name is the PORT.INI group it is saved to and loaded from.
    TPortaLeitor porta;
    // Splits the port's bytes into packets. The hooks set in the constructor tie it to the port.
    TPacoteLeitor pacote;
    // Every packet delivered to aoReceberPacote, in arrival order. Tests compare this list with
    // what they wrote to the pty.
    QStringList pacotes;
    QStringList dicas; // hints of the port indicator, in order

    TelaLeitor()
    {
        porta.setObjectName(QStringLiteral("ComPortLeitor"));
        pacote.setObjectName(QStringLiteral("DataPacketLeitor"));
        // Forces the end marker to a carriage return before every open, whatever the parameters
        // asked for. Because of this, crachaChegaComoUmPacote can pass "*" and still sees "\r" as
        // the end.
        porta.antesAbrir = [this] { pacote.setFim(QStringLiteral("\r")); };
        // On each open, stale bytes are discarded and the "Leitor Ativado" hint is recorded.
        // reconfigurarGuardaAPortaAbertaNoPortIni counts these hints to see a close and reopen.
        porta.aposAbrir = [this] {
            porta.limparBuffers();
            dicas << QStringLiteral("Leitor Ativado");
        };
        porta.aposFechar = [this] { dicas << QStringLiteral("Leitor Desativado"); };
        // Clears the port's buffers at every end check, as the screen does.
        // restoQueChegaDuranteAVerificacaoDoFimNaoSePerde overrides this to inject bytes at that
        // moment.
        pacote.aoVerificarFim = [this](const QByteArray &, qsizetype &) { porta.limparBuffers(); };
        pacote.aoReceberPacote = [this](const QString &p) { pacotes << p; };
    }
};

// Serial reader on the given COM name at 9600 baud, 8 data bits, 1 stop bit and no parity, marked
// as parametrized. Tests start from this and change single fields.
TParametrizacaoPeriferico leitorSerial(const QString &porta)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoLeitor = QStringLiteral("S");
    p.PortaComunicacaoLeitor = porta;
    p.BitsSegundosLeitor = 9600;
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.ParidadeLeitor = ppNenhum;
    return p;
}

// Keeps only the recorded dialogs of one type, such as "aviso", "erro" or a dialog class name.
// Order is kept, so tests can check exactly one was shown.
QList<ui::DialogoMostrado> dialogos(const QString &tipo)
{
    QList<ui::DialogoMostrado> r;
    for (const auto &d : ui::TesteDialogos::mostrados())
        if (d.tipo == tipo)
            r << d;
    return r;
}

// Another process that holds a device: "qserialport" opens it with
// QSerialPort, "flock" with open() and an exclusive flock. It says "pronto"
// and keeps the device until its standard input closes.
int segurarDispositivo(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // argv[2] is the mode and argv[3] the device path, as passed by segurar. main only calls this
    // when argc is 4.
    const QString modo = QString::fromLocal8Bit(argv[2]);
    const QString caminho = QString::fromLocal8Bit(argv[3]);
    QSerialPort porta;
    int fd = -1;
    if (modo == u"qserialport") {
        porta.setPortName(caminho);
        if (!porta.open(QIODevice::ReadWrite))
            return 2;
    } else {
        // Non-blocking open with O_NOCTTY, so the helper does not wait on the line or make it its
        // controlling terminal. The exclusive flock with LOCK_NB fails at once, giving exit code
        // 2, if someone else already holds the lock.
        fd = ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return 2;
    }
    // "pronto" is only written after the device is held. The parent waits for that line before it
    // checks availability.
    QFile saida;
    saida.open(stdout, QIODevice::WriteOnly);
    saida.write("pronto\n");
    saida.flush();
    QFile entrada;
    entrada.open(stdin, QIODevice::ReadOnly);
    // Blocks until the parent closes its write channel. The device stays held for exactly that
    // long, and the QSerialPort is then released when it goes out of scope.
    entrada.readAll();
    if (fd >= 0)
        ::close(fd);
    return 0;
}

} // namespace

class TestPortaLeitor : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::SessaoTeste> sessao;
    // Fresh pseudo-terminal pair for each test, made in init and destroyed in cleanup, so a test
    // that shuts it down does not affect the next one.
    std::unique_ptr<teste::ParPty> pty;
    // Keeps ID_PARAMETRO_BALANCA unique across the data rows of parametrosDaEstacaoNaPorta.
    int proximoId = 1;

    // PORT.INI lives in the working folder. pastaDeTrabalho checks that this folder is the
    // session's "trabalho" folder with a trailing slash.
    QString portIni() const { return platform::PastaTemporaria() + QStringLiteral("PORT.INI"); }

    // Maps a COM name to a device path through the session setting "portas/<name>".
    // platform::dispositivoPortaSerial resolves names through this mapping.
    void mapear(const QString &nome, const QString &caminho) { sessao->configurar(QStringLiteral("portas/") + nome, caminho); }

    // Starts a process that holds the device; empty mode starts nothing.
    std::unique_ptr<QProcess> segurar(const QString &modo, const QString &caminho)
    {
        if (modo.isEmpty())
            return {};
        // Restarts this same executable with --segurar, so main runs segurarDispositivo instead of
        // the tests.
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--segurar"), modo, caminho});
        // Up to 10 s for the helper's first output. Anything other than "pronto", including exit
        // code 2, aborts the whole run, because the test that follows would otherwise be
        // meaningless.
        if (!p->waitForReadyRead(10000) || !p->readAllStandardOutput().startsWith("pronto"))
            qFatal("o processo que segura o dispositivo não ficou pronto");
        return p;
    }

private slots:
    void initTestCase()
    {
        // One session for the whole run. Settings such as port mappings persist across tests
        // unless a test or init changes them.
        sessao = std::make_unique<teste::SessaoTeste>(1);
        // Dialogs are recorded and answered from a script instead of blocking on user input.
        ui::TesteDialogos::ativar(true);
    }
    void cleanupTestCase()
    {
        ui::TesteDialogos::ativar(false);
        sessao.reset();
    }
    void init()
    {
        ui::TesteDialogos::limpar();
        pty = std::make_unique<teste::ParPty>();
        // COM5 is re-pointed at the new pty every time, because the previous pair was destroyed
        // and the device path may differ.
        mapear(QStringLiteral("COM5"), pty->estacao());
        // Without a leftover PORT.INI and without PARAMETRO_BALANCA rows, each test decides alone
        // where the configuration comes from.
        QFile::remove(portIni());
        sessao->fx().exec(QStringLiteral("DELETE FROM KORVA_PCP.PARAMETRO_BALANCA"));
    }
    void cleanup() { pty.reset(); }

    void crachaChegaComoUmPacote_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QList<QByteArray>>("escritas");
        QTest::addColumn<QStringList>("pacotes");
        using L = QList<QByteArray>;
        // Each write goes to the pty separately. With "#" as the start string, the noise before it
        // is dropped. Two badges in one write come out as two packets, and a trailing "B" stays
        // part of the badge.
        QTest::newRow("rajada inteira") << "" << L{"012315122026\r"} << QStringList{"012315122026"};
        QTest::newRow("rajada em três escritas") << "" << L{"0123", "1512", "2026B\r"} << QStringList{"012315122026B"};
        QTest::newRow("texto antes do início") << "#" << L{"ruído\r#012315122026\r"} << QStringList{"012315122026"};
        QTest::newRow("dois crachás numa escrita") << "" << L{"0123\rXALTS\r"} << QStringList{"0123", "XALTS"};
    }
    void crachaChegaComoUmPacote()
    {
        QFETCH(QString, inicio);
        QFETCH(QList<QByteArray>, escritas);
        QFETCH(QStringList, pacotes);
        TelaLeitor tela;
        TParametrizacaoPeriferico p = leitorSerial(QStringLiteral("COM5"));
        p.StringInicioLeitor = inicio;
        p.StringFimLeitor = QStringLiteral("*"); // the screen ends packets at a carriage return anyway
        QVERIFY(ConfiguraPortaLeitor(&tela.porta, &tela.pacote, p));
        QCOMPARE(tela.pacote.fim(), QStringLiteral("\r"));
        QCOMPARE(tela.dicas, QStringList{"Leitor Ativado"});
        for (const QByteArray &e : escritas) {
            pty->enviar(e);
            // 40 ms lets the port read each chunk on its own, so the framer really joins fragments
            // instead of getting one burst.
            QTest::qWait(40); // each write is its own read on the port
        }
        QTRY_COMPARE(tela.pacotes, pacotes);
    }

    void restoQueChegaDuranteAVerificacaoDoFimNaoSePerde()
    {
        // The screen clears the port's buffers at every end check. The rest
        // of the badge reaching the device right then still belongs to it.
        TelaLeitor tela;
        bool primeira = true;
        // On the first end check only, the rest of the badge is written to the pty and the handler
        // sleeps 100 ms so the bytes are queued before the buffers are cleared. The expected
        // single packet "012315122026" shows that clearing does not throw away those late bytes.
        tela.pacote.aoVerificarFim = [&](const QByteArray &, qsizetype &) {
            if (primeira) {
                primeira = false;
                pty->enviar("15122026\r");
                QThread::msleep(100); // the bytes are in the device's queue now
            }
            tela.porta.limparBuffers();
        };
        QVERIFY(ConfiguraPortaLeitor(&tela.porta, &tela.pacote, leitorSerial(QStringLiteral("COM5"))));
        pty->enviar("0123");
        QTRY_COMPARE(tela.pacotes, QStringList{"012315122026"});
    }

    void falhaNoTratamentoEhMostradaEOsSeguintesChegam()
    {
        TelaLeitor tela;
        // An Erro thrown while handling "0123" must be shown once as an "erro" dialog with its
        // text. "0124", from the same write, must still be delivered.
        tela.pacote.aoReceberPacote = [&](const QString &p) {
            if (p == u"0123")
                throw Erro(QStringLiteral("Crachá inexistente ou Já foi Lido ! "));
            tela.pacotes << p;
        };
        QVERIFY(ConfiguraPortaLeitor(&tela.porta, &tela.pacote, leitorSerial(QStringLiteral("COM5"))));
        pty->enviar("0123\r0124\r");
        QTRY_COMPARE(tela.pacotes, QStringList{"0124"});
        const auto erros = dialogos(QStringLiteral("erro"));
        QCOMPARE(erros.size(), 1);
        QCOMPARE(erros.first().texto, QStringLiteral("Crachá inexistente ou Já foi Lido ! "));
    }

    void parametrosDaEstacaoNaPorta_data()
    {
        QTest::addColumn<QVariant>("velocidade");
        QTest::addColumn<QVariant>("bitsDados");
        QTest::addColumn<QVariant>("bitsParada");
        QTest::addColumn<QVariant>("paridade");
        QTest::addColumn<QVariant>("fluxo");
        QTest::addColumn<int>("velocidadeEsperada");
        QTest::addColumn<int>("bitsDadosEsperados");
        QTest::addColumn<int>("bitsParadaEsperados");
        QTest::addColumn<int>("paridadeEsperada");
        QTest::addColumn<int>("fluxoEsperado");
        const QVariant nulo;
        // Expected port values for station columns: 115200 falls back to 9600, 9 data bits to 8, 0
        // stop bits to two, "xon" to no flow control, and unaccented "impar" to space parity. With
        // all columns NULL the port opens at 9600, 8 bits, two stop bits, space parity and no flow
        // control.
        QTest::newRow("115200 fica em 9600") << QVariant(115200) << QVariant(8) << QVariant(1) << QVariant("Nenhum") << QVariant("Nenhum")
                                             << 9600 << 8 << int(QSerialPort::OneStop) << int(QSerialPort::NoParity) << int(QSerialPort::NoFlowControl);
        QTest::newRow("parada 2") << QVariant(19200) << QVariant(7) << QVariant(2) << QVariant("par") << QVariant("hardware")
                                  << 19200 << 7 << int(QSerialPort::TwoStop) << int(QSerialPort::EvenParity) << int(QSerialPort::HardwareControl);
        QTest::newRow("parada 0 dá duas") << QVariant(4800) << QVariant(9) << QVariant(0) << QVariant("Ímpar") << QVariant("xon")
                                          << 4800 << 8 << int(QSerialPort::TwoStop) << int(QSerialPort::OddParity) << int(QSerialPort::NoFlowControl);
        QTest::newRow("parada 1,5") << QVariant(38400) << QVariant(5) << QVariant(1.5) << QVariant("Marca") << QVariant("Software")
                                    << 38400 << 5 << int(QSerialPort::OneAndHalfStop) << int(QSerialPort::MarkParity) << int(QSerialPort::SoftwareControl);
        QTest::newRow("impar sem acento abre com espaço") << QVariant(2400) << QVariant(6) << QVariant(1) << QVariant("impar") << nulo
                                                          << 2400 << 6 << int(QSerialPort::OneStop) << int(QSerialPort::SpaceParity) << int(QSerialPort::NoFlowControl);
        QTest::newRow("colunas NULL") << nulo << nulo << nulo << nulo << nulo
                                      << 9600 << 8 << int(QSerialPort::TwoStop) << int(QSerialPort::SpaceParity) << int(QSerialPort::NoFlowControl);
    }
    void parametrosDaEstacaoNaPorta()
    {
        QFETCH(QVariant, velocidade);
        QFETCH(QVariant, bitsDados);
        QFETCH(QVariant, bitsParada);
        QFETCH(QVariant, paridade);
        QFETCH(QVariant, fluxo);
        // PORTA_LEITOR is lowercase "com5", while the opened port reports "COM5". Reading the row
        // also shows that the name is upper-cased on the way.
        QVariantMap linha{{QStringLiteral("ID_PARAMETRO_BALANCA"), proximoId++},
                          {QStringLiteral("CODIGO_EMPRESA"), 1},
                          {QStringLiteral("ESTACAO"), kEstacao},
                          {QStringLiteral("TIPO_LEITOR"), QStringLiteral("S")},
                          {QStringLiteral("PORTA_LEITOR"), QStringLiteral("com5")}};
        const QVariantMap colunas{{QStringLiteral("BITS_SEGUNDOS_LEITOR"), velocidade},
                                  {QStringLiteral("BITS_DADOS_LEITOR"), bitsDados},
                                  {QStringLiteral("BITS_PARADA_LEITOR"), bitsParada},
                                  {QStringLiteral("PARIDADE_LEITOR"), paridade},
                                  {QStringLiteral("CONTROLE_FLUXO_LEITOR"), fluxo}};
        // Only valid variants are inserted, so an empty QVariant leaves that column out of the
        // row, stored as NULL.
        for (auto it = colunas.begin(); it != colunas.end(); ++it)
            if (it.value().isValid())
                linha.insert(it.key(), it.value());
        sessao->fx().insert(QStringLiteral("KORVA_PCP.PARAMETRO_BALANCA"), linha);

        TelaLeitor tela;
        // Company 1 and ESTACAO07 select the row just inserted. init deleted any others.
        QVERIFY(ConfiguraPortaLeitor(&tela.porta, &tela.pacote, LeParametrizacaoPeriferico(1, kEstacao)));
        QVERIFY(tela.porta.aberta());
        QCOMPARE(tela.porta.porta(), QStringLiteral("COM5"));
        QTEST(int(tela.porta.velocidade()), "velocidadeEsperada");
        QTEST(int(tela.porta.bitsDados()), "bitsDadosEsperados");
        QTEST(int(tela.porta.bitsParada()), "bitsParadaEsperados");
        QTEST(int(tela.porta.paridade()), "paridadeEsperada");
        QTEST(int(tela.porta.controleFluxo()), "fluxoEsperado");
    }

    void semLinhaUsaOPortIni()
    {
        // Maps a second name to the same pty, so the port taken from PORT.INI can be told apart
        // from the COM5 default.
        mapear(QStringLiteral("COM7"), pty->estacao());
        {
            // The inner block destroys the QSettings, which writes the file before
            // ConfiguraPortaLeitor reads it.
            QSettings ini(portIni(), QSettings::IniFormat);
            ini.beginGroup(QStringLiteral("ComPortLeitor"));
            ini.setValue(QStringLiteral("Port"), QStringLiteral("COM7"));
            ini.setValue(QStringLiteral("BaudRate"), QStringLiteral("19200"));
            ini.setValue(QStringLiteral("DataBits"), QStringLiteral("7"));
            ini.setValue(QStringLiteral("Parity"), QStringLiteral("Even"));
        }
        TelaLeitor tela;
        // init emptied PARAMETRO_BALANCA, so there is no row for this station and the values come
        // from PORT.INI: COM7 at 19200 with 7 data bits and even parity.
        QVERIFY(ConfiguraPortaLeitor(&tela.porta, &tela.pacote, LeParametrizacaoPeriferico(1, kEstacao)));
        QCOMPARE(tela.porta.porta(), QStringLiteral("COM7"));
        QCOMPARE(tela.porta.velocidade(), 19200);
        QCOMPARE(tela.porta.bitsDados(), QSerialPort::Data7);
        QCOMPARE(tela.porta.paridade(), QSerialPort::EvenParity);
        pty->enviar("0123\r");
        QTRY_COMPARE(tela.pacotes, QStringList{"0123"});
    }

    void reconfigurarGuardaAPortaAbertaNoPortIni()
    {
        TelaLeitor tela;
        TParametrizacaoPeriferico p = leitorSerial(QStringLiteral("COM5"));
        p.BitsSegundosLeitor = 4800;
        QVERIFY(ConfiguraPortaLeitor(&tela.porta, &tela.pacote, p));
        p.BitsSegundosLeitor = 19200;
        // Reconfiguring an open port closes it and opens it again, as the three hints show.
        // PORT.INI then holds 4800, the settings of the port as it was open before the second
        // call, and not the new 19200.
        QVERIFY(ConfiguraPortaLeitor(&tela.porta, &tela.pacote, p));
        QCOMPARE(tela.dicas, (QStringList{"Leitor Ativado", "Leitor Desativado", "Leitor Ativado"}));
        QCOMPARE(tela.porta.velocidade(), 19200);
        QSettings ini(portIni(), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("ComPortLeitor/BaudRate")).toString(), QStringLiteral("4800"));
        QCOMPARE(ini.value(QStringLiteral("ComPortLeitor/Port")).toString(), QStringLiteral("COM5"));
        pty->enviar("0124\r");
        QTRY_COMPARE(tela.pacotes, QStringList{"0124"});
    }

    void componenteDesconhecido()
    {
        // A plain QObject is not a TPortaLeitor, so configuration is refused with the "unknown
        // device" warning and a false result.
        QObject outro;
        TPacoteLeitor pacote;
        QVERIFY(!ConfiguraPortaLeitor(&outro, &pacote, leitorSerial(QStringLiteral("COM5"))));
        const auto avisos = dialogos(QStringLiteral("aviso"));
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first().texto, QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"));
        QCOMPARE(avisos.first().titulo, kAdvertencia);
    }

    void portaIndisponivel_data()
    {
        QTest::addColumn<QString>("caminho");  // what COM5 maps to; "pty" is the workstation's end
        QTest::addColumn<QString>("segurador"); // another process holding the device
        QTest::addColumn<bool>("pelaLigacao");  // that process opens the link, not the real device
        // The holder opens either the mapped path or its canonical path, with symlinks resolved. A
        // nonexistent device and a regular file need no holder.
        QTest::newRow("QSerialPort noutro processo") << "pty" << "qserialport" << true;
        QTest::newRow("QSerialPort noutro processo pelo dispositivo real") << "pty" << "qserialport" << false;
        QTest::newRow("open e flock noutro processo") << "pty" << "flock" << true;
        QTest::newRow("dispositivo inexistente") << "/dev/nao-existe-ttyS99" << "" << true;
        QTest::newRow("arquivo comum") << "arquivo" << "" << true;
    }
    void portaIndisponivel()
    {
        QFETCH(QString, caminho);
        QFETCH(QString, segurador);
        QFETCH(bool, pelaLigacao);
        // Owns the folder for the regular-file row. It is removed when the test ends.
        QTemporaryDir tmp;
        if (caminho == u"pty") {
            caminho = pty->estacao();
        } else if (caminho == u"arquivo") {
            caminho = tmp.filePath(QStringLiteral("ttyS0"));
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        mapear(QStringLiteral("COM5"), caminho);
        // An empty mode returns no process, so the release checks further down only run for the
        // rows that have a holder.
        auto processo = segurar(segurador, pelaLigacao ? caminho : QFileInfo(caminho).canonicalFilePath());

        QVERIFY(!PortaComunicacaoDisponivel(QStringLiteral("COM5")));
        TelaLeitor tela;
        QVERIFY(!ConfiguraPortaLeitor(&tela.porta, &tela.pacote, leitorSerial(QStringLiteral("COM5"))));
        QVERIFY(!tela.porta.aberta());
        const auto avisos = dialogos(QStringLiteral("aviso"));
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first().texto,
                 QStringLiteral("Porta de Comunicação parametrizada \"COM5\" não existe ou está indisponível."));
        QCOMPARE(avisos.first().titulo, kAdvertencia);

        if (processo) {
            // Closing stdin lets the holder end with code 0. After that the same COM5 must be
            // reported available again, which shows the port is busy only while it is held.
            processo->closeWriteChannel();
            QVERIFY(processo->waitForFinished(10000));
            QCOMPARE(processo->exitCode(), 0);
            QVERIFY(PortaComunicacaoDisponivel(QStringLiteral("COM5")));
        }
    }

    void portaLivreDeDoisDigitos()
    {
        // A two-digit COM number resolves through the mapping like a one-digit one.
        mapear(QStringLiteral("COM12"), pty->estacao());
        QVERIFY(PortaComunicacaoDisponivel(QStringLiteral("COM12")));
        // Nothing stays held: the port opens right after the test.
        TelaLeitor tela;
        // This open succeeds only because the availability check above released the device.
        QVERIFY(ConfiguraPortaLeitor(&tela.porta, &tela.pacote, leitorSerial(QStringLiteral("COM12"))));
        QVERIFY(tela.dicas == QStringList{"Leitor Ativado"});
        // Held by this very process, it is busy too.
        QVERIFY(!PortaComunicacaoDisponivel(QStringLiteral("COM12")));
    }

    void dispositivoSomeComAPortaAberta()
    {
        TelaLeitor tela;
        QSignalSpy falhas(&tela.porta, &TPortaLeitor::falhaDispositivo);
        QVERIFY(ConfiguraPortaLeitor(&tela.porta, &tela.pacote, leitorSerial(QStringLiteral("COM5"))));
        pty->enviar("0123\r");
        QTRY_COMPARE(tela.pacotes, QStringList{"0123"});

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("porta COM5 falhou")));
        // Shutting down the pty while the port is open must log one "porta COM5 falhou" warning.
        // It must also close the port, emit falhaDispositivo once, add the "Leitor Desativado"
        // hint and show one warning naming "COM5".
        pty->encerrar();
        QTRY_VERIFY(!tela.porta.aberta());
        // 300 ms gives repeated error reports time to appear, so the counts of exactly one below
        // also rule out a loop.
        QTest::qWait(300); // a loop of errors would show here as more reports
        QCOMPARE(tela.dicas, (QStringList{"Leitor Ativado", "Leitor Desativado"}));
        QCOMPARE(falhas.size(), 1);
        const auto avisos = dialogos(QStringLiteral("aviso"));
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(avisos.first().titulo, kAdvertencia);
        QVERIFY2(avisos.first().texto.contains(u"\"COM5\""), qPrintable(avisos.first().texto));
        QVERIFY(!tela.porta.aberta());
    }

    void portIniGravado_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<int>("velocidade");
        QTest::addColumn<int>("bitsDados");
        QTest::addColumn<int>("bitsParada");
        QTest::addColumn<int>("paridade");
        QTest::addColumn<int>("fluxo");
        QTest::addColumn<QStringList>("chaves"); // Port, BaudRate, CustomBaudRate, StopBits, DataBits, Parity, FlowControl
        // Expected PORT.INI values in the order of the names list: Port, BaudRate, CustomBaudRate,
        // StopBits, DataBits, Parity, FlowControl. A speed outside the list, such as 250000, is
        // written as BaudRate "Custom" with the number in CustomBaudRate. Listed speeds leave
        // CustomBaudRate empty, and 1.5 stop bits are written as "1.5".
        QTest::newRow("padrão do componente") << "COM1" << 9600 << 8 << int(QSerialPort::OneStop) << int(QSerialPort::NoParity)
                                              << int(QSerialPort::NoFlowControl)
                                              << QStringList{"COM1", "9600", "", "1", "8", "None", "None"};
        QTest::newRow("ímpar, 1,5 e hardware") << "COM12" << 115200 << 7 << int(QSerialPort::OneAndHalfStop) << int(QSerialPort::OddParity)
                                               << int(QSerialPort::HardwareControl)
                                               << QStringList{"COM12", "115200", "", "1.5", "7", "Odd", "Hardware"};
        QTest::newRow("marca, 2 e software") << "COM3" << 256000 << 5 << int(QSerialPort::TwoStop) << int(QSerialPort::MarkParity)
                                             << int(QSerialPort::SoftwareControl)
                                             << QStringList{"COM3", "256000", "", "2", "5", "Mark", "Software"};
        QTest::newRow("velocidade fora da lista") << "COM2" << 250000 << 6 << int(QSerialPort::OneStop) << int(QSerialPort::SpaceParity)
                                                  << int(QSerialPort::NoFlowControl)
                                                  << QStringList{"COM2", "Custom", "250000", "1", "6", "Space", "None"};
        QTest::newRow("par") << "COM4" << 14400 << 8 << int(QSerialPort::OneStop) << int(QSerialPort::EvenParity)
                             << int(QSerialPort::NoFlowControl) << QStringList{"COM4", "14400", "", "1", "8", "Even", "None"};
    }
    void portIniGravado()
    {
        QFETCH(QString, porta);
        QFETCH(int, velocidade);
        QFETCH(int, bitsDados);
        QFETCH(int, bitsParada);
        QFETCH(int, paridade);
        QFETCH(int, fluxo);
        QFETCH(QStringList, chaves);
        ConfiguracaoPorta cfg;
        cfg.porta = porta;
        cfg.velocidade = velocidade;
        cfg.bitsDados = QSerialPort::DataBits(bitsDados);
        cfg.bitsParada = QSerialPort::StopBits(bitsParada);
        cfg.paridade = QSerialPort::Parity(paridade);
        cfg.controleFluxo = QSerialPort::FlowControl(fluxo);
        TPortaLeitor gravada;
        gravada.setObjectName(QStringLiteral("ComPortLeitor"));
        gravada.setConfiguracao(cfg);
        // A blank folder is the working folder.
        QVERIFY(SalvaConfiguracaoPorta(&gravada, QStringLiteral("  "), QStringLiteral("PORT.INI")));

        QSettings ini(portIni(), QSettings::IniFormat);
        // Only the port's own group, named after its objectName, is written.
        QCOMPARE(ini.childGroups(), QStringList{"ComPortLeitor"});
        ini.beginGroup(QStringLiteral("ComPortLeitor"));
        const QStringList nomes{"Port", "BaudRate", "CustomBaudRate", "StopBits", "DataBits", "Parity", "FlowControl"};
        QStringList lidas;
        for (const QString &n : nomes)
            lidas << ini.value(n).toString();
        QCOMPARE(lidas, chaves);

        TPortaLeitor lida;
        lida.setObjectName(QStringLiteral("ComPortLeitor"));
        // Loading the file back into a second port must give the same configuration, so every key
        // written round-trips.
        CarregaConfiguracaoPorta(&lida, platform::PastaTemporaria(), QStringLiteral("PORT.INI"));
        QVERIFY(lida.configuracao() == cfg);
    }

    void portIniComValoresDesconhecidosMantemAPorta()
    {
        {
            QSettings ini(portIni(), QSettings::IniFormat);
            ini.beginGroup(QStringLiteral("ComPortLeitor"));
            // Speed, data bits, stop bits and flow control hold values that are not recognised,
            // the group has no Port key, and an unrelated group is also present.
            ini.setValue(QStringLiteral("BaudRate"), QStringLiteral("12345"));
            ini.setValue(QStringLiteral("DataBits"), QStringLiteral("9"));
            ini.setValue(QStringLiteral("StopBits"), QStringLiteral("3"));
            ini.setValue(QStringLiteral("Parity"), QStringLiteral("Odd"));
            ini.setValue(QStringLiteral("FlowControl"), QStringLiteral("Custom"));
            ini.endGroup();
            ini.setValue(QStringLiteral("OutraPorta/Port"), QStringLiteral("COM9"));
        }
        TPortaLeitor porta;
        porta.setObjectName(QStringLiteral("ComPortLeitor"));
        porta.setControleFluxo(QSerialPort::HardwareControl);
        // An empty folder also resolves to the working folder, where the settings above were
        // written.
        CarregaConfiguracaoPorta(&porta, QString(), QStringLiteral("PORT.INI"));
        // The expected result is a default ConfiguracaoPorta with only odd parity. So none of the
        // unrecognised values, nor the other group, change the loaded port.
        ConfiguracaoPorta esperada;
        esperada.paridade = QSerialPort::OddParity;
        QVERIFY(porta.configuracao() == esperada);
    }

    void portIniQueNaoPodeSerGravado()
    {
        TPortaLeitor porta;
        porta.setObjectName(QStringLiteral("ComPortLeitor"));
        QTemporaryDir tmp;
        QFile bloqueio(tmp.filePath(QStringLiteral("arquivo")));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        bloqueio.close();
        // A folder that is a file: nothing can be written under it.
        QVERIFY(!SalvaConfiguracaoPorta(&porta, tmp.filePath(QStringLiteral("arquivo")), QStringLiteral("PORT.INI")));
    }

    void dialogoDeConfiguracao_data()
    {
        QTest::addColumn<QVariant>("resposta");
        QTest::addColumn<bool>("confirmado");
        QTest::addColumn<int>("velocidade");
        QTest::addColumn<int>("paridade");
        QTest::addColumn<QString>("porta");
        // Scripted answers: a map of dialog values is accepted and applied, Rejected leaves the
        // port unchanged and returns false, and no scripted answer counts as confirming without
        // changes.
        QTest::newRow("valores escolhidos")
            << QVariant(QVariantMap{{"Port", "COM7"}, {"BaudRate", "19200"}, {"Parity", "Even"}}) << true << 19200
            << int(QSerialPort::EvenParity) << "COM7";
        QTest::newRow("cancelado") << QVariant(int(QDialog::Rejected)) << false << 4800 << int(QSerialPort::NoParity) << "COM5";
        QTest::newRow("confirmado sem mudar") << QVariant() << true << 4800 << int(QSerialPort::NoParity) << "COM5";
    }
    void dialogoDeConfiguracao()
    {
        QFETCH(QVariant, resposta);
        QFETCH(bool, confirmado);
        TPortaLeitor porta;
        porta.setObjectName(QStringLiteral("ComPortLeitor"));
        porta.setPorta(QStringLiteral("COM5"));
        porta.setVelocidade(4800);
        if (resposta.isValid())
            ui::TesteDialogos::proximaResposta(resposta);
        QCOMPARE(porta.mostrarConfiguracao(), confirmado);
        // Exactly one TDialogoPortaLeitor is recorded per mostrarConfiguracao call, in every row.
        QCOMPARE(dialogos(QStringLiteral("TDialogoPortaLeitor")).size(), 1);
        QTEST(int(porta.velocidade()), "velocidade");
        QTEST(int(porta.paridade()), "paridade");
        QTEST(porta.porta(), "porta");
    }

    void dialogoMostraAPortaAtual()
    {
        TPortaLeitor porta;
        porta.setPorta(QStringLiteral("COM9"));
        porta.setVelocidade(250000);
        porta.setBitsParada(QSerialPort::OneAndHalfStop);
        // The dialog preselects the port's current values, including the custom speed 250000 and
        // 1.5 stop bits shown as "1,5". Without edits, escolhida returns exactly the port's
        // configuration.
        TDialogoPortaLeitor d(&porta);
        QCOMPARE(d.findChild<QComboBox *>(QStringLiteral("cbPorta"))->currentText(), QStringLiteral("COM9"));
        QCOMPARE(d.findChild<QComboBox *>(QStringLiteral("cbVelocidade"))->currentText(), QStringLiteral("250000"));
        QCOMPARE(d.findChild<QComboBox *>(QStringLiteral("cbBitsParada"))->currentText(), QStringLiteral("1,5"));
        QVERIFY(d.escolhida() == porta.configuracao());
    }

    void pastaDeTrabalho()
    {
        const QString configurada = sessao->pastaTemporaria() + QStringLiteral("/trabalho");
        QCOMPARE(platform::PastaTemporaria(), configurada + QStringLiteral("/"));
        QVERIFY(QFileInfo(configurada).isDir());

        // An empty "pastas/trabalho" falls back to the system temp folder plus "VELTRONA/", and
        // that folder is created. The setting is put back before any comparison, so a failure here
        // cannot leave other tests without their working folder.
        sessao->configurar(QStringLiteral("pastas/trabalho"), QString());
        const QString padrao = platform::PastaTemporaria();
        sessao->configurar(QStringLiteral("pastas/trabalho"), configurada);
        QCOMPARE(padrao, QDir::tempPath() + QStringLiteral("/VELTRONA/"));
        QVERIFY(QFileInfo(padrao).isDir());
    }

    void nomesDePortaViramDispositivos_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("dispositivo");
        // Configured names match regardless of case and an absolute path is used unchanged. An
        // unmapped COM number n becomes /dev/ttyS(n-1), so COM11 becomes /dev/ttyS10. Other names
        // get a /dev/ prefix, and a blank name gives an empty path.
        QTest::newRow("configurado") << "COM5" << "pty";
        QTest::newRow("configurado, nome em minúsculas") << "com5" << "pty";
        QTest::newRow("caminho usado como está") << "/dev/ttyUSB0" << "/dev/ttyUSB0";
        QTest::newRow("COM sem configuração") << "COM11" << "/dev/ttyS10";
        QTest::newRow("outro nome") << "ttyACM0" << "/dev/ttyACM0";
        QTest::newRow("vazio") << "  " << "";
    }
    void nomesDePortaViramDispositivos()
    {
        QFETCH(QString, nome);
        QFETCH(QString, dispositivo);
        if (dispositivo == u"pty")
            dispositivo = pty->estacao();
        QCOMPARE(platform::dispositivoPortaSerial(nome), dispositivo);
    }
};

int main(int argc, char **argv)
{
    // Helper mode for segurar. It runs before any QApplication exists, so the helper needs no
    // display and builds only its own QCoreApplication.
    if (argc == 4 && qstrcmp(argv[1], "--segurar") == 0)
        return segurarDispositivo(argc, argv);
    // QApplication, not QCoreApplication, because the settings dialog and its combo boxes are
    // widgets.
    QApplication app(argc, argv);
    TestPortaLeitor t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_portaleitor.moc"
