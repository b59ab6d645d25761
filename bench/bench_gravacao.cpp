// What the operator waits for at each carcass side: from the badge typed and
// Enter (identification) to the save committed, its labels written and the
// screen ready for the next side; and the start-up (DBSyncXE and the screen
// shown). Median and 99th percentile, the statements each save sends and
// what each of them costs, on histories of several sizes side by side.
//
//   bench_gravacao [--tamanhos 0,10000,1000000] [--carcacas N] [--rodadas N] [--planos] [--comandos]
//     --tamanhos L  carcasses of history before the demo day, one database per
//                   size, each measured in a process of its own; the table
//                   puts them side by side with the largest/smallest ratio
//     --carcacas N  carcasses of company 1 saved side by side (then company 2's)
//     --comandos    prints the statements of one save of side A, in order
//     --planos      prints the plan of every distinct statement of that save
//     --equivalencia compares each rewritten statement with the one it
//                   replaced, row by row, on every size
//     --rodadas N   goes through the sizes N times in turn; the table shows
//                   the median of the rounds
//     --historico N one size only, with its figures as "MEDIDA" lines (what
//                   the table reads)
// The traceability hand-off runs against the simulator, in a thread.
#include "comum.h"
#include "demobench.h"
#include "regras/enderecamento.h"
#include "classification/tf_classificacaofinal.h"
#include "db/connection.h"
#include "db/embedded/adapter.h"
#include "db/embedded/engine.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "host/biblioteca.h"
#include "session/globallibrary.h"
#include "simulators/servicosimulado.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <cmath>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <tuple>
#include <cstdio>

using namespace korva;
using bench::percentil;
using namespace korva::classificacao;

