// What the operator waits for at each carcass side: from the badge typed and
// Enter (identification) to the save committed, its labels written and the
// screen ready for the next side. Median and 99th percentile, and the
// statements each save sends, on the demo day and on a long history.
//
//   bench_gravacao [--dias N] [--carcacas N] [--planos]
//     --dias N      days of history before the demo day (0: the demo day alone)
//     --carcacas N  carcasses of company 1 saved side by side (then company 2's)
//     --comandos    prints the statements of one save of side A, in order
//     --planos      prints the plan of every distinct statement of that save
#include "classification/tf_classificacaofinal.h"
#include "db/connection.h"
#include "db/embedded/adapter.h"
#include "db/embedded/engine.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "session/globallibrary.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <cmath>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace korva;
using namespace korva::classificacao;

namespace {

struct Medidas {
    QList<double> ms;
    QList<double> msAteCommit;
    QList<quint64> comandos;
    int recusadas = 0;
};

double percentil(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const int i = qBound(0, int(std::ceil(p / 100.0 * v.size())) - 1, int(v.size()) - 1);
    return v[i];
}

void imprime(const char *rotulo, const Medidas &m)
{
    QList<double> c;
    for (quint64 n : m.comandos)
        c << double(n);
    std::printf("  %s: %d gravações%s\n", rotulo, int(m.ms.size()),
                m.recusadas ? qPrintable(QStringLiteral(" (%1 recusadas pelos dados, fora da medida)").arg(m.recusadas)) : "");
    std::printf("    até o commit            mediana %7.2f ms   p99 %7.2f ms\n", percentil(m.msAteCommit, 50), percentil(m.msAteCommit, 99));
    std::printf("    até a tela livre        mediana %7.2f ms   p99 %7.2f ms   (etiquetas incluídas)\n", percentil(m.ms, 50), percentil(m.ms, 99));
    std::printf("    comandos por gravação   mediana %.0f (mín %.0f, máx %.0f)\n", percentil(c, 50), percentil(c, 0.0001), percentil(c, 100));
}

bool classificado(dbtool::Fixture &fx, int empresa, const QDate &dia, const QString &cracha, const QString &banda)
{
    const QString coluna = banda == u"B" ? QStringLiteral("CLASSIFICADO_BANDA_B") : QStringLiteral("CLASSIFICADO");
    return fx.scalar(QStringLiteral("SELECT NVL(MAX(%1), 0) FROM KORVA_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = :E AND DATA_ABATE = :D "
                                    "AND SUBSTR(CRACHA, 1, 4) = :C")
                         .arg(coluna),
                     {{QStringLiteral("E"), empresa}, {QStringLiteral("D"), dia}, {QStringLiteral("C"), cracha}})
               .toInt()
        == 1;
}

// The sides of today still to classify for a company, in badge order.
QStringList crachasPendentes(dbtool::Fixture &fx, int empresa, const QDate &dia, int limite)
{
    db::Query q(fx.conexao(), QStringLiteral("SELECT SUBSTR(CRACHA, 1, 4) C FROM KORVA_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = :E "
                                             "AND DATA_ABATE = :D AND NVL(CLASSIFICADO, 0) = 0 AND NVL(CLASSIFICADO_BANDA_B, 0) = 0 "
                                             "ORDER BY SEQUENCIA_ABATE"));
    q.bind(QStringLiteral("E"), empresa).bind(QStringLiteral("D"), dia, db::FieldType::DateTime);
    q.open();
    QStringList out;
    for (int r = 0; r < q.recordCount() && out.size() < limite; ++r)
        out << q.valueAt(r, QStringLiteral("C")).toString();
    return out;
}

// One side: the badge typed, Enter, and the save (F9 for a company that
// confirms the gender; the identification saves by itself otherwise).
void gravaLado(TF_ClassificacaoFinal &t, dbtool::Fixture &fx, int empresa, const QDate &dia, const QString &cracha,
               const QString &banda, bool confirmaGenero, Medidas &m, QList<QPair<bool, QString>> *sequencia = nullptr)
{
    db::Connection &c = Global_Library->DBXConnection;
    ui::TesteDialogos::limpar();
    t.EditCracha->setFocus();
    t.EditCracha->setText(cracha + dia.toString(QStringLiteral("ddMMyyyy")) + banda);
    const quint64 antes = c.statementCount();
    QElapsedTimer relogio;
    // The commit is the first statement sent outside the transaction once one was open.
    bool viuTransacao = false;
    double ateCommit = -1;
    c.setStatementHook([&](const QString &sql) {
        if (c.inTransaction())
            viuTransacao = true;
        else if (viuTransacao && ateCommit < 0)
            ateCommit = relogio.nsecsElapsed() / 1e6;
        if (sequencia)
            *sequencia << qMakePair(c.inTransaction(), sql);
    });
    relogio.start();
    ui::protegido(&t, [&] {
        t.IdentificaCarcaca();
        if (confirmaGenero)
            t.B_GravaClick();
    });
    const double ms = relogio.nsecsElapsed() / 1e6;
    c.setStatementHook(nullptr);
    const quint64 comandos = c.statementCount() - antes;
    if (!classificado(fx, empresa, dia, cracha, banda)) {
        ++m.recusadas;
        return;
    }
    m.ms << ms;
    m.msAteCommit << (ateCommit < 0 ? ms : ateCommit);
    m.comandos << comandos;
}

std::unique_ptr<TF_ClassificacaoFinal> abreTela(teste::SessaoTeste &s, int empresa)
{
    Global_Library->SetEmpresa(empresa);
    auto t = ui::TCF_Global_Form7::cria<TF_ClassificacaoFinal>();
    t->show();
    QApplication::setActiveWindow(t.get());
    QApplication::processEvents();
    t->TimerClassificados->stop();
    t->TimerFocoAutomatico->stop();
    Q_UNUSED(s);
    return t;
}

// The query plan of each distinct statement a save sent, to spot a scan
// of the history tables.
void planos(const QSet<QString> &comandos)
{
    db::EmbeddedEngine *e = Global_Library->DBXConnection.embedded();
    std::printf("\nPlanos dos comandos de uma gravação:\n");
    for (const QString &sql : comandos) {
        if (sql.trimmed().startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive))
            continue; // blocks: their statements run as written inside
        try {
            const db::Translation tr = db::translateOracleToSqlite(sql);
            QVariantList nulos;
            for (int i = 0; i < tr.paramOrder.size(); ++i)
                nulos << QVariant();
            const db::ResultSet rs = e->runNative(QStringLiteral("EXPLAIN QUERY PLAN ") + tr.text, nulos);
            std::printf("-- %s\n", qPrintable(sql.simplified().left(150)));
            for (const auto &linha : rs.rows)
                std::printf("     %s\n", qPrintable(linha.value(linha.size() - 1).toString()));
        } catch (const Erro &erro) {
            std::printf("-- %s\n     (%s)\n", qPrintable(sql.simplified().left(150)), qPrintable(erro.mensagem()));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("dias"), QStringLiteral("Dias de histórico antes do dia de demonstração."), QStringLiteral("N"), QStringLiteral("0")});
    p.addOption({QStringLiteral("carcacas"), QStringLiteral("Carcaças da empresa 1 gravadas banda a banda."), QStringLiteral("N"), QStringLiteral("100")});
    p.addOption({QStringLiteral("planos"), QStringLiteral("Mostra o plano de cada comando de uma gravação.")});
    p.addOption({QStringLiteral("comandos"), QStringLiteral("Mostra os comandos de uma gravação, em ordem.")});
    p.process(app);
    const int dias = p.value(QStringLiteral("dias")).toInt();
    const int carcacas = p.value(QStringLiteral("carcacas")).toInt();

