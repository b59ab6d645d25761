/*
 * Session-wide database helper, reached through the Global_Library pointer, holding a main
 * connection and a second connection for threads that copies its parameters. Each connection runs
 * aposConectar right after it connects, so the role, NLS parameters and company are in place
 * before any statement. The remaining methods each run one small statement on the main connection:
 * a lookup of one field by key, reading the config table, the session company, server time and
 * user, filling the CLAUSULA_IN work table, and the audit log. SaveLog writes day-stamped text
 * files outside the database.
 */
#include "session/globallibrary.h"

#include "db/erros.h"
#include "db/query.h"
#include "db/sqltext.h"
#include "platform/configuracao.h"
#include "platform/estacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace korva {

// Null here; idDaDescricao goes through it without a check, so an instance must be assigned before
// any lookup.
TGlobal_Library *Global_Library = nullptr;

// Set by definirPastaLog; while empty, SaveLog uses the application's folder, or the current
// folder when no application object exists.
static QString g_pastaLog;

TGlobal_Library::TGlobal_Library()
{
    // Every time the main connection opens, the role, NLS parameters and company are set before
    // anything else runs on it.
    DBXConnection.afterConnect = &TGlobal_Library::aposConectar;
    SQLconectionThreads.close();
}

TGlobal_Library::~TGlobal_Library()
{
    SQLconectionThreads.close();
    DBXConnection.close();
}

void TGlobal_Library::AbreConexaoThreads()
{
    // The thread connection takes the main connection's parameters, so the main connection must be
    // configured before this call; only EnableBCD is set differently.
    SQLconectionThreads.copyParamsFrom(DBXConnection);
    SQLconectionThreads.setParam(QStringLiteral("EnableBCD"), QStringLiteral("False"));
    SQLconectionThreads.afterConnect = &TGlobal_Library::aposConectar;
    SQLconectionThreads.open();
}

void TGlobal_Library::aposConectar(db::Connection &c)
{
    // An empty setting throws before any statement runs, and the message names the configuration
    // file to fill in.
    const QString senhaPapel = platform::configuracao(QStringLiteral("banco/senha_papel"));
    if (senhaPapel.isEmpty())
        throw Erro(QStringLiteral("Senha do papel do banco de dados não configurada (banco/senha_papel em %1).")
                       .arg(platform::arquivoConfiguracao()));
    db::Query q(c);
    q.setSql(db::setRoleStatement(QStringLiteral("KORVA_USER"), senhaPapel));
    q.exec();
    q.setSql(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    q.exec();
    bool ok = false;
    // DEFAULT COMPANY is parsed with the current locale; a missing or unparsable value sets
    // company 0.
    double empresa = QLocale().toDouble(c.param(QStringLiteral("DEFAULT COMPANY")), &ok);
    if (!ok)
        empresa = 0;
    q.setSql(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
    q.bind(QStringLiteral("empresa"), empresa, db::FieldType::Float);
    q.exec();
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    // Only the main connection changes; the thread connection keeps the company it set when it
    // connected.
    db::Query q(DBXConnection, QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
    q.bind(QStringLiteral("empresa"), codigo_empresa, db::FieldType::Float);
    q.exec();
}

void TGlobal_Library::definirPastaLog(const QString &pasta) { g_pastaLog = pasta; }

void TGlobal_Library::SaveLog(const QString &msg, const QString &Nome)
{
    // A configured folder wins; otherwise the executable's folder, or the current folder when
    // there is no QCoreApplication.
    const QString base = !g_pastaLog.isEmpty() ? g_pastaLog
        : QCoreApplication::instance()          ? QCoreApplication::applicationDirPath()
                                                : QDir::currentPath();
    const QString pasta = QDir(base).filePath(QStringLiteral("LogPDV"));
    if (!QDir().mkpath(pasta))
        return; // no folder, no log, no message
    const QString dia = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    // One file per day: the name "Erros" gives Erros followed by yyMMdd and .txt, and an empty
    // name gives Notificacoes_ followed by yyMMdd and .txt.
    const QString nome = Nome.isEmpty() ? QStringLiteral("Notificacoes_") + dia + QStringLiteral(".txt")
                                        : Nome + dia + QStringLiteral(".txt");
    QFile f(QDir(pasta).filePath(nome));
    if (!f.open(QIODevice::Append | QIODevice::Text))
        throw Erro(QStringLiteral("Erro de E/S ao gravar o log %1: %2").arg(f.fileName(), f.errorString()));
    QString linha;
    // Messages containing INICIO or FIM carry no timestamp, and FIM adds a blank line to close a
    // block; INICIO is tested first, so a message containing both gets a single newline.
    if (msg.contains(QStringLiteral("INICIO")))
        linha = msg + u'\n';
    else if (msg.contains(QStringLiteral("FIM")))
        linha = msg + QStringLiteral("\n\n");
    else
        linha = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" - ") + msg + u'\n';
    // Written in the local 8-bit encoding; the file closes when f leaves scope.
    f.write(linha.toLocal8Bit());
}

QString TGlobal_Library::UsuarioBanco()
{
    return db::Query(DBXConnection, QStringLiteral("select user \"USER\" from dual")).scalar().toString();
}

QString TGlobal_Library::comandoBuscaCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                                           const QString &condicao)
{
    // Names and condition go into the SQL text as given, and only the key value is bound.
    // comandoBuscaCampo("CLASSE", "ID", "DESCRICAO", "ATIVO = 1") gives SELECT ID FROM CLASSE
    // WHERE DESCRICAO = :1 followed by AND (ATIVO = 1).
    QString sql = QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ") + campoChave
        + QStringLiteral(" = :1");
    // The parentheses keep an OR inside the condition from escaping the AND.
    if (!condicao.isEmpty())
        sql += QStringLiteral("\nAND (") + condicao + u')';
    return sql;
}

QVariant TGlobal_Library::BuscaCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                                     const QString &condicao, const QVariant &valorChave)
{
    db::Query q(DBXConnection, comandoBuscaCampo(tabela, campo, campoChave, condicao));
    q.bind(QStringLiteral("1"), valorChave);
    q.open();
    // Only the first row counts; no row and a null value both give a null QVariant.
    if (q.isEmpty())
        return {};
    const QVariant v = q.value(0);
    // The column's text is returned, not its typed value, which is why paraId parses a string.
    return db::isNull(v) ? QVariant() : QVariant(q.text(q.field(0).name));
}

