// The automatic classification: the quality of the side just located comes
// from the classification an upstream station recorded on it (mode 1) or
// from the automatic classification service (mode 2). The quality controls
// are locked in both modes, so what is pre-selected here is what gets saved.
#include "classification/tf_classificacaofinal.h"

#include "db/connection.h"
#include "db/erros.h"
#include "integration/autenticacao.h"
#include "integration/ecotrace.h"
#include "integration/json.h"
#include "session/globallibrary.h"

#include <QApplication>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace korva::classificacao {

namespace {

const QString kApiNaoInformada = QStringLiteral(
    "Atenção! Api Classificação Automatizada 2.0 não informada nos Parâmetros de Matéria-Prima - Aba Abate - Rastreabilidade - Ponto de Controle");

// "Falha ao obter" and the integration it names; the caller adds the error.
QString falhaDaIntegracao(const TF_ClassificacaoFinal &t)
{
    return QStringLiteral("Atenção! Falha ao obter a Qualidade Automática! Verifique a integração ")
        + t.Q_Parametros.texto(QStringLiteral("ID_API_CLASS_AUTO_CARCACA")) + QStringLiteral(" - ")
        + t.Q_Parametros.texto(QStringLiteral("DESC_API_CLASS_AUTO_CARCACA"));
}

QString naoLocalizada(const QString &id, const QString &descricao)
{
    return QStringLiteral("Atenção! Qualidade da carcaça não localizada! ") + id + QStringLiteral(" - ") + descricao;
}

// The quality list on the row found, shown in the quality box.
void selecionaQualidade(TF_ClassificacaoFinal &t, const QString &coluna, const QVariant &valor, const QString &naoAchou)
{
    if (!t.cds_Qualidade.isOpen())
        t.cds_Qualidade.open();
    if (!t.cds_Qualidade.locate(coluna, valor))
        throw Erro(naoAchou);
    t.campoQualidade->posiciona(t.cds_Qualidade.value(QStringLiteral("ID_QUALIDADE_CARCACA")));
}

// No answer from the service: the company's default quality, when it has one.
void qualidadePadrao(TF_ClassificacaoFinal &t)
{
    if (!t.Q_Parametros.aberto())
        t.Q_Parametros.carregar(t.v_DEFAULT_COMPANY.toInt());
    const QVariant padrao = t.Q_Parametros.valor(QStringLiteral("ID_QUALIDADE_CARCACA_IA"));
    if (db::isNull(padrao))
        throw Erro(falhaDaIntegracao(t) + QStringLiteral("Erro: Retorno vazio."));
    selecionaQualidade(t, QStringLiteral("ID_QUALIDADE_CARCACA"), padrao,
                       naoLocalizada(t.Q_Parametros.texto(QStringLiteral("ID_QUALIDADE_CARCACA_IA")),
                                     t.Q_Parametros.texto(QStringLiteral("DESCR_QUAL_PADRAO_CARCACA"))));
}

// The service's answer: {"code": false, "message": ..., "data": {"gradingId": n, "gradingName": ...}}.
// Anything else is refused with a message, never read as a quality.
void qualidadeDaResposta(TF_ClassificacaoFinal &t, const QString &resposta)
{
    const auto objeto = integracao::lerObjetoJSON(resposta);
    if (!objeto)
        throw Erro(falhaDaIntegracao(t) + QStringLiteral(" Erro: Retorno não é um objeto JSON."));
    const QJsonValue codigo = objeto->value(QLatin1String("code"));
    if (!codigo.isUndefined() && !codigo.isNull() && !codigo.isBool())
        throw Erro(falhaDaIntegracao(t) + QStringLiteral(" Erro: \"code\" não é verdadeiro nem falso."));
    if (codigo.toBool())
        throw Erro(falhaDaIntegracao(t) + QStringLiteral(" Erro: ") + integracao::textoDoMembro(*objeto, QStringLiteral("message")));
    if (!objeto->contains(QLatin1String("data")))
        throw Erro(falhaDaIntegracao(t) + QStringLiteral("Erro: Bloco Data não encontrado."));
    const QJsonValue dados = objeto->value(QLatin1String("data"));
    if (!dados.isObject())
        throw Erro(falhaDaIntegracao(t) + QStringLiteral(" Erro: Bloco Data não é um objeto."));
    const QJsonValue grading = dados.toObject().value(QLatin1String("gradingId"));
    const double numero = grading.toDouble();
    if (!grading.isDouble() || numero != std::floor(numero) || std::fabs(numero) > std::numeric_limits<int>::max())
        throw Erro(falhaDaIntegracao(t) + QStringLiteral(" Erro: gradingId não é um número inteiro."));
    const int gradingId = int(numero);
    selecionaQualidade(t, QStringLiteral("ID_CLASSIFICACAO"), gradingId,
                       naoLocalizada(QString::number(gradingId), integracao::textoDoMembro(dados.toObject(), QStringLiteral("gradingName"))));
}

} // namespace

