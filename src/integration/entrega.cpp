#include "integration/entrega.h"

#include "db/connection.h"
#include "db/erros.h"
#include "integration/autenticacao.h"

namespace korva::integracao {

namespace {

const QString kNomeApi = QStringLiteral("ECOTRACE");

// The port of the API's address as a whole number. The conversion message
// quotes the text after the first colon, which in an address with user
// information is the password: that one gets a message of its own.
int portaDaApi(const TFMXAutenticacao &credenciais)
{
    try {
        return credenciais.PortaInteira();
    } catch (const Erro &) {
        const qsizetype barras = credenciais.BASEURL.indexOf(QLatin1String("//"));
        const QString autoridade = credenciais.BASEURL.mid(barras >= 0 ? barras + 2 : 0).section(u'/', 0, 0);
        if (autoridade.contains(u'@'))
            throw Erro(QStringLiteral("A porta da URL da API ECOTRACE não é um valor inteiro válido"));
        throw;
    }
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

void registraFalhaEntrega(db::Connection &conexao, int empresa, const QString &rotina, const QString &recurso,
                          const QString &identificador, const QString &mensagem) noexcept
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
        eco.GravaLogIntegracao(QStringLiteral("Problema na preparação do envio em ") + rotina, TFMXEcoTrace::MontaRetornoFalha(mensagem));
    } catch (...) {
        // The database itself failed: the message on the screen is all there is.
    }
}

} // namespace korva::integracao
