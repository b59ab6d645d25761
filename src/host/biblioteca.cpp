#include "host/biblioteca.h"

#include "classification/tf_classificacaofinal.h"
#include "db/erros.h"
#include "dialogs/tf_pesquisaglobal7.h"
#include "dialogs/tf_pesquisaglobal7report.h"
#include "db/types.h"
#include "host/traducoes.h"
#include "integration/fila.h"
#include "session/globallibrary.h"
#include "ui/operador.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

namespace korva::host {

namespace {

Estado g_estado = Estado::Carregada;
bool g_iniciada = false;
QApplication *g_app = nullptr; // only when the host had none
std::function<QDateTime()> g_relogio;
std::function<QDialog *()> g_fabrica;
QPointer<QDialog> g_ultimaTela;
QList<QPointer<QDialog>> g_telas;     // non-modal screens still open
QList<QPointer<QDialog>> g_fechadas;  // closed, to be released by the host's loop

int g_argc = 1;
char g_arg0[] = "ClassificacaoFinal";
char *g_argv[] = {g_arg0, nullptr};

// What loading the library does, run on the first entry call: Qt needs its
// application object before any widget, and nothing heavy may run while the
// host is still loading the library.
void iniciar()
{
    if (g_estado == Estado::Finalizada)
        throw Erro(QStringLiteral("A biblioteca já foi finalizada (LibExit); nenhuma outra chamada é aceita."));
    if (g_iniciada)
        return;
    if (!QApplication::instance()) {
        g_app = new QApplication(g_argc, g_argv);
        instalarTraducoesQt();
    }
    if (!Global_Library)
        Global_Library = new TGlobal_Library;
    if (!dialogs::F_PesquisaGlobal7)
        dialogs::F_PesquisaGlobal7 = new dialogs::TF_PesquisaGlobal7;
    if (!dialogs::F_PesquisaGlobal7Report)
        dialogs::F_PesquisaGlobal7Report = new dialogs::TF_PesquisaGlobal7Report;
    g_iniciada = true;
}

QDateTime agoraLocal() { return g_relogio ? g_relogio() : QDateTime::currentDateTime(); }

} // namespace

TextoConexao lerTextoConexao(const QString &texto)
{
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    const QStringList linhas = texto.split(quebra);
    auto chave = [&](const char *nome) {
        for (const QString &linha : linhas) {
            const int igual = linha.indexOf(u'=');
            if (igual < 0)
                continue;
            if (linha.left(igual).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                return linha.mid(igual + 1);
        }
        return QString();
    };
    return {chave("SERVER NAME"), chave("USER NAME"), chave("PASSWORD"), chave("DEFAULT COMPANY")};
}

Estado estado() { return g_estado; }

// Without a server the connect could only fail with a driver's message that
// misleads (the Oracle driver missing); the text itself is what is wrong.
static void verificaServidor(const QString &texto, const TextoConexao &t)
{
    if (!t.servidor.trimmed().isEmpty())
        return;
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    bool comEspacos = false;
    for (const QString &linha : texto.split(quebra)) {
        const QString chave = linha.left(linha.indexOf(u'='));
        comEspacos = comEspacos
            || (linha.contains(u'=') && chave != chave.trimmed() && chave.simplified().compare(QLatin1String("SERVER NAME"), Qt::CaseInsensitive) == 0);
    }
    if (comEspacos)
        throw Erro(QStringLiteral("Texto de conexão inválido: a chave SERVER NAME deve vir colada ao \"=\" (SERVER NAME=servidor), "
                                  "sem espaços antes dele."));
    throw Erro(QStringLiteral("Texto de conexão inválido: falta a linha SERVER NAME=servidor (sqlite:<pasta> para o banco local, "
                              "odbc:<fonte de dados> ou o nome do serviço Oracle)."));
}

// A company code that is no company (letters, a sign, a fraction, a huge
// number) would open the station as company 0 without a word. No value at
// all is company 0, as the session sets it.
static void verificaEmpresa(const QString &valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return;
    bool ok = false;
    const double n = QLocale().toDouble(v, &ok);
    if (ok && n >= 0 && n <= 9999 && n == std::floor(n))
        return;
    throw Erro(QStringLiteral("Texto de conexão inválido: DEFAULT COMPANY=%1 não é um código de empresa (um número inteiro de 0 a 9999).")
                   .arg(db::resumoParaMensagem(v, 40)));
}

void DBSyncXE(const QString &textoConexao)
{
    iniciar();
    const TextoConexao t = lerTextoConexao(textoConexao);
    db::Connection &c = Global_Library->DBXConnection;
    c.close();
    c.setDatabase(t.servidor);
    c.setUserName(t.usuario);
    c.setPassword(t.senha);
    c.setParam(QStringLiteral("DEFAULT COMPANY"), t.empresaPadrao);
    g_estado = Estado::Carregada;
    verificaServidor(textoConexao, t);
    verificaEmpresa(t.empresaPadrao);
    c.open();
    g_estado = Estado::Conectada;
}

void SetEmpresa(double codigoEmpresa)
{
    iniciar();
    if (g_estado != Estado::Conectada)
        throw Erro(QStringLiteral("Conexão com o banco de dados não estabelecida: chame DBSyncXE antes de SetEmpresa."));
    Global_Library->SetEmpresa(codigoEmpresa);
}

bool relogiosCompativeis(const QDateTime &local, double servidorDias)
{
    const QDateTime servidor = db::fromDelphiDate(servidorDias);
    return qAbs(servidor.msecsTo(local)) <= qint64(3) * 3600 * 1000;
}

void Ex_F_ClassificacaoFinal(bool modal)
{
    iniciar();
    if (g_estado != Estado::Conectada)
        throw Erro(QStringLiteral("Conexão com o banco de dados não estabelecida: chame DBSyncXE antes de abrir a tela."));
    // Creation already reads the company and the station's parameters.
    QDialog *tela = g_fabrica ? g_fabrica() : ui::TCF_Global_Form7::cria<classificacao::TF_ClassificacaoFinal>().release();
    g_ultimaTela = tela;
    if (!modal) {
        // A host with a loop of its own (not Qt's) never delivers deleteLater:
        // screens closed since the last call go now, from the host's call.
        const QList<QPointer<QDialog>> fechadas = g_fechadas;
        g_fechadas.clear();
        for (const QPointer<QDialog> &t : fechadas)
            delete t.data();
        g_telas.append(tela);
        // Closed by the operator, the screen goes as soon as the host's loop
        // runs again: a host that opens and closes it all day must not grow.
        QObject::connect(tela, &QDialog::finished, tela, [tela] {
            g_telas.removeAll(tela);
            g_fechadas.append(tela);
            tela->deleteLater();
        });
        tela->show();
        return;
    }
    try {
        const double servidor = Global_Library->DataHoraServidor();
        const QDateTime local = agoraLocal();
        if (!relogiosCompativeis(local, servidor))
            ui::aviso(nullptr, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        else
            tela->exec();
    } catch (...) {
        delete tela;
        throw;
    }
    delete tela;
}

void LibExit()
{
    if (g_estado == Estado::Finalizada)
        return;
    // Screens still open are closed the normal way (their FormClose keeps the
    // reader's settings in PORT.INI), then released: they hold queries on
    // the connection, so they go first.
    const QList<QPointer<QDialog>> abertas = g_telas;
    for (const QPointer<QDialog> &t : abertas)
        if (t)
            t->close();
    const QList<QPointer<QDialog>> telas = g_telas + g_fechadas;
    g_telas.clear();
    g_fechadas.clear();
    for (const QPointer<QDialog> &t : telas)
        delete t.data();
    // The queue's sender has a connection of its own: it ends before the session.
    integracao::paraRemetente();
    // In this order, each global cleared before its object goes.
    auto *pesquisa = dialogs::F_PesquisaGlobal7;
    dialogs::F_PesquisaGlobal7 = nullptr;
    delete pesquisa;
    auto *relatorio = dialogs::F_PesquisaGlobal7Report;
    dialogs::F_PesquisaGlobal7Report = nullptr;
    delete relatorio;
    TGlobal_Library *gl = Global_Library;
    Global_Library = nullptr;
    delete gl;
    g_estado = Estado::Finalizada;
    if (g_app) {
        delete g_app;
        g_app = nullptr;
    }
}

void definirRelogioLocal(std::function<QDateTime()> relogio) { g_relogio = std::move(relogio); }
void definirFabricaTela(std::function<QDialog *()> fabrica) { g_fabrica = std::move(fabrica); }
QDialog *F_ClassificacaoFinal() { return g_ultimaTela.data(); }

} // namespace korva::host

namespace korva::host {
void reiniciarParaTeste()
{
    if (g_estado != Estado::Finalizada)
        LibExit();
    g_estado = Estado::Carregada;
    g_iniciada = false;
    g_relogio = nullptr;
}
} // namespace korva::host
