/*
 * Keeps the demo folder's day in its "dia" file, and carries a station's own settings over from
 * one day's folder to the next. leConfiguracaoEstacao captures three things into one
 * ConfiguracaoEstacao: the printer ports of the PARAMETRO_BALANCA rows (only when a fixture is
 * given), the keys of classificacaofinal.ini, and the raw bytes of PORT.INI.
 * restauraConfiguracaoEstacao later writes the same three back into the fixture's database and
 * folder. itensDaFila counts what a station's traceability queue file still holds.
 */
#include "dbtool/novodia.h"

#include "db/erros.h"
#include "dbtool/fixture.h"
#include "integration/fila.h"
#include "platform/arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace korva::dbtool {

namespace {

// Both the reader and the writer use this one format, so a day written by gravaDiaDaPasta always
// parses back. Day and month take two digits and the year four, separated by slashes.
const char kFormatoDia[] = "dd/MM/yyyy";

QString arquivoDia(const QString &pasta) { return QDir(pasta).filePath(QStringLiteral("dia")); }
QString arquivoConfiguracao(const QString &pasta) { return QDir(pasta).filePath(QStringLiteral("classificacaofinal.ini")); }
QString arquivoPortIni(const QString &pasta) { return QDir(pasta).filePath(QStringLiteral("PORT.INI")); }

} // namespace

// A missing file, an unreadable file and unparseable text all give today's date. Callers that must
// tell these cases apart ask diaGravado.
QDate diaDaPasta(const QString &pasta)
{
    QFile f(arquivoDia(pasta));
    if (f.open(QIODevice::ReadOnly)) {
        // trimmed() drops the newline that gravaDiaDaPasta appends after the date.
        const QDate d = QDate::fromString(QString::fromLatin1(f.readAll()).trimmed(), QLatin1String(kFormatoDia));
        if (d.isValid())
            return d;
    }
    return QDate::currentDate();
}

// Only checks that the file exists. A file whose text does not parse still counts as recorded,
// even though diaDaPasta then returns today.
bool diaGravado(const QString &pasta) { return QFileInfo::exists(arquivoDia(pasta)); }

void gravaDiaDaPasta(const QString &pasta, const QDate &dia)
{
    QFile f(arquivoDia(pasta));
    // Truncate replaces the previous day's text. A negative write result is the only failure
    // caught. Either failure throws Erro with the file's path.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dia.toString(QLatin1String(kFormatoDia)).toLatin1() + '\n') < 0)
        throw Erro(QStringLiteral("Não foi possível gravar o dia da demonstração em %1").arg(f.fileName()));
}

// The database rows are captured only when banco is non-null. The ini keys and PORT.INI are read
// from pasta either way.
ConfiguracaoEstacao leConfiguracaoEstacao(const QString &pasta, Fixture *banco)
{
    ConfiguracaoEstacao c;
    if (banco) {
        // Rows with both ports null are skipped, so restoring never clears a port that the new
        // day's data set.
        db::Query q(banco->conexao(), QStringLiteral("SELECT ID_PARAMETRO_BALANCA, PORTA_IMPRESSORA_1, PORTA_IMPRESSORA_2\n"
                                                     "  FROM KORVA_PCP.PARAMETRO_BALANCA\n"
                                                     " WHERE PORTA_IMPRESSORA_1 IS NOT NULL OR PORTA_IMPRESSORA_2 IS NOT NULL"));
        q.open();
        for (int r = 0; r < q.recordCount(); ++r)
            c.portas.append({q.valueAt(r, QStringLiteral("ID_PARAMETRO_BALANCA")), q.valueAt(r, QStringLiteral("PORTA_IMPRESSORA_1")),
                             q.valueAt(r, QStringLiteral("PORTA_IMPRESSORA_2"))});
    }
    // allKeys returns grouped keys such as "banco/senha_papel". That is the form the comparison
    // below expects, so the role password is never captured and the new folder's value survives
    // the restore.
    if (QFileInfo::exists(arquivoConfiguracao(pasta))) {
        QSettings s(arquivoConfiguracao(pasta), QSettings::IniFormat);
        for (const QString &chave : s.allKeys())
            if (chave != u"banco/senha_papel")
                c.chaves.append({chave, s.value(chave)});
    }
    QFile port(arquivoPortIni(pasta));
    // temPortIni tells an absent PORT.INI apart from an empty one. Only a file that existed is
    // written back.
    if (port.open(QIODevice::ReadOnly)) {
        c.portIni = port.readAll();
        c.temPortIni = true;
    }
    return c;
}

void restauraConfiguracaoEstacao(Fixture &banco, const ConfiguracaoEstacao &c)
{
    // Everything is written into the fixture's own folder, not into the folder the settings were
    // read from.
    const QString pasta = banco.pasta();
    // The same station rows: the demo writes them with the same ids every day.
    for (const ConfiguracaoEstacao::Portas &p : c.portas)
        banco.exec(QStringLiteral("UPDATE KORVA_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = :P1, PORTA_IMPRESSORA_2 = :P2\n"
                                  " WHERE ID_PARAMETRO_BALANCA = :ID"),
                   {{QStringLiteral("P1"), p.porta1}, {QStringLiteral("P2"), p.porta2}, {QStringLiteral("ID"), p.id}});
    // The file is created owner-only before QSettings opens it. setValue merges the saved keys
    // into whatever the file already holds, so keys not captured keep their new values, including
    // the role password.
    if (!c.chaves.isEmpty()) {
        // The file keeps the new role password: it stays owner-only.
        platform::criaArquivoPrivado(arquivoConfiguracao(pasta));
        QSettings s(arquivoConfiguracao(pasta), QSettings::IniFormat);
        for (const auto &[chave, valor] : c.chaves)
            s.setValue(chave, valor);
        // sync() forces the write now, so that status() reports this write's outcome.
        s.sync();
        if (s.status() != QSettings::NoError)
            throw Erro(QStringLiteral("Não foi possível gravar a configuração da estação em %1").arg(s.fileName()));
    }
    if (c.temPortIni) {
        QFile port(arquivoPortIni(pasta));
        // Comparing the written size with the buffer's size catches short writes as well as failed
        // ones.
        if (!port.open(QIODevice::WriteOnly | QIODevice::Truncate) || port.write(c.portIni) != c.portIni.size())
            throw Erro(QStringLiteral("Não foi possível gravar %1").arg(port.fileName()));
    }
}

ItensDaFila itensDaFila(const QString &arquivo)
{
    ItensDaFila n;
    // The damaged files are listed even when the queue file itself is absent. In that case both
    // counts stay 0.
    n.danificadas = integracao::filasDanificadas(arquivo);
    if (!QFileInfo::exists(arquivo))
        return n;
    try {
        integracao::FilaRastreabilidade fila(arquivo);
        n.pendentes = int(fila.pendentes().size());
        n.recusados = int(fila.recusados().size());
        return n;
    } catch (const Erro &e) {
        // An Erro from the queue is thrown again with the file's path in front of its message.
        throw Erro(QStringLiteral("A fila de rastreabilidade %1 não pôde ser lida: %2").arg(arquivo, e.mensagem()));
    }
}

} // namespace korva::dbtool
