// Reading the automatic classification service's answer.
#include "regras/classificacaoautomatica.h"

#include "db/erros.h"
#include "integration/autenticacao.h"
#include "integration/ecotrace.h"
#include "integration/json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace korva::regras {

namespace {

QString naoLocalizada(const QString &id, const QString &descricao)
{
    // For id 12 and "Extra" this gives "Atenção! Qualidade da carcaça não localizada! 12 - Extra".
    return QStringLiteral("Atenção! Qualidade da carcaça não localizada! ") + id + QStringLiteral(" - ") + descricao;
}

} // namespace

QString ClassificacaoAutomatica::apiNaoInformada()
{
    return QStringLiteral(
        "Atenção! Api Classificação Automatizada 2.0 não informada nos Parâmetros de Matéria-Prima - Aba Abate - Rastreabilidade - Ponto de Controle");
}

// "Falha ao obter" and the integration it names; the caller adds the error.
QString ClassificacaoAutomatica::falhaDaIntegracao() const
{
    // The text ends with the API id and name. Each caller appends its own "Erro: ..." part.
    return QStringLiteral("Atenção! Falha ao obter a Qualidade Automática! Verifique a integração ")
        + m_parametros.apiClassificacaoAutomatica().toString() + QStringLiteral(" - ") + m_parametros.nomeApiClassificacaoAutomatica();
}

QString ClassificacaoAutomatica::consulta(db::Connection &conexao, int empresa, const QString &sequencia, int banda,
                                          const QDate &dataAbate) const
{
    QString resposta;
    // Host and port come from the ECOTRACE credentials of this API and company.
    const TFMXAutenticacao credenciais(conexao, idApi(), QStringLiteral("ECOTRACE"), empresa);
    TFMXEcoTrace eco(credenciais.HOST, credenciais.PortaInteira(0));
    eco.IdApiIntegracao = idApi();
    eco.CodigoEmpresaAutenticacao = empresa;
    eco.setSQLConexao(&conexao);
    // The first arg call fills the date and the sequence. The second fills the side number.
    eco.Identificador = QStringLiteral("Data Abate %1 - Sequêncial %2 - Banda %3")
                            .arg(dataAbate.toString(QStringLiteral("dd/MM/yyyy")), sequencia)
                            .arg(banda);
    try {
        // Any std::exception from the call leaves resposta empty. qualidade then treats the side
        // as unanswered and falls back to the default quality.
        eco.ConsultaSequencialMETODO_IA(dataAbate, sequencia, banda, resposta);
    } catch (const std::exception &) {
        // Its resource not registered, say: as a service that did not answer.
        resposta.clear();
    }
    return resposta;
}

// No answer from the service: the company's default quality, when it has one.
QualidadeAutomatica ClassificacaoAutomatica::padrao() const
{
    const QVariant padrao = m_parametros.qualidadePadraoIA();
    // With no answer and no default quality, nothing can be selected, so the screen gets an Erro.
    if (db::isNull(padrao))
        throw Erro(falhaDaIntegracao() + QStringLiteral("Erro: Retorno vazio."));
    // The default is looked up by ID_QUALIDADE_CARCACA, while a graded answer is looked up by
    // ID_CLASSIFICACAO.
    return {QStringLiteral("ID_QUALIDADE_CARCACA"), padrao, naoLocalizada(padrao.toString(), m_parametros.descricaoQualidadePadraoIA())};
}

// The service's answer: {"code": false, "message": ..., "data": {"gradingId": n, "gradingName": ...}}.
QualidadeAutomatica ClassificacaoAutomatica::qualidade(const QString &resposta) const
{
    // An answer of only spaces or line breaks counts as no answer.
    if (resposta.trimmed().isEmpty())
        return padrao();
    const auto objeto = integracao::lerObjetoJSON(resposta);
    if (!objeto)
        throw Erro(falhaDaIntegracao() + QStringLiteral(" Erro: Retorno não é um objeto JSON."));
    const QJsonValue codigo = objeto->value(QLatin1String("code"));
    // A missing or null "code" reads as false and is accepted. A string or a number such as 0 is
    // refused.
    if (!codigo.isUndefined() && !codigo.isNull() && !codigo.isBool())
        throw Erro(falhaDaIntegracao() + QStringLiteral(" Erro: \"code\" não é verdadeiro nem falso."));
    // A true "code" means the service failed. Its "message" is shown.
    if (codigo.toBool())
        throw Erro(falhaDaIntegracao() + QStringLiteral(" Erro: ") + integracao::textoDoMembro(*objeto, QStringLiteral("message")));
    // A missing "data" block and a "data" that is not an object get different messages.
    if (!objeto->contains(QLatin1String("data")))
        throw Erro(falhaDaIntegracao() + QStringLiteral("Erro: Bloco Data não encontrado."));
    const QJsonValue dados = objeto->value(QLatin1String("data"));
    if (!dados.isObject())
        throw Erro(falhaDaIntegracao() + QStringLiteral(" Erro: Bloco Data não é um objeto."));
    const QJsonValue grading = dados.toObject().value(QLatin1String("gradingId"));
    const double numero = grading.toDouble();
    if (!grading.isDouble() || numero != std::floor(numero) || std::fabs(numero) > std::numeric_limits<int>::max())
        throw Erro(falhaDaIntegracao() + QStringLiteral(" Erro: gradingId não é um número inteiro."));
    // The range check above keeps this conversion within int.
    const int gradingId = int(numero);
    // The graded quality is selected by ID_CLASSIFICACAO, and gradingName is used only in the
    // not-found message.
    return {QStringLiteral("ID_CLASSIFICACAO"), gradingId,
            naoLocalizada(QString::number(gradingId), integracao::textoDoMembro(dados.toObject(), QStringLiteral("gradingName")))};
}

} // namespace korva::regras
