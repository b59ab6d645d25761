// Printer output: port names and their settings, raw ports on loopback, the
// system printer into PDF files, a stalled device, the code page of
// field-based labels, and the port dialog.
#include "platform/qtcompat.h"
#include "apoioetiquetas.h"

#include "labels/imprimeetq.h"
#include "labels/paginacodigo.h"
#include "labels/portaimpressao.h"
#include "labels/saidaimpressora.h"
#include "platform/portas.h"
#include "ui/operador.h"
#include "ui/tcf_single_form7.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korva;
using namespace korva::teste;

class TestSaida : public QObject {
    Q_OBJECT

private:
    // A new session for each test function: init makes it and cleanup drops it. Its temporary
    // folder becomes the working folder. Values passed to configurar, such as "portas/LPT2", are
    // the port settings that the calls under test read.
    std::unique_ptr<SessaoTeste> sessao;
    // Holds the working folder from before init, so cleanup can restore it and the next test does
    // not start inside this session's folder.
    QString pastaAnterior;
    QString pasta() const { return sessao->pastaTemporaria(); }

    // Counts page objects by matching "/Type /Page" followed by any character other than 's'. This
    // way the "/Type /Pages" tree node is skipped, and "/Type /Page\n" counts as one page. The
    // bytes are read as Latin-1, so each byte becomes exactly one character and binary streams in
    // the PDF cannot break the decoding.
    static int paginas(const QByteArray &pdf)
    {
        // Static, so the pattern is built once and shared by every call.
        static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page[^s]"));
        return int(QString::fromLatin1(pdf.constData(), int(pdf.size())).count(pagina));
    }
    // The PDF documents of a folder, by name.
    QStringList documentos(const QString &filtro) const
    {
        // The list is sorted by name, so it can be compared with an expected list like
        // {"spool-0001.pdf"} regardless of creation order. The filter is a wildcard such as
        // "spool*".
        return QDir(pasta()).entryList({filtro}, QDir::Files, QDir::Name);
    }
    QString emPasta(const QString &nome) const { return pasta() + u'/' + nome; }
    // Files of the current folder besides the library's settings.
    QStringList arquivosNaPasta() const
    {
        // Files only, never folders. The settings file is removed from the list, so tests that
        // expect "no file written" can compare with an empty list.
        QStringList r = QDir(pasta()).entryList(QDir::Files);
        r.removeAll(QStringLiteral("classificacaofinal.ini"));
        return r;
    }

private slots:
    void init()
    {
        fixaAmbiente();
        sessao = std::make_unique<SessaoTeste>();
        pastaAnterior = QDir::currentPath();
        // With the working folder inside the session's folder, relative names such as "PORT.INI"
        // and "etiquetas.prn" land in a folder that belongs to this test alone.
        QDir::setCurrent(pasta());
        // Turned on for every test, so the dialog tests can read what was shown (ultimoTexto,
        // mostrados) and script the answers (proximaResposta) without anyone at the screen.
        ui::TesteDialogos::ativar();
    }
    void cleanup()
    {
        // Undoes init in reverse order. The old working folder comes back before the session is
        // dropped, so the process is never left inside the session's folder.
        ui::TesteDialogos::ativar(false);
        QDir::setCurrent(pastaAnterior);
        sessao.reset();
    }

