/*
 * Simulates a slaughter line for a company. It lists the sides of a day that are still
 * unclassified and writes each side's label code to the station's reader device. After each write
 * it polls the database until the side's classified flag becomes 1 or a time limit runs out, and
 * it spaces the reads to a set rhythm. Label files in the printer folder are counted before and
 * after the run to report how many labels were printed. rodaLinha refuses companies that confirm
 * gender during classification.
 */
#include "dbtool/linha.h"

#include "db/erros.h"
#include "db/types.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace korva::dbtool {

namespace {

// Reads a numeric company parameter; a NULL value reads as 0, so an unset flag counts as off. The
// column name is spliced into the SQL text, and callers pass fixed names.
int parametro(Fixture &f, int empresa, const QString &coluna)
{
    return f.scalar(QStringLiteral("SELECT NVL(%1, 0) FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E").arg(coluna),
                    {{QStringLiteral("E"), empresa}})
        .toInt();
}

bool gravado(Fixture &f, const LadoLivre &l)
{
    // Band B is tracked in its own column; band A and the whole carcass share CLASSIFICADO.
    const QString coluna = l.banda == u"B" ? QStringLiteral("CLASSIFICADO_BANDA_B") : QStringLiteral("CLASSIFICADO");
    return f.scalar(QStringLiteral("SELECT NVL(%1, 0) FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :R").arg(coluna),
                    {{QStringLiteral("R"), l.idRegistro}})
               .toInt()
        == 1;
}

void envia(const QString &leitor, const QString &codigo)
{
    // Each code opens the device anew. It is unbuffered so that the code and its carriage return
    // reach the reader in a single write, and a short write raises Erro.
    QFile f(leitor);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Erro(QStringLiteral("Não foi possível escrever no leitor %1 (a estação está rodando?)").arg(leitor));
    const QByteArray pacote = codigo.toLatin1() + '\r';
    if (f.write(pacote) != pacote.size())
        throw Erro(QStringLiteral("Não foi possível escrever no leitor %1").arg(leitor));
}

} // namespace

QList<LadoLivre> ladosLivres(Fixture &f, int empresa, const QDate &dia, int limite)
{
    const bool porBanda = parametro(f, empresa, QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")) == 1;
    // Method "C" means the animal is identified by badge alone, so the label code is just the
    // 4-character badge and bands are not split.
    const bool soCracha = f.scalar(QStringLiteral("SELECT METODO_IDENTIFICA_ANIMAL_ABATE FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                   {{QStringLiteral("E"), empresa}})
                              .toString()
        == u"C";
    db::Query q(f.conexao(), QStringLiteral("SELECT R.ID_REGISTRO_ABATE, SUBSTR(R.CRACHA, 1, 4) CRACHA, NVL(R.CLASSIFICADO, 0) A,\n"
                                            "       NVL(R.CLASSIFICADO_BANDA_B, 0) B\n"
                                            "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
                                            " WHERE R.CODIGO_EMPRESA = :E AND R.DATA_ABATE = :D\n"
                                            "   AND (NVL(R.CLASSIFICADO, 0) = 0 OR NVL(R.CLASSIFICADO_BANDA_B, 0) = 0)\n"
                                            " ORDER BY R.SEQUENCIA_ABATE"));
    q.bind(QStringLiteral("E"), empresa).bind(QStringLiteral("D"), dia, db::FieldType::DateTime);
    q.open();
    QList<LadoLivre> lados;
    const QString data = dia.toString(QStringLiteral("ddMMyyyy"));
    // A negative limite means no cap; otherwise reading stops once that many sides have been
    // collected, even partway through a row's bands.
    for (int r = 0; r < q.recordCount() && (limite < 0 || lados.size() < limite); ++r) {
        const QString cracha = q.valueAt(r, QStringLiteral("CRACHA")).toString();
        const qint64 id = q.valueAt(r, QStringLiteral("ID_REGISTRO_ABATE")).toLongLong();
        const bool livreA = q.valueAt(r, QStringLiteral("A")).toInt() == 0, livreB = q.valueAt(r, QStringLiteral("B")).toInt() == 0;
        QStringList bandas;
        // A company that classifies by band gets one side per free band. Any other company gets
        // one whole-carcass side with an empty band, and only when both flags are still 0.
        if (porBanda && !soCracha) {
            if (livreA)
                bandas << QStringLiteral("A");
            if (livreB)
                bandas << QStringLiteral("B");
        } else if (livreA && livreB) {
            bandas << QString();
        }
        for (const QString &b : bandas)
            if (limite < 0 || lados.size() < limite)
                lados.append({cracha, b, soCracha ? cracha : cracha + data + b, id});
    }
    return lados;
}

int contaEtiquetas(const QString &pasta)
{
    int n = 0;
    const QDir dir(pasta);
    for (const QString &nome : dir.entryList({QStringLiteral("*.prn")}, QDir::Files)) {
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray dados = f.readAll();
        // Counts ZPL terminators plus lines starting with KORVA, so a file that mixes both formats
        // counts both kinds.
        n += int(dados.count("^XZ"));
        for (const QByteArray &linha : dados.split('\n'))
            if (linha.startsWith("KORVA"))
                ++n;
    }
    return n;
}

ResultadoLinha rodaLinha(Fixture &f, const OpcoesLinha &o, const std::function<void(const QString &)> &progresso)
{
    if (parametro(f, o.empresa, QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL")) != 0)
        throw Erro(QStringLiteral("A empresa %1 confirma o gênero na classificação (a gravação pede F9): "
                                  "o simulador de linha usa uma empresa que grava na leitura, como a empresa 2 da demonstração.")
                       .arg(o.empresa));
    const QList<LadoLivre> lados = ladosLivres(f, o.empresa, o.dia, o.limite);
    ResultadoLinha r;
    // The count is taken before the first read so that labels already in the folder are subtracted
    // out.
    const int etiquetasAntes = o.impressoras.isEmpty() ? 0 : contaEtiquetas(o.impressoras);
    for (const LadoLivre &l : lados) {
        QElapsedTimer relogio;
        relogio.start();
        envia(o.leitor, l.codigo);
        ++r.lidos;
        bool ok = false;
        // Polls every 40 ms until the side is saved or esperaSegundos has passed; a 15 s limit
        // allows about 375 polls.
        while (!(ok = gravado(f, l)) && relogio.elapsed() < qint64(o.esperaSegundos * 1000))
            QThread::msleep(40);
        if (ok)
            ++r.gravados;
        else
            r.naoGravados << l.codigo;
        progresso(QStringLiteral("%1  %2  %3 ms").arg(l.codigo, ok ? QStringLiteral("gravado") : QStringLiteral("NÃO gravado"))
                      .arg(relogio.elapsed()));
        // Example: with a 4 s rhythm and a save after 1.2 s, the loop sleeps 2.8 s. If saving took
        // longer than the rhythm, or the rhythm is 0, the next read is sent at once.
        const qint64 resto = qint64(o.ritmoSegundos * 1000) - relogio.elapsed();
        if (resto > 0)
            QThread::msleep(resto);
    }
    if (!o.impressoras.isEmpty()) {
        // The last labels may still be on their way to the printer simulator.
        QThread::msleep(300);
        r.etiquetas = contaEtiquetas(o.impressoras) - etiquetasAntes;
    }
    return r;
}

} // namespace korva::dbtool
