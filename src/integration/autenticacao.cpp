/*
 * Loads the credentials of an API integration from the database: the company's CNPJ as digits
 * only, plus the user, password and URL of the integration, with the URL then split into host and
 * port. One constructor reads through a connection it is given and keeps it. The other finds the
 * connection by database name and throws when no URL is configured. The two setters switch between
 * connection mode and name mode, and each one clears the other mode's state.
 */
#include "integration/autenticacao.h"

#include "db/connection.h"
#include "db/erros.h"
#include "db/query.h"
#include "integration/bancos.h"

namespace korva {

TFMXAutenticacao::TFMXAutenticacao(db::Connection &ASQLConnection, qint64 AIDAPI, const QString &ANomeAPI, int ACodigoEmpresa)
{
    le(ASQLConnection, AIDAPI, ANomeAPI, ACodigoEmpresa);
    m_conexao = &ASQLConnection;
    m_isDbx = true;
}

TFMXAutenticacao::TFMXAutenticacao(const QString &ADBNAME, qint64 AIDAPI, const QString &ANomeAPI, int ACodigoEmpresa)
{
    le(integracao::BancoPorNome(ADBNAME), AIDAPI, ANomeAPI, ACodigoEmpresa);
    if (BASEURL.trimmed().isEmpty())
        throw Erro(QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
    m_dbName = ADBNAME;
}

void TFMXAutenticacao::le(db::Connection &c, qint64 idApi, const QString &nomeApi, int codigoEmpresa)
{
    db::Query empresa(c, QStringLiteral("SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    empresa.bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, db::FieldType::Integer);
    CNPJ = SoDigitosCNPJ(empresa.scalar().toString());

    // The first branch matches by name only when ID_API is 0, and the second matches by id. So
    // ID_API 0 finds a row by NOME, and any other id finds that exact row. Only the first row
    // returned is read.
    db::Query api(c, QStringLiteral("SELECT USUARIO, SENHA, URL FROM KORVA_MAT.INTEGRACAO_API\n"
                                    " WHERE UPPER(NOME) = UPPER(:NOME) AND :ID_API = 0\n"
                                    "UNION ALL\n"
                                    "SELECT USUARIO, SENHA, URL FROM KORVA_MAT.INTEGRACAO_API\n"
                                    " WHERE ID_INTEGRACAO_API = :ID_API"));
    api.bind(QStringLiteral("NOME"), nomeApi, db::FieldType::String);
    api.bind(QStringLiteral("ID_API"), idApi, db::FieldType::Integer);
    api.open();
    // When no row is found, EMAIL, SENHA and BASEURL keep their current values.
    if (!api.isEmpty()) {
        api.first();
        EMAIL = api.text(QStringLiteral("USUARIO"));
        SENHA = api.text(QStringLiteral("SENHA"));
        BASEURL = api.text(QStringLiteral("URL"));
    }
    api.close();
    SeparaURL(BASEURL, HOST, PORTA);
}

void TFMXAutenticacao::SeparaURL(const QString &AURL, QString &AHost, QString &APorta)
{
    // As the configuration has always been read: without "//" the text
    // starts at the URL's second character.
    const qsizetype barras = AURL.indexOf(QLatin1String("//"));
    const QString resto = barras >= 0 ? AURL.mid(barras + 2) : AURL.mid(1);
    const qsizetype doisPontos = resto.indexOf(u':');
    if (doisPontos >= 0) {
        AHost = resto.left(doisPontos);
        APorta = resto.mid(doisPontos + 1, 10);
    } else {
        AHost = resto;
        APorta.clear();
    }
}

QString TFMXAutenticacao::SoDigitosCNPJ(const QString &ACGC)
{
    QString s = ACGC;
    // For example, "12.345.678/0001-90" becomes "12345678000190". Only these three separators are
    // removed.
    s.remove(u'/').remove(u'-').remove(u'.');
    return s;
}

void TFMXAutenticacao::setDBNAME(const QString &ADBNAME)
{
    // The same name is a no-op. A new name switches to name mode and drops the connection pointer.
    if (ADBNAME == m_dbName)
        return;
    m_dbName = ADBNAME;
    m_conexao = nullptr;
    m_isDbx = false;
}

void TFMXAutenticacao::setSQLCONNECTION(db::Connection *ASQLConnection)
{
    if (ASQLConnection == m_conexao)
        return;
    m_conexao = ASQLConnection;
    m_isDbx = true;
    m_dbName.clear();
}

int TFMXAutenticacao::PortaInteira() const
{
    bool ok = false;
    // An empty or non-numeric port makes toInt fail, and this variant throws in that case.
    const int porta = PORTA.trimmed().toInt(&ok);
    if (!ok)
        throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(PORTA));
    return porta;
}

int TFMXAutenticacao::PortaInteira(int APadrao) const
{
    bool ok = false;
    const int porta = PORTA.trimmed().toInt(&ok);
    // Here the caller's default replaces a port that cannot be parsed.
    return ok ? porta : APadrao;
}

} // namespace korva