QVariant TGlobal_Library::BuscaConfig(const QString &campo)
{
    db::Query q(DBXConnection, QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM KORVA.CONFIG_KORVA"));
    q.open();
    return q.isEmpty() ? QVariant() : q.value(0);
}

int TGlobal_Library::EmpresaSessao()
{
    return db::Query(DBXConnection, QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")).scalar().toInt();
}

double TGlobal_Library::DataHoraServidor()
{
    const QVariant v = db::Query(DBXConnection, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")).scalar();
    // A datetime is converted with db::toDelphiDate; any other value is taken as a number as it
    // stands.
    return v.userType() == QMetaType::QDateTime ? db::toDelphiDate(v.toDateTime()) : v.toDouble();
}

void TGlobal_Library::LimpaClausulaIn(int chave)
{
    // Clears every row under one key, so a new list can be inserted under it.
    db::Query q(DBXConnection, QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.bind(QStringLiteral("Chave"), chave, db::FieldType::Integer);
    q.exec();
}

void TGlobal_Library::InsereClausulaIn(int chave, const QVariant &valor)
{
    QString coluna;
    db::FieldType tipo = db::FieldType::Unknown;
    // Null and any type not listed, such as qint64 or bool, throw; integers and floats go to
    // NUMERO, dates to DATA, strings to CARACTER.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.userType()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar: // byte
        // The text also closes the column list opened in the INSERT below.
        coluna = QStringLiteral("NUMERO ) ");
        tipo = db::FieldType::Float;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        coluna = QStringLiteral("DATA )");
        tipo = db::FieldType::DateTime;
        break;
    case QMetaType::QString:
        coluna = QStringLiteral("CARACTER ) ");
        tipo = db::FieldType::String;
        break;
    default:
        throw Erro(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query q(DBXConnection, QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , \n") + coluna
                                   + QStringLiteral("\nVALUES ( :CHAVE , :DADOS )"));
    q.bind(QStringLiteral("CHAVE"), chave, db::FieldType::Integer);
    q.bind(QStringLiteral("DADOS"), valor, tipo);
    q.exec();
}

QString TGlobal_Library::escolheNomeEstacao(const QString &clientName, const QString &computador)
{
    const QString t = clientName.trimmed();
    // The computer name is used when the trimmed client name is empty, a known placeholder, or
    // under 4 characters, or when the name holds '?' or U+00FF. " ab " gives the computer name cut
    // to 15 characters and upper-cased; "posto01" gives "POSTO01".
    const bool usaComputador = t.isEmpty() || t == u"Console" || t == u"MS Sans Serif" || t.size() < 4
        || clientName.contains(u'?') || clientName.contains(QChar(0xFF));
    return (usaComputador ? computador.left(15) : clientName).toUpper();
}

QString TGlobal_Library::NomeEstacaoTrabalho()
{
    return escolheNomeEstacao(platform::variavelAmbiente("ClientName"), platform::nomeComputador());
}


void TGlobal_Library::RegistraUsoLayout(double idLayout)
{
    db::Query q(DBXConnection, QStringLiteral("BEGIN korva_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); END;"));
    q.bind(QStringLiteral("ID_LAYOUT_EXP"), idLayout, db::FieldType::Float);
    q.exec();
}

void TGlobal_Library::GravaLogAuditoria(const QString &codigoBarras, const QVariant &idLote, const QVariant &idRegistro)
{
    const QVariant ativa = BuscaConfig(QStringLiteral("ativa_log_auditoria"));
    bool ok = false;
    const double v = ativa.toDouble(&ok);
    // Logging happens only when the setting reads as the number 0; a null, non-numeric or nonzero
    // value skips it.
    if (db::isNull(ativa) || !ok || v != 0)
        return;
    auto texto = [](const QVariant &x) { return db::isNull(x) ? QString() : db::displayText(x, db::FieldType::Float); };
    // The block commits on its own and swallows every database error, so a failed audit line never
    // reaches the caller; as an Oracle COMMIT it also commits any other pending work of this
    // session.
    db::Query q(DBXConnection, QStringLiteral("BEGIN\n"
                                              "  INSERT INTO KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
                                              "  VALUES (USER, sysdate, :form, :action, :log);\n"
                                              "  COMMIT;\n"
                                              "EXCEPTION WHEN others THEN\n"
                                              "  null;\n"
                                              "END;"));
    q.bind(QStringLiteral("form"), QStringLiteral("F_ClassificacaoFinal"));
    q.bind(QStringLiteral("action"), QStringLiteral("UPDATE"));
    // A null id leaves its part of the text empty.
    q.bind(QStringLiteral("log"), QStringLiteral("ID_LOTE_ABATE:") + texto(idLote) + QStringLiteral("; ID_REGISTRO_ABATE:")
                                      + texto(idRegistro) + QStringLiteral("; Codigo de Barras:") + codigoBarras);
    q.exec();
}

} // namespace korva
