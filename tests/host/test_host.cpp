// The library's entry points and life cycle.
#include "db/embedded/engine.h"
#include "db/erros.h"
#include "host/biblioteca.h"
#include "session/globallibrary.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"

#include <QApplication>
#include <QDialog>
#include <QLibrary>
#include <QTimer>
#include <QtTest>

using namespace korva;

class TestHost : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::SessaoTeste> sessao;
    int telasAbertas = 0;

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
        host::definirFabricaTela([this] {
            ++telasAbertas;
            auto *d = new QDialog;
            d->setWindowTitle(QStringLiteral("Classificação Final"));
            return d;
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
        QTimer::singleShot(0, [&] {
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

QTEST_MAIN(TestHost)
#include "test_host.moc"
