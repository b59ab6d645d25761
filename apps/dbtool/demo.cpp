#include "dbtool/demo.h"

namespace korva::dbtool {

void gerarDemo(Fixture &, const OpcoesDemo &) {}

qint64 gerarHistorico(Fixture &, const QDate &, int, int) { return 0; }

QString resumoBanco(Fixture &f)
{
    return QStringLiteral("registros de abate: %1").arg(f.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE")).toString());
}

} // namespace korva::dbtool
