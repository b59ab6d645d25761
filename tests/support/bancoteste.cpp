/*
 * Creates the database in the temporary folder with fixed passwords and keeps the credentials
 * criarBanco returns for the fixture and for conectar.
 */
#include "support/bancoteste.h"

#include "db/query.h"
#include "db/sqltext.h"

namespace korva::teste {

BancoTeste::BancoTeste()
{
    dbtool::Credenciais c;
    c.senha = QStringLiteral("teste123");
    c.senhaPapel = QStringLiteral("PAPELTESTE0123456789ABCDEFGHI");
    m_cred = dbtool::Fixture::criarBanco(pasta(), c);
    m_fixture = std::make_unique<dbtool::Fixture>(pasta(), m_cred);
}

std::unique_ptr<db::Connection> BancoTeste::conectar() const
{
    auto c = std::make_unique<db::Connection>();
    c->setDatabase(servidor());
    c->setUserName(m_cred.usuario);
    c->setPassword(m_cred.senha);
    c->open();
    // After logging in with user and password, SET ROLE for KORVA_USER is run with the role
    // password, as the workstation does.
    db::Query(*c, db::setRoleStatement(QStringLiteral("KORVA_USER"), m_cred.senhaPapel)).exec();
    return c;
}

} // namespace korva::teste
