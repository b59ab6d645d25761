#pragma once
// The slaughter parameters of the session company (one row of
// KORVA_PEC.PARAMETROS with its label layout), read when the screen is shown.
// Without a row every parameter reads as null.
#include "db/connection.h"
#include "db/query.h"

namespace korva::classificacao {

class ParametrosAbate {
public:
    explicit ParametrosAbate(db::Connection &c);

    void carregar(int empresa);
    bool existe() const { return m_q.isOpen() && !m_q.isEmpty(); }
    bool aberto() const { return m_q.isOpen(); }

    QVariant valor(const QString &coluna) const;
    // A number parameter; null (or no row) gives `nulo`.
    int inteiro(const QString &coluna, int nulo = 0) const;
    QString texto(const QString &coluna) const;
    bool nulo(const QString &coluna) const { return db::isNull(valor(coluna)); }

private:
    db::Query m_q;
};

} // namespace korva::classificacao