namespace {

struct Medidas {
    QList<double> ms;
    QList<double> msAteCommit;
    QList<quint64> comandos;
    int recusadas = 0;
};

// Time of each distinct statement, summed per save (a statement sent twice
// in one save counts both times), one list entry per save.
QMap<QString, QList<double>> g_custos;

// One figure for the side-by-side table: "MEDIDA <tab> name <tab> value".
void medida(const QString &nome, double valor) { std::printf("MEDIDA\t%s\t%.3f\n", qPrintable(nome), valor); }

void imprime(const QString &rotulo, const Medidas &m)
{
    QList<double> c;
    for (quint64 n : m.comandos)
        c << double(n);
    std::printf("  %s: %d gravações%s\n", qPrintable(rotulo), int(m.ms.size()),
                m.recusadas ? qPrintable(QStringLiteral(" (%1 recusadas pelos dados, fora da medida)").arg(m.recusadas)) : "");
    medida(rotulo + QStringLiteral(", até o commit, mediana (ms)"), percentil(m.msAteCommit, 50));
    medida(rotulo + QStringLiteral(", até o commit, p99 (ms)"), percentil(m.msAteCommit, 99));
    medida(rotulo + QStringLiteral(", até a tela livre, mediana (ms)"), percentil(m.ms, 50));
    medida(rotulo + QStringLiteral(", até a tela livre, p99 (ms)"), percentil(m.ms, 99));
    medida(rotulo + QStringLiteral(", comandos por gravação"), percentil(c, 50));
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
    QHash<QString, double> custo;
    c.setStatementTimeHook([&](const QString &sql, qint64 ns) { custo[sql] += ns / 1e6; });
    relogio.start();
    ui::protegido(&t, [&] {
        t.IdentificaCarcaca();
        if (confirmaGenero)
            t.B_GravaClick();
    });
    const double ms = relogio.nsecsElapsed() / 1e6;
    c.setStatementHook(nullptr);
    c.setStatementTimeHook(nullptr);
    const quint64 comandos = c.statementCount() - antes;
    if (!classificado(fx, empresa, dia, cracha, banda)) {
        ++m.recusadas;
        return;
    }
    m.ms << ms;
    m.msAteCommit << (ateCommit < 0 ? ms : ateCommit);
    m.comandos << comandos;
    for (auto it = custo.cbegin(); it != custo.cend(); ++it)
        g_custos[it.key()] << it.value();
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

// Start-up as the host does it: DBSyncXE with the connection text, then the
// screen of company 1 opened and shown. Median of a few, the first included.
void abertura(teste::SessaoTeste &s, int vezes)
{
    const QString texto = QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\nDEFAULT COMPANY=1")
                              .arg(s.banco().servidor(), s.banco().cred().usuario, s.banco().cred().senha);
    QList<double> ms;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        host::DBSyncXE(texto);
        host::Ex_F_ClassificacaoFinal(false);
        QApplication::processEvents();
        QDialog *tela = host::F_ClassificacaoFinal();
        if (!tela || !tela->isVisible()) {
            std::fprintf(stderr, "a tela não abriu\n");
            std::exit(1);
        }
        ms << relogio.nsecsElapsed() / 1e6;
        tela->close();
        for (int k = 0; k < 3; ++k) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    medida(QStringLiteral("abertura (DBSyncXE + tela), mediana (ms)"), percentil(ms, 50));
    medida(QStringLiteral("abertura (DBSyncXE + tela), máx (ms)"), percentil(ms, 100));
}

// The address capacity statement as it was first written: every count in
// DECODE (all of them run) and the stock found by reading every side the
// address ever held. The statement in use must return exactly its rows.
const QString kCapacidadeEnderecoOriginal = QStringLiteral(
    "SELECT E.ID_CAMARA, E.DESCRICAO, E.BUSCA, E.ALOCADO, E.TIPO_ENDERECO, E.CODIGO_ALMOXARIFADO, E.NUMERO_POSICOES,\n"
    "       NVL(E.MODO_ARMAZENAGEM, 'C') MODO_ARMAZENAGEM, NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) PERMITE_MISTURAR_PRODUTOS,\n"
    "       X.QUANTIDADE_ENDERECADA, X.QTDE_ENDERECADA,\n"
    "       E.NUMERO_POSICOES - (X.QUANTIDADE_ENDERECADA + X.QTDE_ENDERECADA) NUMERO_POSICOES_DISPONIVEL\n"
    "  FROM KORVA_MAT.ENDERECO_ALMOXARIFADO E,\n"
    "       (SELECT DECODE(:MODO_CLASSIFICACAO_FINAL, 0, 0,\n"
    "                 (SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "                   WHERE R.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO\n"
    "                     AND EXISTS (SELECT 1 FROM KORVA.V_POSICAO_ETIQUETA P\n"
    "                                  WHERE P.ID = R.ID_CARCACA_PESAGEM\n"
    "                                    AND NVL(P.TIPO, 'G') = 'G'\n"
    "                                    AND P.DATA_ABATE >= TRUNC(SYSDATE) - 30\n"
    "                                    AND NVL(P.LIBERADO_SAIDA, 0) = 0))) QUANTIDADE_ENDERECADA,\n"
    "               TRUNC((DECODE(:MODO_CLASSIFICACAO_FINAL, 0,\n"
    "                        (SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "                          WHERE R.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO\n"
    "                            AND R.CLASSIFICADO = 1 AND R.ID_CARCACA_PESAGEM IS NULL), 0)\n"
    "                    + DECODE(:UTILIZA_DESCLASSIFICACAO_BANDA, 1, DECODE(:MODO_CLASSIFICACAO_FINAL, 0,\n"
    "                        (SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "                          WHERE R.ID_ENDERECO_ALMOXARIFADO_B = :ID_ENDERECO\n"
    "                            AND R.CLASSIFICADO = 1 AND R.ID_CARCACA_PESAGEM IS NULL), 0), 0))\n"
    "                     / DECODE(:UTILIZA_DESCLASSIFICACAO_BANDA, 1, 2, 1)) QTDE_ENDERECADA\n"
    "          FROM DUAL) X\n"
    " WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO\n"
    "   AND E.ATIVO = 1");

// Both forms of a rewritten statement, run with the same values and compared
// row by row, column by column.
struct Comparacao {
    QString antes, agora;      // as first written, in use
    QStringList campos;        // columns compared
    int casos = 0, linhas = 0, diferencas = 0;
    double msAntes = 0, msAgora = 0;

    using Valores = QList<std::tuple<QString, QVariant, db::FieldType>>;

    QStringList roda(dbtool::Fixture &fx, const QString &texto, const Valores &valores, double &ms) const
    {
        QElapsedTimer t;
        t.start();
        db::Query q(fx.conexao(), texto);
        for (const auto &[nome, valor, tipo] : valores)
            q.bind(nome, valor, tipo);
        q.open();
        QStringList linhas;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList c;
            for (const QString &campo : campos)
                c << q.valueAt(r, campo).toString();
            linhas << c.join(u'|');
        }
        ms += t.nsecsElapsed() / 1e6;
        return linhas;
    }

    // Returns the rows of the statement as first written.
    QStringList compara(dbtool::Fixture &fx, const Valores &valores)
    {
        const QStringList a = roda(fx, antes, valores, msAntes);
        const QStringList b = roda(fx, agora, valores, msAgora);
        ++casos;
        linhas += int(a.size());
        if (a != b) {
            ++diferencas;
            QStringList caso;
            for (const auto &v : valores)
                caso << std::get<0>(v) + u'=' + std::get<1>(v).toString();
            std::printf("  DIFERENÇA %s:\n    %s\n    %s\n", qPrintable(caso.join(u' ')), qPrintable(a.join(u';')), qPrintable(b.join(u';')));
        }
        return a;
    }

    void imprime(const char *nome, const char *oQueELinha) const
    {
        std::printf("%s, os dois comandos comparados: %d casos, %d %s, %d diferenças; "
                    "%.1f ms (como escrito antes) e %.1f ms (em uso) no total\n",
                    nome, casos, linhas, oQueELinha, diferencas, msAntes, msAgora);
    }
};

// Runs both statements for every address (and one that does not exist), in
// both modes and with and without per-side counting, and compares every row
// and column. Prints the cases, the rows found, the differences and the time
// of each.
void equivalencia(dbtool::Fixture &fx)
{
    QList<QVariant> enderecos{QVariant(-1)};
    db::Query e(fx.conexao(), QStringLiteral("SELECT ID_ENDERECO_ALMOXARIFADO FROM KORVA_MAT.ENDERECO_ALMOXARIFADO"));
    e.open();
    for (int r = 0; r < e.recordCount(); ++r)
        enderecos << e.valueAt(r, QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));

