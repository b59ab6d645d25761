// korva-db: creates the embedded database and fills it.
//   korva-db criar <pasta> [--senha S] [--senha-papel P]
//   korva-db demo <pasta> [--estacao NOME] [--dia dd/mm/aaaa] [--carcacas-empresa2 N] [--porta-empresa2 PORTA]
//   korva-db novo-dia <pasta> [as demo]   (a new demo day in the folder, keeping the station's settings)
//   korva-db historico <pasta> --dias N [--carcacas N]
//   korva-db resumo <pasta>
//   korva-db livres <pasta> [--empresa N] [--quantos N]
//   korva-db linha <pasta> [--empresa N] [--ritmo SEGUNDOS] [--limite N] [--leitor ARQ] [--impressoras PASTA]
//   korva-db modo-ia <pasta> [--empresa N] [--desligar]
//   korva-db integracao <pasta> [--quantos N]
//   korva-db fila <pasta> [--arquivo ARQ] [--enviados N] [--reenviar] [--reenviar-recusados [ID]] [--descartar ID]
//   korva-db verificar <conexão>   (sqlite:<pasta>, odbc:<dsn> or an Oracle net service name;
//                                   user and passwords from KORVA_USUARIO, KORVA_SENHA and
//                                   KORVA_SENHA_PAPEL, or from the folder's credenciais.ini)
// Credentials of a database created here are kept in <pasta>/credenciais.ini
// (readable only by its owner); the demo's settings file for the library is
// <pasta>/classificacaofinal.ini.
#include "dbtool/demo.h"
#include "dbtool/integracao.h"
#include "dbtool/linha.h"
#include "dbtool/novodia.h"
#include "dbtool/verificacao.h"

#include "db/erros.h"
#include "db/embedded/diarios.h"
#include "db/embedded/setup.h"
#include "integration/fila.h"
#include "regras/rastreabilidade.h"
#include "platform/arquivos.h"
#include "platform/estacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>
#include <cstdio>

using namespace korva;
using namespace korva::dbtool;

static QTextStream out(stdout);

static QString option(const QStringList &args, const QString &name, const QString &def = {})
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : def;
}

static QString novaSenha()
{
    return db::newRolePassword().left(16).toLower();
}

// The library's settings file and the host's connection text for the demo.
static void gravarConfiguracaoDemo(const QString &pasta, const Credenciais &c, const OpcoesDemo &o)
{
    const QString ini = QDir(pasta).filePath(QStringLiteral("classificacaofinal.ini"));
    platform::criaArquivoPrivado(ini); // it keeps the role's password
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("banco/senha_papel"), c.senhaPapel);
        s.setValue(QStringLiteral("portas/") + o.portaLeitor, QDir(pasta).filePath(QStringLiteral("leitor-estacao")));
        s.setValue(QStringLiteral("portas/LPT1"), QStringLiteral("tcp://127.0.0.1:9101"));
        s.setValue(QStringLiteral("portas/LPT2"), QStringLiteral("tcp://127.0.0.1:9102"));
        s.setValue(QStringLiteral("portas/PRN"), QStringLiteral("tcp://127.0.0.1:9103"));
        s.setValue(QStringLiteral("portas/TSPRN"), QDir(pasta).filePath(QStringLiteral("spooler.pdf")));
        s.setValue(QStringLiteral("pastas/trabalho"), QDir(pasta).filePath(QStringLiteral("trabalho")));
        s.setValue(QStringLiteral("pastas/dados"), QDir(pasta).filePath(QStringLiteral("dados")));
    }
    platform::gravaArquivoPrivado(QDir(pasta).filePath(QStringLiteral("conexao.txt")),
                                  QStringLiteral("SERVER NAME=sqlite:%1\nUSER NAME=%2\nPASSWORD=%3\nDEFAULT COMPANY=1\n")
                                      .arg(pasta, c.usuario, c.senha)
                                      .toLocal8Bit());
}

static Credenciais lerCredenciais(const QString &pasta)
{
    QSettings s(QDir(pasta).filePath(QStringLiteral("credenciais.ini")), QSettings::IniFormat);
    Credenciais c;
    c.usuario = s.value(QStringLiteral("banco/usuario"), c.usuario).toString();
    c.senha = s.value(QStringLiteral("banco/senha")).toString();
    c.senhaPapel = s.value(QStringLiteral("banco/senha_papel")).toString();
    if (c.senha.isEmpty())
        throw Erro(QStringLiteral("Credenciais não encontradas em %1/credenciais.ini").arg(pasta));
    return c;
}