    // Each row gives the name asked for, the settings key to fill (empty means nothing is
    // configured), its value, and the expected destination type, path, host and TCP port. Host and
    // port are set only for network values, and the path only for files, devices and a configured
    // TSPRN.
    void destinos_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("porta");
        // The enum values are turned into ints so they fit a QTest column and compare with
        // QCOMPARE.
        const int arquivo = int(platform::DestinoPorta::Tipo::Arquivo), rede = int(platform::DestinoPorta::Tipo::Rede),
                  spooler = int(platform::DestinoPorta::Tipo::Spooler),
                  dispositivo = int(platform::DestinoPorta::Tipo::Dispositivo);
        // A configured value that is a device path gives a File destination with that path, not a
        // device.
        QTest::newRow("dispositivo") << "LPT1" << "LPT1" << "/dev/usb/lp0" << arquivo << "/dev/usb/lp0" << "" << 0;
        QTest::newRow("rede") << "COM2" << "COM2" << "tcp://127.0.0.1:9101" << rede << "" << "127.0.0.1" << 9101;
        // Asking for "com2" finds the key "COM2", so the lookup ignores case.
        QTest::newRow("nome minusculo acha a chave") << "com2" << "COM2" << "tcp://localhost:9102" << rede << "" << "localhost"
                                                     << 9102;
        // A relative value stays relative. The working folder decides where it lands.
        QTest::newRow("arquivo relativo da configuracao") << "LPT3" << "LPT3" << "etiquetas.prn" << arquivo << "etiquetas.prn"
                                                          << "" << 0;
        // Without a setting a name is the system's device, never a file.
        QTest::newRow("PRN sem configuracao") << "PRN" << "LPT1" << "/dev/null" << dispositivo << "/dev/PRN" << "" << 0;
        // An unconfigured COMn maps to /dev/ttyS(n-1): COM4 gives ttyS3.
        QTest::newRow("COM4 sem configuracao") << "COM4" << "" << "" << dispositivo << "/dev/ttyS3" << "" << 0;
        // Case is ignored and two-digit numbers work: com12 gives /dev/ttyS11.
        QTest::newRow("com12 minusculo") << "com12" << "" << "" << dispositivo << "/dev/ttyS11" << "" << 0;
        // An unconfigured LPTn maps to /dev/lp(n-1): LPT1 gives /dev/lp0.
        QTest::newRow("LPT1 sem configuracao") << "LPT1" << "" << "" << dispositivo << "/dev/lp0" << "" << 0;
        QTest::newRow("lpt2 minusculo") << "lpt2" << "" << "" << dispositivo << "/dev/lp1" << "" << 0;
        // COM0 has no ttyS number, so it falls back to /dev/ followed by the name as written.
        QTest::newRow("COM0 nao eh numerada") << "COM0" << "" << "" << dispositivo << "/dev/COM0" << "" << 0;
        // Any other name becomes /dev/ followed by that name.
        QTest::newRow("qualquer nome") << "ZEBRA_2" << "" << "" << dispositivo << "/dev/ZEBRA_2" << "" << 0;
        // TSPRN is the spooler even with no setting, and then its path is empty.
        QTest::newRow("TSPRN padrao") << "TSPRN" << "" << "" << spooler << "" << "" << 0;
        // A configured TSPRN stays a spooler even though its value is a file; the value becomes
        // the path.
        QTest::newRow("TSPRN em pdf") << "TSPRN" << "TSPRN" << "/tmp/x.pdf" << spooler << "/tmp/x.pdf" << "" << 0;
        QTest::newRow("tsprn minusculo") << "tsprn" << "TSPRN" << "/tmp/x.pdf" << spooler << "/tmp/x.pdf" << "" << 0;
        // Blanks around the name are trimmed and case is ignored before TSPRN is recognised.
        QTest::newRow("Tsprn com brancos") << " Tsprn " << "" << "" << spooler << "" << "" << 0;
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
        // An empty key means the case is tested with nothing configured.
        if (!chave.isEmpty())
            sessao->configurar(QStringLiteral("portas/") + chave, valor);
        const platform::DestinoPorta d = platform::destinoPorta(nome);
        QCOMPARE(int(d.tipo), tipo);
        QCOMPARE(d.caminho, caminho);
        QCOMPARE(d.host, host);
        QCOMPARE(int(d.porta), porta);
    }

    // Each row names a port that destinoPorta refuses. The second column is the setting to write
    // first, and it is left out when empty.
    void nomesRecusados_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("valor");
        // A name that climbs out of the working folder is refused, not opened.
        QTest::newRow("caminho fora da pasta") << "../etc/impressora" << "";
        QTest::newRow("caminho absoluto") << "/tmp/lpt" << "";
        QTest::newRow("vazio") << "" << "";
        // A network value without ":port" is refused rather than given a default port.
        QTest::newRow("rede sem porta") << "LPT3" << "tcp://127.0.0.1";
    }
    void nomesRecusados()
    {
        QFETCH(QString, nome);
        QFETCH(QString, valor);
        if (!valor.isEmpty())
            sessao->configurar(QStringLiteral("portas/") + nome, valor);
        // Both entry points refuse: the lookup throws ErroPorta, and EnviaTextoImpressora throws
        // Erro.
        QVERIFY_THROWS_EXCEPTION(platform::ErroPorta, platform::destinoPorta(nome));
        QVERIFY_THROWS_EXCEPTION(Erro, EnviaTextoImpressora(QStringLiteral("^XA^XZ"), nome));
    }

    // On a network port the text goes out as UTF-8 plus CR LF: "é" arrives as the two bytes C3 A9,
    // then 0D 0A.
    void utf8NaPortaDeRede()
    {
        ImpressoraRede impressora;
        sessao->configurar(QStringLiteral("portas/LPT2"), impressora.endereco());
        EnviaTextoImpressora(QStringLiteral("é"), QStringLiteral("LPT2"));
        QCOMPARE(impressora.recebido(1), QByteArray("\xC3\xA9\r\n"));
    }

    // The answer to "~HS": paper out (line 1, field 2), paused (line 1,
    // field 3), buffer full (line 1, field 6), head open and ribbon out
    // (line 2, fields 3 and 4). An answer that cannot be read stops nothing.
    void situacaoDaImpressora_data()
    {
        // The raw answer as the printer would send it, and the expected problem text. An empty
        // text means nothing is wrong.
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("problema");
        using E = sim::EstadoImpressora;
        QTest::newRow("pronta") << sim::respostaSituacao(E::Pronta) << QString();
        QTest::newRow("sem papel") << sim::respostaSituacao(E::SemPapel) << QStringLiteral("a impressora está sem papel");
        QTest::newRow("pausa") << sim::respostaSituacao(E::Pausada) << QStringLiteral("a impressora está em pausa");
        QTest::newRow("cabeca") << sim::respostaSituacao(E::CabecaAberta) << QStringLiteral("a impressora está com a cabeça aberta");
        QTest::newRow("fita") << sim::respostaSituacao(E::SemFita) << QStringLiteral("a impressora está sem fita");
        // Several flags are set at once. The message joins them with commas, in the order paper,
        // pause, memory.
        QTest::newRow("varios") << QByteArray("\x02" "030,1,1,1245,000,1,0,0,000,0,0,0\x03\r\n\x02" "001,0,0,0,0,2,6,0,00000000,1,000\x03\r\n")
                                << QStringLiteral("a impressora está sem papel, em pausa, com a memória de recepção cheia");
        // With only the first line, the answer cannot be read, so no problem is reported even
        // though a flag is set.
        QTest::newRow("uma linha so") << QByteArray("\x02" "030,1,1,1245,000,0,0,0,000,0,0,0\x03\r\n") << QString();
        // An answer without the expected framing reports nothing, so it does not stop the job.
        QTest::newRow("texto qualquer") << QByteArray("ok\r\n\x03\x03") << QString();
    }
    void situacaoDaImpressora()
    {
        QFETCH(QByteArray, resposta);
        QFETCH(QString, problema);
        QCOMPARE(platform::problemaNaSituacao(resposta), problema);
    }

    // After a job a network printer is asked whether it prints; the request
    // itself is not printed. A printer that cannot answer is left alone by
    // its setting.
    void situacaoPerguntadaAposCadaTrabalho_data()
    {
        // The printer state as an int, and the expected error. An empty error means the job must
        // go through.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("erro");
        using E = sim::EstadoImpressora;
        // Each failure message starts with the port's name.
        const QString lpt2 = QStringLiteral("Erro de E/S na porta LPT2: ");
        QTest::newRow("pronta") << int(E::Pronta) << QString();
        QTest::newRow("sem papel") << int(E::SemPapel) << lpt2 + QStringLiteral("a impressora está sem papel");
        QTest::newRow("em pausa") << int(E::Pausada) << lpt2 + QStringLiteral("a impressora está em pausa");
        // A printer that accepts the connection but never reads gets no answer within the timeout.
        // The message says the labels may not have come out.
        QTest::newRow("aceita e nunca le") << int(E::NaoLe)
                                           << lpt2 + QStringLiteral("a impressora não respondeu em 3 s; as etiquetas podem não ter saído");
    }
    void situacaoPerguntadaAposCadaTrabalho()
    {
        QFETCH(int, estado);
        QFETCH(QString, erro);
        ImpressoraRede impressora;
        // The state the simulated printer reports when asked.
        impressora.situacao(sim::EstadoImpressora(estado));
        sessao->configurar(QStringLiteral("portas/LPT2"), impressora.endereco());
        auto canal = TCanalImpressora::abrir(QStringLiteral("LPT2"), CodificacaoCanal::PaginaCodigo);
        // The line is only buffered here. Status is asked, and failures surface, when the channel
        // closes.
        canal->escreverLinha(QStringLiteral("TRASEIRO"));
        try {
            canal->fechar();
            // If closing did not throw but an error was expected, the test fails and shows the
            // expected message.
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
            // The printer received just the job. The status request was not printed as part of the
            // label.
            QCOMPARE(impressora.recebido(1), QByteArray("TRASEIRO\r\n"));
            // Exactly one status request for one job.
            QCOMPARE(impressora.pedidosDeSituacao(), 1);
        } catch (const platform::ErroPorta &e) {
            // When a failure was expected, the message must match word for word. When none was
            // expected, the empty string cannot match, so the test fails.
            QCOMPARE(e.mensagem(), erro);
        }
    }
    void situacaoDesligadaNaConfiguracao()
    {
        ImpressoraRede impressora;
        impressora.situacao(sim::EstadoImpressora::SemPapel);
        sessao->configurar(QStringLiteral("portas/LPT2"), impressora.endereco());
        // The value "0" turns the status request off for this port only. The printer would report
        // no paper, yet the job is sent.
        sessao->configurar(QStringLiteral("situacao_impressora/LPT2"), QStringLiteral("0"));
        // The lowercase name still finds both settings, which are keyed in upper case.
        EnviaTextoImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("lpt2"));
        QCOMPARE(impressora.recebido(1), QByteArray("^XA^XZ\r\n"));
        QCOMPARE(impressora.pedidosDeSituacao(), 0);
    }
    // Through EnviaTextoImpressora, a printer out of paper gives the same "could not open" message
    // as a port that cannot connect, not the status text.
    void modeloNaImpressoraSemPapel()
    {
        ImpressoraRede impressora;
        impressora.situacao(sim::EstadoImpressora::SemPapel);
        sessao->configurar(QStringLiteral("portas/LPT1"), impressora.endereco());
        try {
            EnviaTextoImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("LPT1"));
            QFAIL("sem erro");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Problemas ao abrir conexão com a porta LPT1 da impressora !"));
        }
    }

    void portaSemConfiguracaoNaoViraArquivo_data()
    {
        // Port names with no setting. The machine running the tests is expected to have none of
        // their devices.
        QTest::addColumn<QString>("porta");
        QTest::newRow("COM4") << "COM4";
        QTest::newRow("LPT1") << "LPT1";
        QTest::newRow("lpt3") << "lpt3";
        QTest::newRow("PRN") << "PRN";
        QTest::newRow("ZEBRA") << "ZEBRA";
    }
    void portaSemConfiguracaoNaoViraArquivo()
    {
        QFETCH(QString, porta);
        const QString mensagem = QStringLiteral("Problemas ao abrir conexão com a porta ") + porta + QStringLiteral(" da impressora !");
        // The device path the name would map to, as in destinos: COM4 gives /dev/ttyS3.
        const QString dispositivo = platform::dispositivoPadrao(porta);
        // A precondition check: if the device existed, the test would measure something else.
        QVERIFY(!QFile::exists(dispositivo)); // no such device here
        try {
            EnviaTextoImpressora(QStringLiteral("^XA^FDum^FS^XZ"), porta);
            QFAIL("imprimiu");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), mensagem);
        }
        // The channel path must refuse in the same way, with the same message.
        try {
            TCanalImpressora::abrir(porta, CodificacaoCanal::PaginaCodigo);
            QFAIL("abriu");
        } catch (const platform::ErroPorta &e) {
            QCOMPARE(e.mensagem(), mensagem);
        }
        // Neither attempt fell back to writing a file named after the port into the working
        // folder.
        QCOMPARE(arquivosNaPasta(), QStringList());
        QVERIFY(!QFile::exists(dispositivo)); // nor created where the device would be
    }

    // "null" follows the /dev/ rule and becomes /dev/null. The device exists, so both calls
    // succeed and nothing lands in the working folder.
    void portaSemConfiguracaoAbreODispositivo()
    {
        // "null" stands for /dev/null, which exists: the label goes there.
        EnviaTextoImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("null"));
        auto canal = TCanalImpressora::abrir(QStringLiteral("null"), CodificacaoCanal::PaginaCodigo);
        canal->escreverLinha(QStringLiteral("linha"));
        canal->fechar();
        QCOMPARE(arquivosNaPasta(), QStringList());
    }

    // A port set to a plain file keeps every label appended to it: past
    // 2 and 4 GiB the next label still lands at its end, in a 32-bit
    // process too. The file is sparse, so it costs no disk.
    void arquivoDePortaGrande_data()
    {
        // The starting file sizes just past the signed and unsigned 32-bit limits: 2^31 + 7 =
        // 2147483655 bytes and 2^32 + 7 = 4294967303 bytes.
        QTest::addColumn<qint64>("tamanho");
        QTest::newRow("alem de 2 GiB") << (qint64(1) << 31) + 7;
        QTest::newRow("alem de 4 GiB") << (qint64(1) << 32) + 7;
    }
    void arquivoDePortaGrande()
    {
        QFETCH(qint64, tamanho);
        const QString arquivo = emPasta(QStringLiteral("etiquetas.prn"));
        {
            // In its own block, so the file is closed before the port writes to it.
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // resize grows the file without writing data, which leaves it sparse.
            QVERIFY(f.resize(tamanho));
        }
        // The value is an absolute path, so the port is a plain file.
        sessao->configurar(QStringLiteral("portas/LPT3"), arquivo);
        EnviaTextoImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("LPT3"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray etiqueta("^XA^XZ\r\n");
        // The file grew by exactly the label plus CR LF, that is 8 bytes: nothing was truncated or
        // overwritten.
        QCOMPARE(f.size(), tamanho + etiqueta.size());
        // The label sits right at the old end, not at an offset cut down to 32 bits.
        QVERIFY(f.seek(tamanho));
        QCOMPARE(f.readAll(), etiqueta);
    }

    void textoEmBrancoNaoEnviado()
    {
        // The port points at an address where connecting fails. The second call below proves it
        // does.
        sessao->configurar(QStringLiteral("portas/LPT1"), enderecoRecusado());
        // Text made only of blanks and line breaks is dropped before any connection is tried, so
        // this call gives no error.
        EnviaTextoImpressora(QStringLiteral(" \r\n\t "), QStringLiteral("LPT1")); // no connection tried, no error
        QVERIFY_THROWS_EXCEPTION(Erro, EnviaTextoImpressora(QStringLiteral("x"), QStringLiteral("LPT1")));
    }

    void portaRecusada()
    {
        // An address where connecting fails: both the text path and the channel path must report
        // it as a failure to open.
        sessao->configurar(QStringLiteral("portas/LPT1"), enderecoRecusado());
        try {
            EnviaTextoImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("LPT1"));
            QFAIL("sem erro");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Problemas ao abrir conexão com a porta LPT1 da impressora !"));
        }
        // The field-based channel too: the port could not be opened.
        try {
            TCanalImpressora::abrir(QStringLiteral("LPT1"), CodificacaoCanal::PaginaCodigo);
            QFAIL("abriu");
        } catch (const platform::ErroPorta &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Problemas ao abrir conexão com a porta LPT1 da impressora !"));
        }
    }

    void dispositivoParadoNaoPrendeATela()
    {
        // A FIFO nobody empties stands for a printer that stopped taking data.
        const QByteArray fifo = QFile::encodeName(pasta() + QStringLiteral("/lpt-parada"));
        // Mode 0600. The FIFO lives in the session folder, so it goes away with that folder.
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        sessao->configurar(QStringLiteral("portas/LPT3"), QString::fromLocal8Bit(fifo));
        // Without a reader the device is not there.
        QVERIFY_THROWS_EXCEPTION(platform::ErroPorta, TCanalImpressora::abrir(QStringLiteral("LPT3"), CodificacaoCanal::PaginaCodigo));
        // The reader is opened non-blocking, so this open does not itself wait for a writer.
        const int leitor = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(leitor >= 0);
        auto canal = TCanalImpressora::abrir(QStringLiteral("LPT3"), CodificacaoCanal::PaginaCodigo);
        // 1 MiB of 'X' (1 << 20 characters) is far more than a pipe holds while nobody reads. The
        // write must give up with ErroPorta instead of hanging.
        QVERIFY_THROWS_EXCEPTION(platform::ErroPorta, canal->escrever(QString(1 << 20, u'X')));
        canal.reset();
        ::close(leitor);
    }

    // A network printer that accepts the connection and never reads: the
    // label does not leave this machine, and the operator is told so.
    void impressoraDeRedeQueNaoLe()
    {
#ifndef Q_OS_LINUX
        // Skipped on other systems; the message names the Linux queue query the check depends on.
        QSKIP("a fila do sistema é lida com SIOCOUTQ");
#else
        // A listening socket that never accepts: the connection waits in its
        // backlog with a small receive buffer.
        const int escuta = ::socket(AF_INET, SOCK_STREAM, 0);
        // A 4096-byte receive buffer, so the connection waiting in the backlog can take in only a
        // little data.
        const int pequeno = 4096;
        ::setsockopt(escuta, SOL_SOCKET, SO_RCVBUF, &pequeno, sizeof pequeno);
        // The port is left at zero, so the kernel picks a free one. getsockname then reads it back
        // into the setting.
        sockaddr_in end{};
        end.sin_family = AF_INET;
        end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(escuta, reinterpret_cast<sockaddr *>(&end), sizeof end), 0);
        // The backlog is 1 and accept is never called, so nothing on the server side ever reads.
        QCOMPARE(::listen(escuta, 1), 0);
        socklen_t tam = sizeof end;
        ::getsockname(escuta, reinterpret_cast<sockaddr *>(&end), &tam);
        sessao->configurar(QStringLiteral("portas/LPT2"), QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(end.sin_port)));
        auto canal = TCanalImpressora::abrir(QStringLiteral("LPT2"), CodificacaoCanal::PaginaCodigo);
        // 12 KiB, 12288 characters, is accepted because the local send queue takes it. The failure
        // comes at fechar, which gives up after the 3 s named in the message.
        canal->escrever(QString(12 * 1024, u'X')); // taken by this machine's queue
        try {
            canal->fechar();
            QFAIL("sem erro");
        } catch (const platform::ErroPorta &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Erro de E/S na porta LPT2: a impressora não recebeu os dados em 3 s"));
        }
        ::close(escuta);