    Comparacao capacidade{kCapacidadeEnderecoOriginal, regras::sql::CapacidadeEndereco,
                          {"ID_CAMARA", "DESCRICAO", "BUSCA", "ALOCADO", "TIPO_ENDERECO", "CODIGO_ALMOXARIFADO", "NUMERO_POSICOES",
                           "MODO_ARMAZENAGEM", "PERMITE_MISTURAR_PRODUTOS", "QUANTIDADE_ENDERECADA", "QTDE_ENDERECADA",
                           "NUMERO_POSICOES_DISPONIVEL"}};
    int comEstoque = 0;
    for (const QVariant &endereco : enderecos)
        for (int modo : {0, 1})
            for (int banda : {0, 1})
                for (const QString &l : capacidade.compara(fx, {{QStringLiteral("ID_ENDERECO"), endereco, db::FieldType::Float},
                                                                {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), banda, db::FieldType::Integer},
                                                                {QStringLiteral("MODO_CLASSIFICACAO_FINAL"), modo, db::FieldType::Integer}}))
                    if (!l.section(u'|', 9, 10).startsWith(QLatin1String("0|0")))
                        ++comEstoque;
    capacidade.linhas = comEstoque;
    capacidade.imprime("Capacidade do endereço", "linhas com peças no endereço");
    medida(QStringLiteral("capacidade do endereço: diferenças entre os dois comandos"), capacidade.diferencas);

    // Product mixing: the statement in use differs from the one first written
    // only by "+" before the company of the weighed-side branches (the
    // address's weighings drive the search, not the company's history). For
    // the comparison every address refuses mixing and some weighings miss a
    // side's weight, inside a transaction undone afterwards.
    Comparacao mistura{QString(regras::sql::ProdutosEndereco).replace(QStringLiteral("+R.CODIGO_EMPRESA"), QStringLiteral("R.CODIGO_EMPRESA")),
                       regras::sql::ProdutosEndereco,
                       {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "QUANTIDADE_ENDERECADA", "SEQUENCIAL_PRODUTO_LEITURA"}};
    fx.begin();
    fx.exec(QStringLiteral("UPDATE KORVA_MAT.ENDERECO_ALMOXARIFADO SET PERMITE_MISTURAR_PRODUTOS = 0"));
    fx.exec(QStringLiteral("UPDATE KORVA_PEC.CARCACA_PESAGEM SET PESO1 = DECODE(MOD(ID_CARCACA_PESAGEM, 50), 0, NULL, PESO1), "
                           "PESO2 = DECODE(MOD(ID_CARCACA_PESAGEM, 70), 1, 0, PESO2) "
                           "WHERE MOD(ID_CARCACA_PESAGEM, 50) = 0 OR MOD(ID_CARCACA_PESAGEM, 70) = 1"));
    for (const QVariant &endereco : enderecos)
        for (int especie : {1, 4})
            for (int empresa : {1, 2})
                for (int banda : {0, 1})
                    mistura.compara(fx, {{QStringLiteral("ID_ENDERECO"), endereco, db::FieldType::Float},
                                         {QStringLiteral("ID_ESPECIE_GADO"), especie, db::FieldType::Float},
                                         {QStringLiteral("CODIGO_EMPRESA"), empresa, db::FieldType::Integer},
                                         {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), banda, db::FieldType::Integer}});
    fx.conexao().rollback();
    mistura.imprime("Mistura de produtos", "linhas de produtos");
    medida(QStringLiteral("mistura de produtos: diferenças entre os dois comandos"), mistura.diferencas);
}

