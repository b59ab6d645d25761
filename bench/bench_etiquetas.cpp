// Label generation on the embedded engine with a long slaughter history:
// template labels per second (file port and loopback network printer),
// field-based labels of a 40-field layout, and the time to build the
// field-based statement.
#include "db/query.h"
#include "labels/apoioetiquetas.h"
#include "labels/imprimeetq.h"
#include "labels/layoutcampos.h"
#include "labels/parametrosetiqueta.h"
#include "labels/saidaimpressora.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace korva;
using namespace korva::teste;

namespace {

constexpr int kHistoricoDias = 60;
constexpr int kCarcacasPorDia = 400;
// Both passes of modelo together use badges 0001 to 0300 (first 0 then 150, each for 150 badges),
// so at 400 per day they never wrap onto a badge already printed.
constexpr int kCrachasMedidos = 150; // twice this must stay within one day
constexpr int kRepeticoesMontagem = 200;

// Fills 60 days × 400 = 24,000 slaughter records, counting back from kDataAbate (day 0 is
// kDataAbate itself), with ids 1 to 24,000.
void historico(SessaoTeste &s)
{
    // One transaction around every insert, committed once at the end, so the history is written in
    // a single batch.
    s.fx().begin();
    int id = 0;
    for (int dia = 0; dia < kHistoricoDias; ++dia) {
        const QDate data = kDataAbate.addDays(-dia);
        for (int seq = 1; seq <= kCarcacasPorDia; ++seq) {
            ++id;
            // The badge stores the sequence twice, e.g. seq 7 gives "0007/7". The lot changes
            // every 20 sequences: seq 1 to 19 fall in 1000, and seq 400 falls in 1020.
            s.fx().insert(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"),
                          {{QStringLiteral("ID_REGISTRO_ABATE"), id},
                           {QStringLiteral("CODIGO_EMPRESA"), 1},
                           {QStringLiteral("DATA_ABATE"), data},
                           {QStringLiteral("CRACHA"), QStringLiteral("%1/%2").arg(seq, 4, 10, QLatin1Char('0')).arg(seq)},
                           {QStringLiteral("SEQUENCIA_ABATE"), seq},
                           {QStringLiteral("ID_LOTE_ABATE"), 1000 + seq / 20},
                           {QStringLiteral("PROCEDENCIA_FINAL"), 5}});
        }
    }
    s.fx().commit();
}

// Four-digit, zero-padded badge that matches the first four characters of the stored CRACHA. For
// example, i = 0 gives "0001", i = 399 gives "0400", and i = 400 wraps back to "0001".
QString cracha(int i) { return QStringLiteral("%1").arg(1 + i % kCarcacasPorDia, 4, 10, QLatin1Char('0')); }

// 8 lines of 5 fields: constants, the part, the badge, the sequence with a
// mask and the slaughter date.
QList<Campo> quarentaCampos()
{
    // 8 lines of 5 fields give the 40 fields that layout 20 is measured with.
    QList<Campo> campos;
    for (int linha = 1; linha <= 8; ++linha) {
        campos << Campo{linha, QStringLiteral("C"), QStringLiteral("L%1:").arg(linha), 4}
               << Campo{linha, QStringLiteral("V"), QStringLiteral("PECA"), 12}
               << Campo{linha, QStringLiteral("V"), QStringLiteral("CRACHA"), 10}
               << Campo{linha, QStringLiteral("V"), QStringLiteral("SEQUENCIA_ABATE"), 7, QStringLiteral("999G990")}
               << Campo{linha, QStringLiteral("C"), QStringLiteral("|"), 1};
    }
    return campos;
}

// Rate per second from nanoseconds. For example, 450 labels in 300,000,000 ns gives 1500 labels/s.
// Zero elapsed time yields 0 instead of a division by zero.
double porSegundo(int n, qint64 ns) { return ns > 0 ? n * 1e9 / double(ns) : 0; }

// Each badge is counted as three labels, one per part listed in Pecas, which is why the figures
// use 3 × kCrachasMedidos.
void modelo(const QString &porta, const char *rotulo, int primeiro)
{
    TImprimeEtqClass t;
    t.FIDLayout = 12;
    t.FDataAbate = kDataAbate;
    t.FQtdeEtiqueta = 1;
    t.FConfig[0].Porta = porta;
    t.FConfig[0].Pecas = QStringLiteral("1,2,3");
    t.FExecRegistraImpressao = true;
    // The first print of a badge also writes its print flags for the first
    // time; a reprint finds the caches and pages warm.
    for (const char *passo : {"primeira impressão", "reimpressão"}) {
        QElapsedTimer relogio;
        relogio.start();
        // The `primeiro` offset keeps the LPT2 run on badges 0151 to 0300. Its first pass is then
        // truly a first print and not a reprint of LPT1's badges.
        for (int i = primeiro; i < primeiro + kCrachasMedidos; ++i)
            t.imprimirEtiquetas(nullptr, nullptr, cracha(i), false, 0, QString(), QString());
        const qint64 ns = relogio.nsecsElapsed();
        std::printf("modelo ZPL, %s, %s: %d etiquetas em %.1f ms: %.0f etiquetas/s (%.2f ms por crachá, marcas incluídas)\n",
                    rotulo, passo, 3 * kCrachasMedidos, ns / 1e6, porSegundo(3 * kCrachasMedidos, ns), ns / 1e6 / kCrachasMedidos);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform only when none is set, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fixaAmbiente();

    SessaoTeste sessao;
    QElapsedTimer relogio;
    relogio.start();
    historico(sessao);
    std::printf("histórico: %d registros de abate em %.1f s\n", kHistoricoDias * kCarcacasPorDia, relogio.elapsed() / 1000.0);

    // LPT1 writes into a file inside the session's temporary folder. LPT2 sends to the loopback
    // printer's address.
    const QString arquivo = sessao.pastaTemporaria() + QStringLiteral("/lpt1.prn");
    sessao.configurar(QStringLiteral("portas/LPT1"), arquivo);
    ImpressoraRede rede;
    sessao.configurar(QStringLiteral("portas/LPT2"), rede.endereco());

    // Layout 12 is a template: NOVO_LAYOUT 1 with a ZPL body whose <<NAME>> markers are the
    // columns returned by sqlPecas().
    layout(sessao, 12, {{QStringLiteral("NOVO_LAYOUT"), 1},
                        {QStringLiteral("SQL"), sqlPecas()},
                        {QStringLiteral("LAYOUT_ETIQUETA"),
                         QStringLiteral("^XA^CI28\r\n^FO40,40^A0N,40,40^FD<<PECA>>^FS\r\n^FO40,100^BCN,80^FD<<CRACHA>>^FS\r\n"
                                        "^FO40,200^FDAbate <<DATA_ABATE>> Seq <<SEQUENCIA_ABATE>>^FS\r\n^XZ")}});
    modelo(QStringLiteral("LPT1"), "porta arquivo", 0);
    modelo(QStringLiteral("LPT2"), "impressora de rede (loopback)", kCrachasMedidos);

    // Layout 20 is field-based (NOVO_LAYOUT 0). Its 40 field definitions are stored separately by
    // camposLayout.
    layout(sessao, 20, {{QStringLiteral("NOVO_LAYOUT"), 0}, {QStringLiteral("SQL"), sqlPecas()}});
    camposLayout(sessao, 20, quarentaCampos());

    // Statement building alone: 40 field definitions over the open statement.
    db::Query campos(sessao.conexao(), SQLCamposEtiqueta());
    campos.bind(QStringLiteral("ID_LAYOUT_EXP"), 20, db::FieldType::Integer);
    db::Query base(sessao.conexao(), sqlPecas());
    base.bind(QStringLiteral("CRACHA"), cracha(0), db::FieldType::String);
    base.bind(QStringLiteral("DATA_ABATE"), kDataAbate, db::FieldType::DateTime);
    base.bind(QStringLiteral("EMPRESA"), 1.0, db::FieldType::Float);
    // The base statement is opened once, bound to the first badge, and shared by every repetition
    // of the build loop.
    base.open();
    relogio.restart();
    QString montada;
    for (int r = 0; r < kRepeticoesMontagem; ++r) {
        // The definitions are reopened on every repetition, so reading them counts in the measured
        // time.
        campos.open();
        QString sql;
        // The field counter is passed to MontaCampoEtiqueta and advances once per definition row.
        double campo = 0;
        for (campos.first(); !campos.eof(); campos.next())
            MontaCampoEtiqueta(sql, campo++, base, campos);
        // Only the last build is kept. Every repetition builds from the same inputs, and this
        // result is the statement used in the generation below.
        montada = FinalizaSQLEtiqueta(sql, sqlPecas());
    }
    qint64 ns = relogio.nsecsElapsed();
    std::printf("montagem do comando de 40 campos (leitura das definições incluída): %.3f ms\n", ns / 1e6 / kRepeticoesMontagem);

    // Field-based generation: the built statement, its rows and their lines.
    {
        // The channel is opened before the timer restarts, so opening it is left out of the
        // measure.
        auto canal = TCanalImpressora::abrir(QStringLiteral("LPT1"), CodificacaoCanal::PaginaCodigo);
        db::Query etiqueta(sessao.conexao(), montada);
        relogio.restart();
        for (int i = 0; i < kCrachasMedidos; ++i) {
            // All three parameters are rebound before each open so that every badge runs the same
            // built statement.
            etiqueta.bind(QStringLiteral("CRACHA"), cracha(i), db::FieldType::String);
            etiqueta.bind(QStringLiteral("DATA_ABATE"), kDataAbate, db::FieldType::DateTime);
            etiqueta.bind(QStringLiteral("EMPRESA"), 1.0, db::FieldType::Float);
            etiqueta.open();
            EscreveLinhasEtiqueta(etiqueta, *canal, 1, nullptr, 0);
        }
        ns = relogio.nsecsElapsed();
        // Closing happens after the elapsed time is taken, so any final flush is not counted.
        canal->fechar();
        std::printf("etiquetas de 40 campos, geração sem pausa: %.0f etiquetas/s (%.2f ms por crachá de 3 etiquetas)\n",
                    porSegundo(3 * kCrachasMedidos, ns), ns / 1e6 / kCrachasMedidos);
    }

    // The whole job for one badge, as the operator waits for it (the 200 ms
    // pause after each copy included).
    {
        TImprimeEtqClass t;
        t.FIDLayout = 20;
        t.FDataAbate = kDataAbate;
        t.FQtdeEtiqueta = 1;
        t.FConfig[0].Porta = QStringLiteral("LPT2");
        t.FConfig[0].Pecas = QStringLiteral("1,2,3");
        t.FExecLayoutImpressaoDataUtilizacao = true;
        t.FExecRegistraImpressao = true;
        // Only 10 badges are measured here, because each copy carries a 200 ms pause that
        // dominates the time.
        const int n = 10;
        relogio.restart();
        for (int i = 0; i < n; ++i)
            t.imprimirEtiquetas(nullptr, nullptr, cracha(i), false, 0, QString(), QString());
        ns = relogio.nsecsElapsed();
        std::printf("trabalho de 40 campos por crachá na impressora de rede: %.1f ms (pausa de 200 ms incluída), %.1f etiquetas/s\n",
                    ns / 1e6 / n, porSegundo(3 * n, ns));
    }
    return 0;
}