static void gravarCredenciais(const QString &pasta, const Credenciais &c)
{
    const QString file = QDir(pasta).filePath(QStringLiteral("credenciais.ini"));
    platform::criaArquivoPrivado(file);
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("banco/usuario"), c.usuario);
        s.setValue(QStringLiteral("banco/senha"), c.senha);
        s.setValue(QStringLiteral("banco/senha_papel"), c.senhaPapel);
    }
}

// The plant's database (or an embedded one) against what the station needs.
// Passwords come from the environment, never from the command line.
static int verificar(const QString &alvo)
{
    const bool embutido = alvo.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive) || QDir(alvo).exists();
    const QString servidor = embutido && !alvo.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)
        ? QStringLiteral("sqlite:") + QDir(alvo).absolutePath()
        : alvo;
    Credenciais c;
    if (embutido)
        c = lerCredenciais(servidor.mid(7));
    const QString usuario = qEnvironmentVariable("KORVA_USUARIO");
    const QString senha = qEnvironmentVariable("KORVA_SENHA");
    const QString senhaPapel = qEnvironmentVariable("KORVA_SENHA_PAPEL");
    if (!usuario.isEmpty())
        c.usuario = usuario;
    if (!senha.isEmpty())
        c.senha = senha;
    if (!senhaPapel.isEmpty())
        c.senhaPapel = senhaPapel;
    if (c.senha.isEmpty() || c.senhaPapel.isEmpty())
        throw Erro(QStringLiteral("Informe a senha do usuário e a do papel em KORVA_SENHA e KORVA_SENHA_PAPEL (e o usuário em KORVA_USUARIO)."));
    db::Connection conexao;
    conexao.setDatabase(servidor);
    conexao.setUserName(c.usuario);
    conexao.setPassword(c.senha);
    const Verificacao v = verificaBanco(conexao, c.senhaPapel);
    out << v.relatorio;
    return v.faltando == 0 ? 0 : 1;
}

// The demo day in a database of the folder, its staff logins and the
// library's settings for the folder; returns the day (the caller writes it
// last: a folder with its "dia" is complete) and how long it took in ms.
struct DemoPreparada {
    QDate dia;
    qint64 ms = 0;
};
static DemoPreparada preparaDemo(Fixture &f, const QStringList &args)
{
    const QString pasta = f.pasta();
    OpcoesDemo o;
    o.estacao = option(args, QStringLiteral("--estacao"), platform::nomeComputador());
    o.portaLeitor = option(args, QStringLiteral("--porta-leitor"), o.portaLeitor);
    o.senhaEcotrace = novaSenha();
    o.senhaIa = novaSenha();
    o.carcacasEmpresa2 = option(args, QStringLiteral("--carcacas-empresa2"), QString::number(o.carcacasEmpresa2)).toInt();
    o.portaEmpresa2 = option(args, QStringLiteral("--porta-empresa2"));
    const QString dia = option(args, QStringLiteral("--dia"));
    if (!dia.isEmpty())
        o.dia = QDate::fromString(dia, QStringLiteral("dd/MM/yyyy"));
    if (!o.dia.isValid())
        throw Erro(QStringLiteral("Dia inválido: %1 (use dd/mm/aaaa)").arg(dia));
    QElapsedTimer t;
    t.start();
    gerarDemo(f, o);
    // Staff logins of the demo and the library's settings for this folder.
    QSettings cred(QDir(pasta).filePath(QStringLiteral("credenciais.ini")), QSettings::IniFormat);
    for (const char *usuario : {"SUPERVISOR", "OPERADOR"}) {
        const QString senha = novaSenha();
        db::setDatabaseUser(pasta, QString::fromLatin1(usuario), senha);
        cred.setValue(QStringLiteral("usuarios/") + QString::fromLatin1(usuario), senha);
    }
    gravarConfiguracaoDemo(pasta, f.credenciais(), o);
    return {o.dia, t.elapsed()};
}