    teste::SessaoTeste sessao;
    const QDate hoje = db::fromDelphiDate(Global_Library->DataHoraServidor()).date();
    const QString estacao = Global_Library->NomeEstacaoTrabalho();
    {
        dbtool::OpcoesDemo o;
        o.dia = hoje;
        o.estacao = estacao;
        sessao.fx().begin();
        dbtool::gerarDemo(sessao.fx(), o);
        sessao.fx().commit();
    }
    // A keyboard reader, and label printers that write into files.
    sessao.fx().exec(QStringLiteral("UPDATE KORVA_PCP.PARAMETRO_BALANCA SET TIPO_LEITOR = 'K', PORTA_IMPRESSORA_1 = 'LPT1' WHERE ESTACAO = :E"),
                     {{QStringLiteral("E"), estacao}});
    for (const QString &porta : {QStringLiteral("LPT1"), QStringLiteral("LPT2")})
        sessao.configurar(QStringLiteral("portas/") + porta, sessao.pastaTemporaria() + QStringLiteral("/impressora_") + porta);
    if (dias > 0) {
        QElapsedTimer g;
        g.start();
        const qint64 n = dbtool::gerarHistorico(sessao.fx(), hoje, dias, 400);
        std::printf("Histórico: %d dias, %lld carcaças geradas em %.1f s\n", dias, n, g.elapsed() / 1000.0);
    }
    std::printf("Gravação de uma banda (do crachá à gravação confirmada, etiquetas incluídas), %s\n",
                dias > 0 ? qPrintable(QStringLiteral("com %1 dias de histórico").arg(dias)) : "dia de demonstração");
    ui::TesteDialogos::ativar();

    QList<QPair<bool, QString>> sequencia; // the statements of the first save, in order
    {
        // Company 1: each side on its own, the gender confirmed with F9.
        auto t = abreTela(sessao, 1);
        Medidas a, b;
        bool primeira = true;
        for (const QString &cracha : crachasPendentes(sessao.fx(), 1, hoje, carcacas)) {
            gravaLado(*t, sessao.fx(), 1, hoje, cracha, QStringLiteral("A"), true, a, primeira ? &sequencia : nullptr);
            primeira = false;
            gravaLado(*t, sessao.fx(), 1, hoje, cracha, QStringLiteral("B"), true, b);
        }
        imprime("empresa 1, banda A (F9)", a);
        imprime("empresa 1, banda B (F9)", b);
    }
    {
        // Company 2: whole carcasses, saved by the identification itself.
        auto t = abreTela(sessao, 2);
        Medidas ab;
        for (const QString &cracha : crachasPendentes(sessao.fx(), 2, hoje, 1000))
            gravaLado(*t, sessao.fx(), 2, hoje, cracha, QString(), false, ab);
        imprime("empresa 2, carcaça inteira (automática)", ab);
    }
    if (p.isSet(QStringLiteral("comandos"))) {
        std::printf("\nComandos de uma gravação da banda A (T: dentro da transação):\n");
        for (const auto &l : sequencia)
            std::printf("  %c %s\n", l.first ? 'T' : ' ', qPrintable(l.second.simplified().left(110)));
    }
    if (p.isSet(QStringLiteral("planos"))) {
        QSet<QString> distintos;
        for (const auto &l : sequencia)
            distintos << l.second;
        planos(distintos);
    }
    return 0;
}