// The product-mixing check of every address that does not take mixed
// products, with and without per-side counting: the branches for weighed
// sides with no weight on a side run only there, so the saves above (mixed
// addresses) never reach them.
void misturaDeProdutos(dbtool::Fixture &fx, bool comPlano)
{
    db::Query e(fx.conexao(), QStringLiteral("SELECT ID_ENDERECO_ALMOXARIFADO FROM KORVA_MAT.ENDERECO_ALMOXARIFADO "
                                             "WHERE ATIVO = 1 AND NVL(PERMITE_MISTURAR_PRODUTOS, 1) = 0"));
    e.open();
    QList<double> ms;
    int linhas = 0;
    for (int r = 0; r < e.recordCount(); ++r)
        for (int banda : {0, 1}) {
            QElapsedTimer t;
            t.start();
            db::Query q(fx.conexao(), regras::sql::ProdutosEndereco);
            q.bind(QStringLiteral("ID_ENDERECO"), e.valueAt(r, QStringLiteral("ID_ENDERECO_ALMOXARIFADO")), db::FieldType::Float);
            q.bind(QStringLiteral("ID_ESPECIE_GADO"), 1, db::FieldType::Float);
            q.bind(QStringLiteral("CODIGO_EMPRESA"), 1, db::FieldType::Integer);
            q.bind(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), banda, db::FieldType::Integer);
            q.open();
            linhas += q.recordCount();
            ms << t.nsecsElapsed() / 1e6;
        }
    std::printf("Mistura de produtos: %lld consultas em endereços que não misturam, %d linhas\n", qint64(ms.size()), linhas);
    medida(QStringLiteral("mistura de produtos, endereço que não mistura, mediana (ms)"), percentil(ms, 50));
    medida(QStringLiteral("mistura de produtos, endereço que não mistura, máx (ms)"), percentil(ms, 100));
    if (comPlano)
        planos({regras::sql::ProdutosEndereco});
}

