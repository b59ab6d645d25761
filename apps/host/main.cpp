// korva-host: plays the plant's management application. It loads the
// classification library by path, hands it the connection text, optionally
// switches the company, opens the screen (modal or not) and unloads it.
//   korva-host [--biblioteca CAMINHO] --conexao ARQUIVO|- [--empresa N] [--nao-modal]
// The connection text holds a password: it comes from a file (readable only
// by its owner) or, with "-", from standard input; never from the command
// line, which every local user can read.
// Exit code 0 on success; on a library error its message goes to stderr and
// the exit code is 1 (2 for a usage error).
#include "host/traducoes.h"

#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QTextStream>

using FnDBSyncXE = void (*)(int, int, const char *);
using FnSetEmpresa = void (*)(double);
using FnEx = void (*)(int, unsigned char);
using FnLibExit = void (*)();
using FnUltimoErro = const char *(*)();

static QString opcao(const QStringList &args, const QString &nome)
{
    const int i = args.indexOf(nome);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The library uses this application: Qt's own texts are ours to translate.
    korva::host::instalarTraducoesQt();
    QTextStream err(stderr);
    const QStringList args = app.arguments();

    QString caminho = opcao(args, QStringLiteral("--biblioteca"));
    if (caminho.isEmpty())
        caminho = QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/libClassificacaoFinal");
    QString texto;
    const QString arquivo = opcao(args, QStringLiteral("--conexao"));
    if (!arquivo.isEmpty()) {
        QFile f;
        const bool aberto = arquivo == u"-" ? f.open(stdin, QIODevice::ReadOnly) : (f.setFileName(arquivo), f.open(QIODevice::ReadOnly));
        if (!aberto) {
            err << "Não foi possível ler o arquivo de conexão " << arquivo << "\n";
            return 2;
        }
        texto = QString::fromLocal8Bit(f.readAll());
    }
    if (texto.isEmpty() || args.contains(QStringLiteral("--texto"))) {
        err << "uso: korva-host [--biblioteca CAMINHO] --conexao ARQUIVO|- [--empresa N] [--nao-modal]\n"
               "  --conexao ARQUIVO  o texto de conexão (SERVER NAME=..., USER NAME=..., PASSWORD=..., DEFAULT COMPANY=...)\n"
               "  --conexao -        o mesmo texto lido da entrada padrão (a senha não aparece na linha de comando)\n";
        return 2;
    }

    QLibrary lib(caminho);
    if (!lib.load()) {
        err << "Não foi possível carregar a biblioteca: " << lib.errorString() << "\n";
        return 1;
    }
    auto dbSync = reinterpret_cast<FnDBSyncXE>(lib.resolve("DBSyncXE"));
    auto setEmpresa = reinterpret_cast<FnSetEmpresa>(lib.resolve("SetEmpresa"));
    auto abrir = reinterpret_cast<FnEx>(lib.resolve("Ex_F_ClassificacaoFinal"));
    auto libExit = reinterpret_cast<FnLibExit>(lib.resolve("LibExit"));
    auto ultimoErro = reinterpret_cast<FnUltimoErro>(lib.resolve("UltimoErro"));
    if (!dbSync || !setEmpresa || !abrir || !libExit || !ultimoErro) {
        err << "A biblioteca não exporta as funções esperadas.\n";
        return 1;
    }
    auto falhou = [&](const char *onde) {
        const QString msg = QString::fromUtf8(ultimoErro());
        if (msg.isEmpty())
            return false;
        err << onde << ": " << msg << "\n";
        return true;
    };

    int codigo = 0;
    const QByteArray ansi = texto.toLocal8Bit();
    dbSync(0, 0, ansi.constData());
    if (falhou("DBSyncXE"))
        codigo = 1;
    const QString empresa = opcao(args, QStringLiteral("--empresa"));
    if (!codigo && !empresa.isEmpty()) {
        setEmpresa(empresa.toDouble());
        if (falhou("SetEmpresa"))
            codigo = 1;
    }
    if (!codigo) {
        const bool modal = !args.contains(QStringLiteral("--nao-modal"));
        abrir(0, modal ? 1 : 0);
        if (falhou("Ex_F_ClassificacaoFinal"))
            codigo = 1;
        else if (!modal)
            app.exec(); // the screen runs on the host's loop until it is closed
    }
    libExit();
    falhou("LibExit");
    return codigo;
}
