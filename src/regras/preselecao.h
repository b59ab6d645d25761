#pragma once
// What the screen shows as it opens: the badge of the day's last classified
// side (for the last-label reprint), and the classification of the last side
// classified, which pre-selects the boxes (today's, or the day before's until
// the first side of the day is classified). Sequences count per company when
// the slaughter sequence is the company's.
#include "db/connection.h"

#include <QDate>
#include <optional>

namespace korva::regras {

struct PreSelecao {
    QVariant lote, especie, tipificacao, qualidade, tipificacaoCarcaca, idade;
};

std::optional<QString> ultimoCracha(db::Connection &conexao, bool porEmpresa, const QVariant &empresa, const QDate &dataAbate, int dif);
std::optional<PreSelecao> preSelecao(db::Connection &conexao, bool porEmpresa, const QVariant &empresa, const QDate &hoje);

} // namespace korva::regras