#endif
    }

    void paginaDeCodigo_data()
    {
        // Text to encode, the bytes expected, and the text those bytes decode back to, which can
        // differ from the input.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("lido"); // what the bytes read back as
        QTest::newRow("ascii") << "KORVA 12,5" << QByteArray("KORVA 12,5") << "KORVA 12,5";
        QTest::newRow("acentos") << "Açúcar ÃÉ" << QByteArray("A\xE7\xFA" "car \xC3\xC9") << "Açúcar ÃÉ";
        QTest::newRow("tipograficos") << "€ “x” – ‘y’ — … •" << QByteArray("\x80 \x93x\x94 \x96 \x91y\x92 \x97 \x85 \x95")
                                      << "€ “x” – ‘y’ — … •";
        QTest::newRow("sem lugar na pagina") << "Ā→😀." << QByteArray("???.") << "???.";
        // U+0085 becomes '?' and not byte 0x85, because in this page 0x85 stands for '…', as the
        // typographic row shows.
        QTest::newRow("controle C1 vira ?") << QStringLiteral("a\u0085b") << QByteArray("a?b") << "a?b";
        // These two code points map straight to bytes 0x81 and 0x9D and back, so the round trip
        // keeps them.
        QTest::newRow("bytes indefinidos ida e volta") << QStringLiteral("\u0081\u009D") << QByteArray("\x81\x9D")
                                                       << QStringLiteral("\u0081\u009D");
    }
    void paginaDeCodigo()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, lido);
        // Both directions are checked against the same row.
        QCOMPARE(ParaPaginaCodigo(texto), bytes);
        QCOMPARE(DePaginaCodigo(bytes), lido);
    }

    // escreverLinha adds CR LF and escrever adds nothing, so the bytes end in "fim" with no line
    // break. The ordinal 'ª' becomes byte 0xAA in this page.
    void canalNaPaginaDeCodigo()
    {
        ImpressoraRede impressora;
        sessao->configurar(QStringLiteral("portas/COM1"), impressora.endereco());
        auto canal = TCanalImpressora::abrir(QStringLiteral("COM1"), CodificacaoCanal::PaginaCodigo);
        canal->escreverLinha(QStringLiteral("Açúcar € – “1ª”"));
        canal->escrever(QStringLiteral("fim"));
        canal->fechar();
        QCOMPARE(impressora.recebido(1), QByteArray("A\xE7\xFA" "car \x80 \x96 \x93" "1\xAA\x94\r\nfim"));
    }

    void tsprnEmPdf()
    {
        const QString pdf = pasta() + QStringLiteral("/spool.pdf");
        // The configured path is a name pattern: each job gets its own file, with a four-digit
        // number added before ".pdf".
        sessao->configurar(QStringLiteral("portas/TSPRN"), pdf);
        EnviaTextoImpressora(QStringLiteral("^XA^FDAçougue^FS^XZ"), QStringLiteral("TSPRN"));
        // The first job is number 0001, and exactly one file exists.
        QCOMPARE(documentos(QStringLiteral("spool*")), QStringList{QStringLiteral("spool-0001.pdf")});
        const QByteArray uma = conteudo(emPasta(QStringLiteral("spool-0001.pdf")));
        QVERIFY(uma.startsWith("%PDF-"));
        QCOMPARE(paginas(uma), 1);

        // Each written line is a text line: enough of them fill more than a page,
        // and the document is printed only when the channel closes.
        auto canal = TCanalImpressora::abrir(QStringLiteral("tsprn"), CodificacaoCanal::PaginaCodigo);
        for (int i = 0; i < 300; ++i)
            canal->escreverLinha(QStringLiteral("linha %1").arg(i));
        // While the channel is open, no second document exists yet.
        QCOMPARE(documentos(QStringLiteral("spool*")).size(), 1);
        canal->fechar();
        // 300 lines need more than one page, so the second job's PDF has several.
        QVERIFY(paginas(conteudo(emPasta(QStringLiteral("spool-0002.pdf")))) > 1);

        // Nothing written: no job.
        TCanalImpressora::abrir(QStringLiteral("TSPRN"), CodificacaoCanal::Utf8)->fechar();
        QCOMPARE(documentos(QStringLiteral("spool*")).size(), 2);
        // A later job leaves earlier files untouched.
        QCOMPARE(conteudo(emPasta(QStringLiteral("spool-0001.pdf"))), uma);
    }

    void cadaTrabalhoDoSpoolerEmSeuArquivo()
    {
        const QString pdf = pasta() + QStringLiteral("/spooler.pdf");
        // Jobs go to "spooler-NNNN.pdf" files, never to the configured name itself.
        sessao->configurar(QStringLiteral("portas/TSPRN"), pdf);
        // Jobs of an earlier day stay; numbering goes on after the highest.
        QFile antigo(emPasta(QStringLiteral("spooler-0007.pdf")));
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
        antigo.close();
        for (const char *corte : {"TRASEIRO", "PONTA DE AGULHA", "DIANTEIRO"})
            EnviaTextoImpressora(QStringLiteral("^XA^FD%1^FS^XZ").arg(QLatin1String(corte)), QStringLiteral("TSPRN"));
        QCOMPARE(documentos(QStringLiteral("spooler*")), (QStringList{"spooler-0007.pdf", "spooler-0008.pdf", "spooler-0009.pdf",
                                                                       "spooler-0010.pdf"}));
        // The older file keeps its content, even though it is not a PDF.
        QCOMPARE(conteudo(emPasta(QStringLiteral("spooler-0007.pdf"))), QByteArray("antigo"));
        for (const char *n : {"spooler-0008.pdf", "spooler-0009.pdf", "spooler-0010.pdf"})
            QCOMPARE(paginas(conteudo(emPasta(QLatin1String(n)))), 1);
        // The configured path itself was never written.
        QVERIFY(!QFile::exists(pdf));
    }

    void spoolerEmPastaQueNaoExiste()
    {
        // A folder that does not exist makes the spooler fail to open, with the generic message.
        sessao->configurar(QStringLiteral("portas/TSPRN"), pasta() + QStringLiteral("/nao/existe/spool.pdf"));
        try {
            EnviaTextoImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("TSPRN"));
            QFAIL("imprimiu");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Problemas ao abrir conexão com a porta TSPRN da impressora !"));
        }
    }

    void etiquetaDeCamposNoTsprn()
    {
        const QString pdf = pasta() + QStringLiteral("/campos.pdf");
        sessao->configurar(QStringLiteral("portas/TSPRN"), pdf);
        // Builds the data for one label through the helpers: layout 20 with a single field read
        // from the pieces query.
        carcaca(*sessao, 1, QStringLiteral("0123/57"));
        layout(*sessao, 20, {{QStringLiteral("NOVO_LAYOUT"), 0}, {QStringLiteral("SQL"), sqlPecas()}});
        camposLayout(*sessao, 20, {{1, QStringLiteral("V"), "PECA", 12}});
        TImprimeEtqClass t;
        t.FIDLayout = 20;
        t.FDataAbate = kDataAbate;
        t.FQtdeEtiqueta = 1;
        // Sends the field-based label to the spooler port, so its output can be read as a PDF.
        t.FConfig[0].Porta = QStringLiteral("TSPRN");
        t.FConfig[0].Pecas = QStringLiteral("1,2,3");
        t.imprimirEtiquetas(nullptr, nullptr, QStringLiteral("0123"), false, 0, QString(), QString());
        // The field-label path reaches the spooler and produces a one-page job as campos-0001.pdf.
        QCOMPARE(paginas(conteudo(emPasta(QStringLiteral("campos-0001.pdf")))), 1);
    }

    void dialogoDePorta()
    {
        TF_PortaImpressao7 d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Porta Impressão"));
        QStringList itens;
        for (int i = 0; i < d.cbPorta->count(); ++i)
            itens << d.cbPorta->itemText(i);
        // Ten fixed names in this order. The combo is editable, so other port names can still be
        // typed.
        QCOMPARE(itens, (QStringList{"PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2", "COM3", "COM4"}));
        QVERIFY(d.cbPorta->isEditable());

        // Nothing chosen: the error box, the dialog stays, no file.
        d.show();
        QVERIFY(d.cbPorta->currentText().isEmpty());
        // OK with nothing typed shows the error box and leaves the dialog open.
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        QCOMPARE(ui::TesteDialogos::ultimoTexto(), QStringLiteral("A porta de impressão não foi selecionada!"));
        QVERIFY(d.isVisible());
        // Nothing is written when there is no choice.
        QVERIFY(!QFile::exists(QStringLiteral("PORT.INI")));

        d.cbPorta->setEditText(QStringLiteral("COM3"));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // PORT.INI holds the one line "[PORTA] COM3", with no line break after it.
        QCOMPARE(conteudo(QStringLiteral("PORT.INI")), QByteArray("[PORTA] COM3"));
    }

    void dialogoDePortaEhTelaBase()
    {
        TF_PortaImpressao7 d;
        // The dialog is built on the base form, so it inherits that form's tool bar and key
        // handling.
        QVERIFY(qobject_cast<ui::TCF_Single_Form7 *>(&d));
        QCOMPARE(d.btnOK->parentWidget(), d.ToolBar1); // on the white tool bar, with "&Sair"
        QCOMPARE(d.B_Sair->text(), QStringLiteral("&Sair"));
        d.show();
        // The dialog is made the active window, so keyboard events reach it and the focus check
        // can pass.
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Waits, with a timeout, until the combo has taken the focus.
        QTRY_VERIFY(d.cbPorta->hasFocus());
        // Enter moves on to the next field: nothing is confirmed.
        QTest::keyClicks(d.cbPorta, QStringLiteral("LPT2"));
        // Return only moves the focus on. It neither confirms the choice nor writes the file.
        QTest::keyClick(d.cbPorta, Qt::Key_Return);
        QVERIFY(!d.cbPorta->hasFocus());
        QVERIFY(d.isVisible());
        QVERIFY(!QFile::exists(QStringLiteral("PORT.INI")));
        // Ctrl+F4 closes like "&Sair".
        QTest::keyClick(&d, Qt::Key_F4, Qt::ControlModifier);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(QStringLiteral("PORT.INI")));
    }

    void dialogoLeEGravaPortIni()
    {
        QFile f(QStringLiteral("PORT.INI"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The value has blanks on both sides, and there is a second section after it.
        f.write("[PORTA]  LPT2  \r\n[OUTRA] X\r\n");
        f.close();
        // The value is read from the [PORTA] line with its blanks trimmed, and the other section
        // is ignored.
        QCOMPARE(TF_PortaImpressao7::portaGravada(), QStringLiteral("LPT2"));

        TF_PortaImpressao7 d;
        // The scripted answer for the next dialog shown: the port typed as TSPRN.
        ui::TesteDialogos::proximaResposta(QStringLiteral("TSPRN"));
        QCOMPARE(d.executar(), int(QDialog::Accepted));
        const ui::DialogoMostrado mostrado = ui::TesteDialogos::mostrados().value(0);
        QCOMPARE(mostrado.titulo, QStringLiteral("Porta Impressão"));
        // The dialog was opened showing the port read from the file.
        QCOMPARE(mostrado.texto, QStringLiteral("LPT2")); // what it showed, read from the file
        // The file is rewritten with only the [PORTA] line, so the [OUTRA] line is gone.
        QCOMPARE(conteudo(QStringLiteral("PORT.INI")), QByteArray("[PORTA] TSPRN"));

        // The scripted answer is a rejection, as if "&Sair" were pressed.
        ui::TesteDialogos::proximaResposta(int(QDialog::Rejected)); // "&Sair"
        QCOMPARE(TF_PortaImpressao7().executar(), int(QDialog::Rejected));
        // A rejected dialog leaves the file as it was.
        QCOMPARE(conteudo(QStringLiteral("PORT.INI")), QByteArray("[PORTA] TSPRN"));
    }
};

QTEST_MAIN(TestSaida)
#include "test_saida.moc"
