#pragma once
// A fresh embedded database in a temporary folder for one test.
#include "dbtool/fixture.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace korva::teste {

class BancoTeste {
public:
    BancoTeste();
    dbtool::Fixture &fx() { return *m_fixture; }
    QString pasta() const { return m_dir.path() + QStringLiteral("/banco"); }
    QString servidor() const { return QStringLiteral("sqlite:") + pasta(); }
    const dbtool::Credenciais &cred() const { return m_cred; }

    // A connection logged in like the workstation (user, role).
    std::unique_ptr<db::Connection> conectar() const;

private:
    QTemporaryDir m_dir;
    dbtool::Credenciais m_cred;
    std::unique_ptr<dbtool::Fixture> m_fixture;
};

// The same text n times (a log's attempts, say).
inline QStringList vezes(int n, const QString &texto)
{
    QStringList lista;
    for (int i = 0; i < n; ++i)
        lista.append(texto);
    return lista;
}

} // namespace korva::teste
