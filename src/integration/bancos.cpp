/*
 * Keeps one process-wide table from upper-cased database names to connections, guarded by a single
 * mutex, so integration classes given only a name find the connection a service registered
 * earlier.
 */
#include "integration/bancos.h"

#include "db/erros.h"

#include <QHash>
#include <QMutex>

namespace korva::integracao {

namespace {
QMutex g_trava;
QHash<QString, db::Connection *> &bancos()
{
    static QHash<QString, db::Connection *> registrados;
    return registrados;
}
} // namespace

void RegistraBanco(const QString &nome, db::Connection *conexao)
{
    QMutexLocker trava(&g_trava);
    // Names are keyed in upper case, so "base" and "BASE" name one entry, and registering again
    // replaces the connection.
    if (conexao)
        bancos().insert(nome.toUpper(), conexao);
    else
        bancos().remove(nome.toUpper());
}

db::Connection &BancoPorNome(const QString &nome)
{
    QMutexLocker trava(&g_trava);
    db::Connection *c = bancos().value(nome.toUpper());
    if (!c)
        throw Erro(QStringLiteral("Banco de dados \"%1\" não registrado para a integração").arg(nome));
    return *c;
}

} // namespace korva::integracao