// One size: the demo day after `historico` carcasses of history.
int umTamanho(const QCommandLineParser &p, qint64 historico)
{
    const int carcacas = p.value(QStringLiteral("carcacas")).toInt();
    sim::ServicoEmThread ecotrace{sim::TipoServico::EcoTrace};
    sim::ServicoEmThread ia{sim::TipoServico::ClassificacaoIA};
    teste::SessaoTeste sessao;
    const QDate hoje = db::fromDelphiDate(Global_Library->DataHoraServidor()).date();
    const QString estacao = Global_Library->NomeEstacaoTrabalho();
    {
        dbtool::OpcoesDemo o = bench::opcoesDemo(ecotrace, ia);
        // The demo as it is shipped: company 1's scales have weighed only
        // classified sides, so a new save finds no weighing waiting for it.
        o.pesagensSemClassificacao = false;
        dbtool::gerarDemo(sessao.fx(), o);
    }
    // A keyboard reader, and label printers that write into files.
    sessao.fx().exec(QStringLiteral("UPDATE KORVA_PCP.PARAMETRO_BALANCA SET TIPO_LEITOR = 'K', PORTA_IMPRESSORA_1 = 'LPT1' WHERE ESTACAO = :E"),
                     {{QStringLiteral("E"), estacao}});
    for (const QString &porta : {QStringLiteral("LPT1"), QStringLiteral("LPT2")})
        sessao.configurar(QStringLiteral("portas/") + porta, sessao.pastaTemporaria() + QStringLiteral("/impressora_") + porta);
    const int porDia = 400;
    const int dias = int(historico / porDia);
    QElapsedTimer g;
    g.start();
    const qint64 n = dbtool::gerarHistorico(sessao.fx(), hoje, dias, porDia);
    std::printf("Histórico: %d dias, %lld carcaças geradas em %.1f s\n", dias, n, g.elapsed() / 1000.0);
    medida(QStringLiteral("construção do histórico (s)"), g.elapsed() / 1000.0);
    ui::TesteDialogos::ativar();
    abertura(sessao, 5);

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
        imprime(QStringLiteral("empresa 1, banda A (F9)"), a);
        imprime(QStringLiteral("empresa 1, banda B (F9)"), b);
    }
    // What each statement of company 1's saves cost (median per save).
    for (auto it = g_custos.cbegin(); it != g_custos.cend(); ++it)
        medida(QStringLiteral("comando: ") + it.key().simplified().left(80) + QStringLiteral(" (ms, mediana)"), percentil(it.value(), 50));
    for (auto it = g_custos.cbegin(); it != g_custos.cend(); ++it)
        medida(QStringLiteral("comando: ") + it.key().simplified().left(80) + QStringLiteral(" (ms, máx)"), percentil(it.value(), 100));
    {
        // Company 2: whole carcasses, saved by the identification itself.
        auto t = abreTela(sessao, 2);
        Medidas ab;
        for (const QString &cracha : crachasPendentes(sessao.fx(), 2, hoje, 1000))
            gravaLado(*t, sessao.fx(), 2, hoje, cracha, QString(), false, ab);
        imprime(QStringLiteral("empresa 2, carcaça inteira (automática)"), ab);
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
    misturaDeProdutos(sessao.fx(), p.isSet(QStringLiteral("planos")));
    if (p.isSet(QStringLiteral("equivalencia")))
        equivalencia(sessao.fx());
    host::LibExit(); // the screens and the session go before the database
    return 0;
}

