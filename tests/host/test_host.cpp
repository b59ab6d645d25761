// The library's entry points and life cycle: the connection text, the order
// of the calls, the clock rule, screens closed by the operator or by LibExit,
// and Qt's own texts in Portuguese.
#include "platform/qtcompat.h"
#include "classification/tf_classificacaofinal.h"
#include "db/embedded/engine.h"
#include "db/erros.h"
#include "dbtool/demo.h"
#include "devices/parpty.h"
#include "devices/portaleitor.h"
#include "host/biblioteca.h"
#include "host/traducoes.h"
#include "session/globallibrary.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"
#include "ui/tcf_global_form7.h"

#include <QApplication>
#include <QDialog>
#include <QLibrary>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QtTest>

using namespace korva;

namespace {

// A screen that counts how often it was closed the normal way.
class TelaContada : public ui::TCF_Global_Form7 {
public:
    explicit TelaContada(int *fechamentos) : m_fechamentos(fechamentos) { setWindowTitle(QStringLiteral("Classificação Final")); }
    void FormClose() override { ++*m_fechamentos; }

private:
    int *m_fechamentos;
};

// Run as a child process: a host without an application of its own loads the
// library, which then creates the application and its translations.
int hospedeiroSemAplicacao()
{
    QLibrary lib(QStringLiteral(KORVA_BIBLIOTECA));
    if (!lib.load())
        return 2;
    auto dbSync = reinterpret_cast<void (*)(int, int, const char *)>(lib.resolve("DBSyncXE"));
    auto libExit = reinterpret_cast<void (*)()>(lib.resolve("LibExit"));
    if (!dbSync || !libExit)
        return 2;
    dbSync(0, 0, "SERVER NAME=sqlite:/nao/existe"); // fails after the library set itself up
    if (!QCoreApplication::instance())
        return 3;
    QTextStream(stdout) << QCoreApplication::translate("QPlatformTheme", "Cancel") << QLatin1Char('|')
                        << QCoreApplication::translate("QPlatformTheme", "&Yes") << QLatin1Char('|')
                        << QCoreApplication::translate("QPlatformTheme", "&No") << Qt::flush;
    libExit();
    return 0;
}

} // namespace

class TestHost : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::SessaoTeste> sessao;
    int telasAbertas = 0;
    int fechamentos = 0;

    QString texto(const QString &empresa = QStringLiteral("1")) const
    {
        const auto &b = sessao->banco();
        return QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\nPASSWORD=%3\rDEFAULT COMPANY=%4")
            .arg(b.servidor(), b.cred().usuario, b.cred().senha, empresa);
    }