// What a new day would lose in the folder's station queue: items still to
// send, items the service refused (they wait for IT) or a damaged file set
// aside; empty when nothing.
static QString filaComItens(const QString &pasta)
{
    const QString fila = arquivoFilaDaPasta(pasta);
    try {
        const ItensDaFila n = itensDaFila(fila);
        auto itens = [](int k) { return k == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 itens").arg(k); };
        if (n.pendentes > 0 && n.recusados == 0)
            return QStringLiteral("A fila de rastreabilidade da estação tem %1 para enviar (%2).").arg(itens(n.pendentes), fila);
        if (n.recusados > 0)
            return QStringLiteral("A fila de rastreabilidade da estação tem %1 para enviar e %2 pelo serviço, à espera do TI "
                                  "(%3: korva-db fila --reenviar-recusados ou --descartar).")
                .arg(itens(n.pendentes),
                     n.recusados == 1 ? QStringLiteral("1 recusado") : QStringLiteral("%1 recusados").arg(n.recusados), fila);
        if (!n.danificadas.isEmpty())
            return QStringLiteral("A fila de rastreabilidade da estação tem arquivos danificados guardados (%1): confira o que eles tinham "
                                  "no log de integração e apague-os antes de um novo dia.")
                .arg(n.danificadas.join(QStringLiteral(", ")));
    } catch (const Erro &e) {
        return e.mensagem();
    }
    return {};
}

// A folder the new day may replace: missing, empty, or a demo's.
static bool pastaDeDemonstracao(const QString &pasta)
{
    const QDir d(pasta);
    if (!d.exists() || d.isEmpty())
        return true;
    for (const char *arquivo : {"main.db", "dia", "credenciais.ini"})
        if (d.exists(QString::fromLatin1(arquivo)))
            return true;
    return false;
}

// A new demo day in the folder: a new database with the station's settings
// of the last day. A station queue with items still to send keeps the whole
// day as it is (the items belong to that day's database): exit code 3.
static int novoDia(const QString &pasta, const QStringList &args)
{
    // The last day is set aside here until the new one is complete: a run
    // killed midway leaves either a complete new day or the last one.
    const QString anterior = pasta + QStringLiteral(".anterior");
    if (QFileInfo::exists(anterior)) {
        if (diaGravado(pasta)) {
            QDir(anterior).removeRecursively();
        } else if (!QDir(pasta).removeRecursively() || !QDir().rename(anterior, pasta)) {
            throw Erro(QStringLiteral("Um novo dia anterior foi interrompido e a pasta %1 não pôde voltar de %2; confira as duas.")
                           .arg(pasta, anterior));
        }
    }
    if (!pastaDeDemonstracao(pasta))
        throw Erro(QStringLiteral("A pasta %1 não é de uma demonstração (não tem main.db, dia nem credenciais.ini): nada foi apagado.")
                       .arg(pasta));
    const bool havia = QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("main.db")));
    const QString diaAnterior = diaDaPasta(pasta).toString(QStringLiteral("dd/MM/yyyy"));
    ConfiguracaoEstacao guardada;
    if (QFileInfo::exists(pasta)) {
        const QString motivo = filaComItens(pasta);
        if (!motivo.isEmpty()) {
            out << motivo
                << QStringLiteral("\nO dia de demonstração %1 continua, com o seu banco e a sua fila: nada foi apagado. Com a estação "
                                  "aberta e o serviço no ar, ela envia os pendentes (korva-db fila %2 mostra a fila); depois disso, o "
                                  "próximo início prepara o novo dia.\n")
                       .arg(diaAnterior, QDir::current().relativeFilePath(pasta));
            return 3;
        }
    }
    if (havia) {
        try {
            Fixture anterior(pasta, lerCredenciais(pasta));
            guardada = leConfiguracaoEstacao(pasta, &anterior);
        } catch (const Erro &e) {
            // A database that no longer opens is renewed all the same; the
            // files of the station are still kept.
            QTextStream(stderr) << QStringLiteral("Aviso: o banco anterior não abriu (%1); as portas de impressora das estações voltam "
                                                  "às da demonstração.\n")
                                       .arg(e.mensagem());
            guardada = leConfiguracaoEstacao(pasta, nullptr);
        }
    }
    if ((QFileInfo::exists(pasta) && !QDir().rename(pasta, anterior)) || !QDir().mkpath(pasta))
        throw Erro(QStringLiteral("Não foi possível refazer a pasta %1").arg(pasta));
    Credenciais c = Fixture::criarBanco(pasta);
    gravarCredenciais(pasta, c);
    QDate novo;
    {
        Fixture f(pasta, c);
        novo = preparaDemo(f, args).dia;
        restauraConfiguracaoEstacao(f, guardada);
    }
    // The tools read the demo's day from here (scripts/leitor, livres, linha).
    gravaDiaDaPasta(pasta, novo);
    QDir(anterior).removeRecursively();
    const QString dia = novo.toString(QStringLiteral("dd/MM/yyyy"));
    if (havia)
        out << QStringLiteral("Preparando um novo dia de demonstração (%1; o anterior era %2)%3.\n")
                   .arg(dia, diaAnterior, guardada.vazia() ? QString() : QStringLiteral(", com a configuração da estação"));
    else
        out << QStringLiteral("Dia de demonstração: %1.\n").arg(dia);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        out << QStringLiteral("uso: korva-db criar|demo|novo-dia|historico|resumo|livres|linha|modo-ia|integracao|fila <pasta> [opções]\n"
                              "     korva-db verificar <conexão>\n");
        return 2;
    }
    const QString cmd = args[0];
    const QString pasta = QDir(args[1]).absolutePath();
    try {
        if (cmd == u"verificar")
            return verificar(args[1]);
        if (cmd == u"criar") {
            Credenciais c;
            c.senha = option(args, QStringLiteral("--senha"));
            c.senhaPapel = option(args, QStringLiteral("--senha-papel"));
            c = Fixture::criarBanco(pasta, c);
            gravarCredenciais(pasta, c);
            out << "Banco criado em " << pasta << "\n";
            return 0;
        }
        if (cmd == u"novo-dia")
            return novoDia(pasta, args);
        if (!QFileInfo(pasta).isDir())
            throw Erro(QStringLiteral("A pasta %1 não existe (crie o banco com korva-db criar %1, ou a demonstração com scripts/demonstracao).")
                           .arg(pasta));
        if (!QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("main.db"))))
            throw Erro(QStringLiteral("A pasta %1 não tem um banco embarcado (main.db): crie-o com korva-db criar %1.").arg(pasta));
        const Credenciais c = lerCredenciais(pasta);
        Fixture f(pasta, c);
        // The demo's slaughter day, which the tools below work on.
        const QDate dia = diaDaPasta(pasta);
        if (cmd == u"demo") {
            const DemoPreparada d = preparaDemo(f, args);
            gravaDiaDaPasta(pasta, d.dia);
            out << QStringLiteral("Dia de abate de demonstração (%1) gerado em %2 ms\n")
                       .arg(d.dia.toString(QStringLiteral("dd/MM/yyyy")))
                       .arg(d.ms);
        } else if (cmd == u"historico") {
            const int dias = option(args, QStringLiteral("--dias"), QStringLiteral("365")).toInt();
            const int carcacas = option(args, QStringLiteral("--carcacas"), QStringLiteral("400")).toInt();
            QElapsedTimer t;
            t.start();
            const qint64 n = gerarHistorico(f, QDate::currentDate(), dias, carcacas);
            out << "Histórico de " << dias << " dias (" << n << " carcaças) gerado em " << t.elapsed() << " ms\n";
        } else if (cmd == u"resumo") {
            out << QStringLiteral("Dia de abate da demonstração").leftJustified(34, u'.') << ' ' << dia.toString(QStringLiteral("dd/MM/yyyy"))
                << (dia == QDate::currentDate() ? QStringLiteral(" (hoje)") : QStringLiteral(" (não é hoje)")) << '\n';
            out << resumoBanco(f, dia);
            const QStringList orfaos = db::removeDiariosOrfaos(pasta);
            if (!orfaos.isEmpty())
                out << QStringLiteral("Diários órfãos removidos").leftJustified(34, u'.') << ' ' << orfaos.size() << " ("
                    << orfaos.join(QStringLiteral(", ")) << ")\n";
            for (int empresa : {1, 2}) {
                QStringList proximos;
                for (const LadoLivre &l : ladosLivres(f, empresa, dia, 6))
                    proximos << (l.cracha + u' ' + l.banda).trimmed();
                out << QStringLiteral("Próximos lados livres, empresa %1").arg(empresa).leftJustified(34, u'.') << ' '
                    << (proximos.isEmpty() ? QStringLiteral("nenhum") : proximos.join(QStringLiteral(", "))) << '\n';
            }
        } else if (cmd == u"livres") {
            const int empresa = option(args, QStringLiteral("--empresa"), QStringLiteral("1")).toInt();
            const int quantos = option(args, QStringLiteral("--quantos"), QStringLiteral("1")).toInt();
            const QList<LadoLivre> lados = ladosLivres(f, empresa, dia, quantos);
            out << "Lados livres da empresa " << empresa << " no dia de abate " << dia.toString(QStringLiteral("dd/MM/yyyy"))
                << (lados.isEmpty() ? QStringLiteral(": nenhum") : QString()) << '\n';
            for (const LadoLivre &l : lados)
                out << l.cracha << ' ' << l.banda << '\n';
        } else if (cmd == u"linha") {
            OpcoesLinha o;
            o.empresa = option(args, QStringLiteral("--empresa"), QStringLiteral("2")).toInt();
            o.ritmoSegundos = option(args, QStringLiteral("--ritmo"), QStringLiteral("4")).toDouble();
            o.limite = option(args, QStringLiteral("--limite"), QStringLiteral("-1")).toInt();
            o.leitor = option(args, QStringLiteral("--leitor"), QDir(pasta).filePath(QStringLiteral("leitor-entrada")));
            o.impressoras = option(args, QStringLiteral("--impressoras"), QDir(pasta).filePath(QStringLiteral("impressoras")));
            o.dia = dia;
            out << "Linha da empresa " << o.empresa << ", dia de abate " << dia.toString(QStringLiteral("dd/MM/yyyy")) << ": um lado a cada "
                << o.ritmoSegundos << " s no leitor " << o.leitor << "\n";
            out.flush();
            const ResultadoLinha r = rodaLinha(f, o, [](const QString &linha) {
                out << linha << '\n';
                out.flush();
            });
            if (r.lidos == 0 && o.limite != 0)
                out << "Nenhum lado livre da empresa " << o.empresa << " no dia de abate " << dia.toString(QStringLiteral("dd/MM/yyyy"))
                    << " (korva-db resumo mostra o que o banco tem; scripts/demonstracao --novo prepara um dia novo).\n";
            out << "Lados lidos: " << r.lidos << "\nLados gravados: " << r.gravados << "\nEtiquetas impressas: " << r.etiquetas << "\n";
            if (!r.naoGravados.isEmpty())
                out << "Não gravados: " << r.naoGravados.join(QStringLiteral(", ")) << "\n";
            return r.gravados == r.lidos ? 0 : 1;
        } else if (cmd == u"modo-ia") {
            const int empresa = option(args, QStringLiteral("--empresa"), QStringLiteral("1")).toInt();
            const bool ligada = !args.contains(QStringLiteral("--desligar"));
            defineClassificacaoAutomatica(f, empresa, ligada);
            out << "Empresa " << empresa
                << (ligada ? ": a qualidade vem da classificação automática (modo 2, korva-ia)\n" : ": sem classificação automática\n");
        } else if (cmd == u"integracao") {
            out << ultimasIntegracoes(f, option(args, QStringLiteral("--quantos"), QStringLiteral("10")).toInt());
        } else if (cmd == u"fila") {
            const QString arquivo = option(args, QStringLiteral("--arquivo"), arquivoFilaDaPasta(pasta));
            if (args.contains(QStringLiteral("--reenviar-recusados")) || args.contains(QStringLiteral("--descartar"))) {
                // IT's decision on a refused item: send it again (all, or one id), or drop it for good.
                integracao::FilaRastreabilidade fila(arquivo);
                if (args.contains(QStringLiteral("--descartar"))) {
                    const qint64 id = option(args, QStringLiteral("--descartar"), QStringLiteral("0")).toLongLong();
                    out << (fila.descarta(id) ? QStringLiteral("Item #%1 descartado: não será enviado.\n").arg(id)
                                              : QStringLiteral("Nenhum item pendente ou recusado #%1.\n").arg(id));
                } else {
                    const int i = args.indexOf(QStringLiteral("--reenviar-recusados"));
                    const qint64 id = i + 1 < args.size() && !args[i + 1].startsWith(u'-') ? args[i + 1].toLongLong() : 0;
                    out << "Recusados de volta à fila: " << fila.reenviaRecusados(id) << "\n";
                }
            }
            if (args.contains(QStringLiteral("--reenviar"))) {
                int enviados = 0;
                // Each item's payload is built now, from the side as it is.
                regras::Rastreabilidade::defineMontadorDaFila();
                integracao::reenviaFila(arquivo, f.conexao(), enviados);
                if (enviados < 0)
                    out << "A estação está com a fila aberta: os pendentes foram antecipados e ela os envia em instantes.\n";
                else
                    out << "Enviados agora: " << enviados << "\n";
            }
            out << listaFila(arquivo, option(args, QStringLiteral("--enviados"), QStringLiteral("0")).toInt());
        } else {
            out << "comando desconhecido: " << cmd << "\n";
            return 2;
        }
    } catch (const Erro &e) {
        QTextStream(stderr) << "Erro: " << e.mensagem() << "\n";
        return 1;
    }
    return 0;
}
