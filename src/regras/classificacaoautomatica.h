#pragma once
// The automatic classification service's answer read into the quality to
// select: the quality it graded, or the company's default quality when it
// gave no answer. Anything else is refused with a message (an Erro), never
// read as a quality.
#include "regras/parametrosabate.h"

#include <QDate>

namespace korva::regras {

// The quality list's row to select: `coluna` = `valor`; `naoLocalizada`
// when the list has no such row.
struct QualidadeAutomatica {
    QString coluna;
    QVariant valor;
    QString naoLocalizada;
};

class ClassificacaoAutomatica {
public:
    explicit ClassificacaoAutomatica(const ParametrosAbate &parametros) : m_parametros(parametros) {}

    static QString apiNaoInformada();
    // The company has the service's integration.
    qint64 idApi() const { return m_parametros.apiClassificacaoAutomatica().toLongLong(); }

    // The service's answer for the side; empty when it did not answer.
    QString consulta(db::Connection &conexao, int empresa, const QString &sequencia, int banda, const QDate &dataAbate) const;
    // The quality of an answer (empty: the default quality).
    QualidadeAutomatica qualidade(const QString &resposta) const;

private:
    QString falhaDaIntegracao() const;
    QualidadeAutomatica padrao() const;

    const ParametrosAbate &m_parametros;
};

} // namespace korva::regras