QString tamanho(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("tamanhos"), QStringLiteral("Carcaças de histórico de cada banco, separadas por vírgula."), QStringLiteral("L"),
                 QStringLiteral("0,10000,1000000")});
    p.addOption({QStringLiteral("historico"), QStringLiteral("Um tamanho só (carcaças de histórico)."), QStringLiteral("N")});
    p.addOption({QStringLiteral("carcacas"), QStringLiteral("Carcaças da empresa 1 gravadas banda a banda."), QStringLiteral("N"), QStringLiteral("100")});
    p.addOption({QStringLiteral("planos"), QStringLiteral("Mostra o plano de cada comando de uma gravação.")});
    p.addOption({QStringLiteral("comandos"), QStringLiteral("Mostra os comandos de uma gravação, em ordem.")});
    p.addOption({QStringLiteral("equivalencia"), QStringLiteral("Compara os comandos reescritos com os de antes, em cada tamanho.")});
    p.addOption({QStringLiteral("rodadas"), QStringLiteral("Quantas vezes passar por todos os tamanhos (mediana das rodadas)."), QStringLiteral("N"),
                 QStringLiteral("1")});
    p.process(app);
    if (p.isSet(QStringLiteral("historico")))
        return umTamanho(p, p.value(QStringLiteral("historico")).toLongLong());

    // Each size in a process of its own (a fresh session and database), then
    // the figures side by side.
    QList<qint64> tamanhos;
    for (const QString &t : p.value(QStringLiteral("tamanhos")).split(u',', Qt::SkipEmptyParts))
        tamanhos << t.trimmed().toLongLong();
    // Rounds go through the sizes in turn, so that a slow moment of the disk
    // does not fall on one size only; the table shows the median of the rounds.
    const int rodadas = qMax(1, p.value(QStringLiteral("rodadas")).toInt());
    QStringList ordem;
    QHash<QString, QVector<QList<double>>> valores; // measure -> size -> rounds
    for (int rodada = 0; rodada < rodadas; ++rodada)
        for (int i = 0; i < tamanhos.size(); ++i) {
            QStringList args{QStringLiteral("--historico"), QString::number(tamanhos[i]), QStringLiteral("--carcacas"),
                             p.value(QStringLiteral("carcacas"))};
            if (rodada == 0 && i == tamanhos.size() - 1) {
                for (const char *extra : {"planos", "comandos"})
                    if (p.isSet(QString::fromLatin1(extra)))
                        args << QStringLiteral("--") + QString::fromLatin1(extra);
            }
            if (rodada == 0 && p.isSet(QStringLiteral("equivalencia")))
                args << QStringLiteral("--equivalencia");
            std::printf("== %s carcaças de histórico%s\n", qPrintable(tamanho(tamanhos[i])),
                        rodadas > 1 ? qPrintable(QStringLiteral(", rodada %1").arg(rodada + 1)) : "");
            std::fflush(stdout);
            QProcess filho;
            filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            filho.start(QCoreApplication::applicationFilePath(), args);
            filho.waitForFinished(-1);
            if (filho.exitStatus() != QProcess::NormalExit || filho.exitCode() != 0) {
                std::fprintf(stderr, "o tamanho %lld falhou\n", tamanhos[i]);
                return 1;
            }
            QHash<QString, double> destaVez;
            for (const QString &linha : QString::fromUtf8(filho.readAllStandardOutput()).split(u'\n')) {
                const QStringList c = linha.split(u'\t');
                if (c.size() == 3 && c[0] == u"MEDIDA") {
                    if (!valores.contains(c[1])) {
                        ordem << c[1];
                        valores[c[1]].resize(int(tamanhos.size()));
                    }
                    destaVez[c[1]] += c[2].toDouble(); // two statements that read the same when cut short
                } else if (!linha.isEmpty()) {
                    std::printf("%s\n", qPrintable(linha));
                }
            }
            for (auto it = destaVez.cbegin(); it != destaVez.cend(); ++it)
                valores[it.key()][i] << it.value();
        }
    std::printf("\n%-100s", "medida");
    for (qint64 t : tamanhos)
        std::printf(" %12s", qPrintable(tamanho(t)));
    std::printf("  maior/menor\n");
    if (rodadas > 1)
        std::printf("(mediana de %d rodadas)\n", rodadas);
    for (const QString &nome : ordem) {
        QList<double> v;
        for (const QList<double> &r : valores.value(nome))
            v << (r.isEmpty() ? NAN : percentil(r, 50));
        // Statements that cost nothing at any size are left out.
        if (nome.startsWith(QLatin1String("comando:")) && *std::max_element(v.begin(), v.end(), [](double a, double b) {
                return std::isnan(a) || (!std::isnan(b) && a < b);
            }) < 0.1)
            continue;
        std::printf("%-100s", qPrintable(nome.left(100)));
        double menor = INFINITY, maior = 0;
        for (double x : v) {
            std::printf(" %12.2f", x);
            if (!std::isnan(x)) {
                menor = std::min(menor, x);
                maior = std::max(maior, x);
            }
        }
        if (menor > 0 && !std::isinf(menor))
            std::printf("  %8.2f\n", maior / menor);
        else
            std::printf("  %8s\n", "-");
    }
    return 0;
}