void TF_ClassificacaoFinal::AplicaClassificacaoAutomatica()
{
    const int modo = Q_Parametros.inteiro(QStringLiteral("UTILIZA_CLASS_AUTO_CARCACA"));
    // A badge that located nothing has no quality to look for; the
    // identification says so right after.
    if ((modo != 1 && modo != 2) || !cds_Registro.isOpen() || cds_Registro.isEmpty())
        return;
    if (modo == 1) {
        // The quality an upstream automatic classification recorded on the side.
        const bool ladoA = vBanda == u"A" || vBanda == u"AB";
        const QVariant auto_ = cds_Registro.value(ladoA ? QStringLiteral("ID_CLASSIFICACAO_AUTO") : QStringLiteral("ID_CLASSIFICACAO_AUTO_B"));
        if (!db::isNull(auto_) && auto_.toDouble() != 0) {
            if (!cds_Qualidade.isOpen())
                cds_Qualidade.open();
            campoQualidade->posiciona(cds_Registro.value(ladoA ? QStringLiteral("ID_QUALIDADE") : QStringLiteral("ID_QUALIDADE_B")));
            QApplication::processEvents();
        }
        return;
    }
    // Side 1 for band A; the service's side 2 for B and for the whole carcass.
    const int banda = vBanda == u"A" ? 1 : 2;
    const bool metodoC = Q_Parametros.texto(QStringLiteral("METODO_IDENTIFICA_ANIMAL_ABATE")) == u"C";
    vSequencia = metodoC ? EditCracha->text().trimmed() : EditCracha->text().left(4);
    ConsultaQualidadeIA(vSequencia, banda, dataAbate());
    QApplication::processEvents();
}

void TF_ClassificacaoFinal::ConsultaQualidadeIA(const QString &sequencia, int banda, const QDate &dataAbate)
{
    const qint64 idApi = Q_Parametros.valor(QStringLiteral("ID_API_CLASS_AUTO_CARCACA")).toLongLong();
    if (idApi == 0) {
        // The station works on without it; the message repeats at every side.
        ExibeMensagem(kApiNaoInformada, 12);
        return;
    }
    try {
        QString resposta;
        {
            const int empresa = v_DEFAULT_COMPANY.toInt();
            const TFMXAutenticacao credenciais(Global_Library->DBXConnection, idApi, QStringLiteral("ECOTRACE"), empresa);
            TFMXEcoTrace eco(credenciais.HOST, credenciais.PortaInteira(0));
            eco.IdApiIntegracao = idApi;
            eco.CodigoEmpresaAutenticacao = empresa;
            eco.setSQLConexao(&Global_Library->DBXConnection);
            eco.Identificador = QStringLiteral("Data Abate %1 - Sequêncial %2 - Banda %3")
                                    .arg(dataAbate.toString(QStringLiteral("dd/MM/yyyy")), sequencia)
                                    .arg(banda);
            try {
                eco.ConsultaSequencialMETODO_IA(dataAbate, sequencia, banda, resposta);
            } catch (const std::exception &) {
                // Its resource not registered, say: as a service that did not answer.
                resposta.clear();
            }
        }
        if (resposta.trimmed().isEmpty())
            qualidadePadrao(*this);
        else
            qualidadeDaResposta(*this, resposta);
    } catch (const std::exception &e) {
        ExibeMensagem(integracao::mensagemDe(e), 12);
        campoQualidade->limpaSelecao();
        cds_Qualidade.close();
        throw Abortado();
    }
}

} // namespace korva::classificacao
