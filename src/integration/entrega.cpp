#include "integration/entrega.h"

#include "db/connection.h"
#include "integration/autenticacao.h"

namespace korva::integracao {

namespace {

const QString kNomeApi = QStringLiteral("ECOTRACE");

// The port of the API's address as a number: the digits its port text
// starts with ("18080/api" for an address with a path), else the scheme's
// default. The client takes its address from the credentials and uses no
// port of its own, so an address without a port, or with a path, never
// blocks a hand-off.
int portaDaApi(const TFMXAutenticacao &credenciais)
{
    const QString texto = credenciais.PORTA.trimmed();
    qsizetype n = 0;
    while (n < texto.size() && n < 5 && texto.at(n).isDigit())
        ++n;
    bool ok = false;
    const int porta = texto.left(n).toInt(&ok);
    if (ok && porta > 0 && porta < 65536)
        return porta;
    return credenciais.BASEURL.trimmed().startsWith(QLatin1String("https:"), Qt::CaseInsensitive) ? 443 : 80;
}

} // namespace

std::unique_ptr<TFMXEcoTrace> clienteEcoTrace(db::Connection &conexao, int empresa)
{
    const TFMXAutenticacao credenciais(conexao, 0, kNomeApi, empresa);
    auto eco = std::make_unique<TFMXEcoTrace>(credenciais.HOST, portaDaApi(credenciais));
    eco->CodigoEmpresaAutenticacao = empresa;
    eco->setSQLConexao(&conexao);
    return eco;
}

void registraLogEntrega(db::Connection &conexao, int empresa, const QString &recurso, const QString &identificador,
                        const QString &enviado, const QString &mensagem) noexcept
{
    try {
        TFMXEcoTrace eco;
        eco.CodigoEmpresaAutenticacao = empresa;
        eco.setSQLConexao(&conexao);
        try {
            eco.RecursoAPI()->BuscaRecurso(recurso);
        } catch (const std::exception &) {
            // Not registered: the row names no resource.
        }
        eco.Identificador = identificador;
        eco.GravaLogIntegracao(enviado, TFMXEcoTrace::MontaRetornoFalha(mensagem));
    } catch (...) {
        // The database itself failed: the message on the screen is all there is.
    }
}

void registraFalhaEntrega(db::Connection &conexao, int empresa, const QString &rotina, const QString &recurso,
                          const QString &identificador, const QString &mensagem) noexcept
{
    registraLogEntrega(conexao, empresa, recurso, identificador, QStringLiteral("Problema na preparação do envio em ") + rotina, mensagem);
}

} // namespace korva::integracao