private slots:
    void init()
    {
        sessao = std::make_unique<teste::SessaoTeste>();
        delete Global_Library; // the library creates its own on the first call
        Global_Library = nullptr;
        host::reiniciarParaTeste();
        fechamentos = 0;
        host::definirFabricaTela([this] {
            ++telasAbertas;
            return new TelaContada(&fechamentos);
        });
        ui::TesteDialogos::ativar();
        db::EmbeddedEngine::setClockSkewSeconds(0);
    }
    void cleanup()
    {
        host::reiniciarParaTeste();
        host::definirFabricaTela(nullptr);
        db::EmbeddedEngine::setClockSkewSeconds(0);
        ui::TesteDialogos::ativar(false);
        sessao.reset();
    }

    void textoDeConexao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("chaves minúsculas, CR LF misturados")
            << "server name=sqlite:/x\r\nuser name=u\rpassword=p\ndefault company=12"
            << QStringList{"sqlite:/x", "u", "p", "12"};
        QTest::newRow("branco antes do igual não casa") << "SERVER NAME =a\nUSER NAME=u" << QStringList{"", "u", "", ""};
        QTest::newRow("valor não aparado, primeira linha vence")
            << "PASSWORD= s e \nPASSWORD=outra\nCHAVE=X\n\n" << QStringList{"", "", " s e ", ""};
        QTest::newRow("igual no valor") << "PASSWORD=a=b" << QStringList{"", "", "a=b", ""};
    }
    void textoDeConexao()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, esperado);
        const host::TextoConexao t = host::lerTextoConexao(texto);
        QCOMPARE((QStringList{t.servidor, t.usuario, t.senha, t.empresaPadrao}), esperado);
    }

    void conectaEDefineEmpresa()
    {
        host::DBSyncXE(texto(QStringLiteral("12")));
        QCOMPARE(host::estado(), host::Estado::Conectada);
        QCOMPARE(Global_Library->EmpresaSessao(), 12);
        host::SetEmpresa(4);
        QCOMPARE(Global_Library->EmpresaSessao(), 4);
        host::DBSyncXE(texto().remove(QStringLiteral("DEFAULT COMPANY=1")));
        QCOMPARE(Global_Library->EmpresaSessao(), 0);
    }

    // A company code that is no company is refused before connecting;
    // the server path of an error is cut, however long the text.
    void empresaInvalida_data()
    {
        QTest::addColumn<QString>("empresa");
        for (const char *v : {"abc", "-1", "1e308", "2,5", "10000"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }
    void empresaInvalida()
    {
        QFETCH(QString, empresa);
        try {
            host::DBSyncXE(texto(empresa));
            QFAIL("conectou");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Texto de conexão inválido: DEFAULT COMPANY=%1 não é um código de empresa "
                                                  "(um número inteiro de 0 a 9999).").arg(empresa));
        }
        QCOMPARE(host::estado(), host::Estado::Carregada);
    }
    void caminhoEnormeCortadoNaMensagem()
    {
        const QString caminho = QStringLiteral("/tmp/") + QString(100 * 1024, u'x');
        try {
            host::DBSyncXE(QStringLiteral("SERVER NAME=sqlite:%1\nUSER NAME=u\nPASSWORD=p").arg(caminho));
            QFAIL("conectou");
        } catch (const Erro &e) {
            QVERIFY2(e.mensagem().size() < 300, qPrintable(e.mensagem().left(300)));
            QVERIFY(e.mensagem().startsWith(QStringLiteral("Banco de dados local não encontrado em \"/tmp/xxx")));
        }
    }

    void falhaDeConexaoChegaAoHost()
    {
        try {
            host::DBSyncXE(texto().replace(sessao->banco().cred().senha, QStringLiteral("errada")));
            QFAIL("conectou");
        } catch (const Erro &e) {
            QVERIFY(e.mensagem().startsWith(u"ORA-01017"));
        }
        QCOMPARE(host::estado(), host::Estado::Carregada);
        QVERIFY_THROWS_EXCEPTION(Erro, host::Ex_F_ClassificacaoFinal(false));
    }

    // A text without a usable SERVER NAME says what is wrong with it, not
    // that some database driver is missing.
    void textoSemServidor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("inicio");
        QTest::newRow("espaços em volta do igual") << "SERVER NAME = x\nUSER NAME=u\nPASSWORD=p"
                                                   << "Texto de conexão inválido: a chave SERVER NAME deve vir colada";
        QTest::newRow("sem SERVER NAME") << "USER NAME=u\nPASSWORD=p" << "Texto de conexão inválido: falta a linha SERVER NAME=";
        QTest::newRow("SERVER NAME vazio") << "SERVER NAME=\nUSER NAME=u" << "Texto de conexão inválido: falta a linha SERVER NAME=";
    }
    void textoSemServidor()
    {
        QFETCH(QString, texto);
        QFETCH(QString, inicio);
        try {
            host::DBSyncXE(texto);
            QFAIL("conectou");
        } catch (const Erro &e) {
            QVERIFY2(e.mensagem().startsWith(inicio), qPrintable(e.mensagem()));
        }
        QCOMPARE(host::estado(), host::Estado::Carregada);
    }

    void chamadasForaDeOrdem()
    {
        QVERIFY_THROWS_EXCEPTION(Erro, host::Ex_F_ClassificacaoFinal(true));
        QVERIFY_THROWS_EXCEPTION(Erro, host::SetEmpresa(1));
        host::DBSyncXE(texto());
        host::LibExit();
        QVERIFY(!Global_Library);
        QVERIFY_THROWS_EXCEPTION(Erro, host::DBSyncXE(texto()));
        QVERIFY_THROWS_EXCEPTION(Erro, host::Ex_F_ClassificacaoFinal(false));
        host::LibExit(); // a second LibExit is harmless
    }

    void duasTelasNaoModais()
    {
        host::DBSyncXE(texto());
        db::EmbeddedEngine::setClockSkewSeconds(10 * 3600); // no clock check when not modal
        host::Ex_F_ClassificacaoFinal(false);
        QDialog *primeira = host::F_ClassificacaoFinal();
        host::Ex_F_ClassificacaoFinal(false);
        QDialog *segunda = host::F_ClassificacaoFinal();
        QVERIFY(primeira && segunda && primeira != segunda);
        QVERIFY(primeira->isVisible() && segunda->isVisible());
        QVERIFY(ui::TesteDialogos::mostrados().isEmpty());
    }

    void relogioNoModal_data()
    {
        QTest::addColumn<int>("segundosAtras");
        QTest::addColumn<bool>("abre");
        QTest::newRow("exatamente 3 horas") << 3 * 3600 << true;
        QTest::newRow("3 horas e 1 minuto") << 3 * 3600 + 60 << false;
        QTest::newRow("3 horas e 1 minuto adiantado") << -(3 * 3600 + 60) << false;
    }
    void relogioNoModal()
    {
        QFETCH(int, segundosAtras);
        QFETCH(bool, abre);
        host::DBSyncXE(texto());
        // The local clock is read right after the server's: derive it from the server.
        host::definirRelogioLocal([segundosAtras] {
            return db::fromDelphiDate(Global_Library->DataHoraServidor()).addSecs(-segundosAtras);
        });
        bool exibida = false;
        QObject contexto; // a screen never shown leaves the timer pending: it goes with the test
        QTimer::singleShot(0, &contexto, [&] {
            if (auto *d = host::F_ClassificacaoFinal(); d && d->isVisible()) {
                exibida = true;
                d->reject();
            }
        });
        host::Ex_F_ClassificacaoFinal(true);
        QCOMPARE(exibida, abre);
        QCOMPARE(ui::TesteDialogos::ultimoTexto(),
                 abre ? QString() : QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        QVERIFY(!host::F_ClassificacaoFinal()); // destroyed before returning
    }

    void telaFechadaPeloOperadorEhLiberada()
    {
        host::DBSyncXE(texto());
        host::Ex_F_ClassificacaoFinal(false);
        QPointer<QDialog> primeira = host::F_ClassificacaoFinal();
        host::Ex_F_ClassificacaoFinal(false);
        QPointer<QDialog> segunda = host::F_ClassificacaoFinal();
        primeira->close(); // the operator's close button
        QCOMPARE(fechamentos, 1);
        QTRY_VERIFY(primeira.isNull());
        QVERIFY(segunda && segunda->isVisible());
        // Sair (reject) is a close too.
        segunda->reject();
        QTRY_VERIFY(segunda.isNull());
        QCOMPARE(fechamentos, 2);
        QVERIFY(!host::F_ClassificacaoFinal());
    }

    void hospedeiroSemLacoDoQtLiberaNaProximaAbertura()
    {
        // A Win32/VCL host runs its own message loop: Qt's deferred deletes
        // never come, so a closed screen goes at the next call instead.
        host::DBSyncXE(texto());
        host::Ex_F_ClassificacaoFinal(false);
        QPointer<QDialog> primeira = host::F_ClassificacaoFinal();
        primeira->close();
        QVERIFY(primeira); // no Qt loop has run
        host::Ex_F_ClassificacaoFinal(false);
        QVERIFY(primeira.isNull());
        QVERIFY(host::F_ClassificacaoFinal() && host::F_ClassificacaoFinal()->isVisible());
    }

    void libExitFechaAsTelasAbertas()
    {
        host::DBSyncXE(texto());
        host::Ex_F_ClassificacaoFinal(false);
        QPointer<QDialog> fechada = host::F_ClassificacaoFinal();
        host::Ex_F_ClassificacaoFinal(false);
        QPointer<QDialog> aberta = host::F_ClassificacaoFinal();
        fechada->close(); // closed, not yet released: the host's loop has not run
        QCOMPARE(fechamentos, 1);
        host::LibExit();
        QCOMPARE(fechamentos, 2); // the open one closed once, the closed one not again
        QVERIFY(fechada.isNull() && aberta.isNull());
    }

    // The real screen: closing it at LibExit keeps the reader's settings.
    void libExitGravaOPortIniDoLeitor()
    {
        const QString estacao = QStringLiteral("ESTACAO-HOST");
        qputenv("ClientName", estacao.toUtf8());
        dbtool::OpcoesDemo o;
        o.dia = QDate::currentDate();
        o.estacao = estacao;
        dbtool::gerarDemo(sessao->fx(), o);
        teste::ParPty pty;
        sessao->configurar(QStringLiteral("portas/COM5"), pty.estacao());
        host::definirFabricaTela(nullptr);
        host::DBSyncXE(texto());
        host::Ex_F_ClassificacaoFinal(false);
        auto *tela = qobject_cast<classificacao::TF_ClassificacaoFinal *>(host::F_ClassificacaoFinal());
        QVERIFY(tela);
        QTRY_VERIFY(tela->ComPortLeitor->aberta());
        const QString portIni = sessao->pastaTemporaria() + QStringLiteral("/trabalho/PORT.INI");
        QFile::remove(portIni);
        host::LibExit();
        qunsetenv("ClientName");
        QVERIFY(QFile::exists(portIni));
        QCOMPARE(QSettings(portIni, QSettings::IniFormat).value(QStringLiteral("ComPortLeitor/Port")).toString(), QStringLiteral("COM5"));
    }

    void textosDoQtEmPortugues()
    {
        // The library's own application.
        QProcess filho;
        filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--sem-aplicacao")});
        QVERIFY(filho.waitForFinished(30000));
        QCOMPARE(filho.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(filho.readAllStandardOutput()), QStringLiteral("Cancelar|&Sim|&Não"));
        // A host's own application, as the README tells a host to do.
        QVERIFY(host::instalarTraducoesQt());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    }

    void exportacoesGuardamOErro()
    {
        QLibrary lib(QStringLiteral(KORVA_BIBLIOTECA));
        QVERIFY2(lib.load(), qPrintable(lib.errorString()));
        auto dbSync = reinterpret_cast<void (*)(int, int, const char *)>(lib.resolve("DBSyncXE"));
        auto abrir = reinterpret_cast<void (*)(int, unsigned char)>(lib.resolve("Ex_F_ClassificacaoFinal"));
        auto ultimoErro = reinterpret_cast<const char *(*)()>(lib.resolve("UltimoErro"));
        QVERIFY(dbSync && abrir && ultimoErro);
        // The shared library has its own settings: it finds them through the environment.
        qputenv("KORVA_CONFIG", sessao->arquivoConfiguracao().toLocal8Bit());
        abrir(0, 1);
        QVERIFY(QString::fromUtf8(ultimoErro()).startsWith(u"Conexão com o banco de dados não estabelecida"));
        dbSync(0, 0, texto().toLocal8Bit().constData());
        QCOMPARE(QString::fromUtf8(ultimoErro()), QString());
        dbSync(0, 0, "SERVER NAME=sqlite:/nao/existe");
        QVERIFY(QString::fromUtf8(ultimoErro()).contains(u"não encontrado"));
    }
};

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--sem-aplicacao") == 0)
        return hospedeiroSemAplicacao();
    QApplication app(argc, argv);
    TestHost t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_host.moc"
