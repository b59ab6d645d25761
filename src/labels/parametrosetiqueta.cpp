/*
 * Prints template labels. ImprimeEtiquetaDeQuery copies a query's parameters into a
 * TParametrosEtiquetaList, which owns its items. ImprimeEtiquetaZPL picks the layout's template
 * for the workstation's printer resolution, then binds each parameter of the statement from the
 * list by upper-cased name. It sends one filled template per result row to the port, and
 * PreencheModeloEtiqueta does the filling. The "<<UNICODE NAME>>" form passes the value through
 * the code page and HexParaUnicode.
 */
#include "labels/parametrosetiqueta.h"

#include "db/erros.h"
#include "db/query.h"
#include "labels/paginacodigo.h"
#include "labels/saidaimpressora.h"
#include "platform/estacao.h"
#include "session/globallibrary.h"

#include <QLocale>
#include <QProgressBar>

namespace korva {

namespace {

// The workstation name as this routine has always read it: unlike the shared
// rule, a client name holding "?" or "ÿ" is kept.
QString estacaoDaResolucao()
{
    const QString cliente = platform::variavelAmbiente("ClientName");
    const QString t = cliente.trimmed();
    // The computer name, cut to 15 characters, is used when the trimmed client name is empty,
    // "Console", "MS Sans Serif" or shorter than four characters, e.g. "ab". Otherwise the
    // untrimmed client name is used; either way it is upper-cased.
    const bool usaComputador = t.isEmpty() || t == u"Console" || t == u"MS Sans Serif" || t.size() < 4;
    return (usaComputador ? platform::nomeComputador().left(15) : cliente).toUpper();
}

QString resolucaoImpressora(db::Connection &conexao)
{
    db::Query q(conexao, QStringLiteral("SELECT B.RESOLUCAO_IMPRESSORA_ZEBRA\n"
                                        "  FROM KORVA_PCP.PARAMETRO_BALANCA B\n"
                                        " WHERE B.CODIGO_EMPRESA = KORVA.PKG_KORVA.Get_Empresa\n"
                                        "   AND B.ESTACAO = :estacao"));
    q.bind(QStringLiteral("estacao"), estacaoDaResolucao(), db::FieldType::String);
    q.open();
    // With no balance parameter row for the workstation, the resolution is "1", which selects the
    // 203 dpi template.
    if (q.isEmpty())
        return QStringLiteral("1");
    return db::displayText(q.value(0), q.field(0).type);
}

// The bar's position, painted with the screen's next pass like any other
// change. QProgressBar paints at once on reaching its minimum or maximum,
// which here is every label: a full repaint of the screen under the bar that
// nobody sees, as the bar is hidden as soon as the labels are sent.
void posicionaIndicador(QProgressBar *indicador, int posicao)
{
    // Restores the previous update state rather than forcing updates back on.
    const bool pinta = indicador->updatesEnabled();
    indicador->setUpdatesEnabled(false);
    indicador->setValue(posicao);
    indicador->setUpdatesEnabled(pinta);
}

// Returns -1 for anything that is not a hexadecimal digit; HexParaUnicode stops at that point.
int valorHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

TParametrosEtiquetaList::TParametrosEtiquetaList() = default;
TParametrosEtiquetaList::~TParametrosEtiquetaList() = default;

int TParametrosEtiquetaList::Add(TParametrosEtiqueta *Value)
{
    // The list owns the pointer from here on. The index is the position, e.g. the third Add
    // returns 2.
    m_itens.emplace_back(Value);
    return int(m_itens.size()) - 1;
}

TParametrosEtiqueta *TParametrosEtiquetaList::Get(int Index) const
{
    if (Index < 0 || Index >= int(m_itens.size()))
        throw Erro(QStringLiteral("Índice da lista fora dos limites (%1)").arg(Index));
    return m_itens[size_t(Index)].get();
}

TParametrosEtiqueta *TParametrosEtiquetaList::GetParam(const QString &ParamName) const
{
    // Both names are upper-cased with the default locale. The scan returns the first match, so a
    // duplicate name resolves to the earliest item added.
    const QLocale local;
    const QString procurado = local.toUpper(ParamName);
    for (const auto &item : m_itens)
        if (local.toUpper(item->nome) == procurado)
            return item.get();
    return nullptr;
}

QString PreencheModeloEtiqueta(QString modelo, const QStringList &colunas, const QStringList &valores)
{
    // Found by exact spelling, replaced in any case; later columns also act
    // on what earlier values brought in.
    for (int i = 0; i < colunas.size(); ++i) {
        // The search is case-sensitive but the replacement is not, e.g. column "Lote" is looked
        // for as "<<Lote>>" only, yet once found it also replaces "<<LOTE>>". valores needs at
        // least as many entries as colunas.
        const QString simples = QStringLiteral("<<") + colunas[i] + QStringLiteral(">>");
        if (modelo.contains(simples, Qt::CaseSensitive))
            modelo.replace(simples, valores[i], Qt::CaseInsensitive);
        const QString unicode = QStringLiteral("<<UNICODE ") + colunas[i] + QStringLiteral(">>");
        // The value is first turned into code-page bytes and then read as hexadecimal text, so the
        // column must hold hexadecimal digits.
        if (modelo.contains(unicode, Qt::CaseSensitive))
            modelo.replace(unicode, HexParaUnicode(ParaPaginaCodigo(valores[i])), Qt::CaseInsensitive);
    }
    return modelo;
}

bool TParametrosEtiquetaList::ImprimeEtiquetaZPL(const QString &porta, const QString &sql, QProgressBar *indicador,
                                                 double idLayout)
{
    db::Connection &conexao = Global_Library->DBXConnection;
    const QString id = db::shortNumber(idLayout);

    const QString resolucao = resolucaoImpressora(conexao);

    db::Query layout(conexao, QStringLiteral("SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi\n"
                                             "  FROM KORVA_VEN.LAYOUT_EXP L\n"
                                             " WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP\n"
                                             "   AND L.NOVO_LAYOUT = 1"));
    // Only layouts with NOVO_LAYOUT = 1 are found; any other raises the "not found" error.
    layout.bind(QStringLiteral("ID_LAYOUT_EXP"), idLayout, db::FieldType::Float);
    layout.open();
    if (layout.isEmpty())
        throw Erro(QStringLiteral("Layout Etiqueta (") + id + QStringLiteral(") não localizado. Por favor verifique."));
    const QString sqlLayout = db::displayText(layout.value(0), layout.field(0).type);
    const QString zpl203 = db::displayText(layout.value(1), layout.field(1).type);
    const QString zpl300 = db::displayText(layout.value(2), layout.field(2).type);
    const QString zpl600 = db::displayText(layout.value(3), layout.field(3).type);
    layout.close();

    auto vazio = [&](const QString &campo) {
        return Erro(QStringLiteral("O campo ") + campo + QStringLiteral(" do Layout Etiqueta (") + id
                    + QStringLiteral(") está vazio. Por favor verifique."));
    };
    // The statement is always required, but a template only for the resolution in use.
    if (TrimEtiqueta(sqlLayout).isEmpty())
        throw vazio(QStringLiteral("Comando SQL"));
    if (resolucao == u"1" && TrimEtiqueta(zpl203).isEmpty())
        throw vazio(QStringLiteral("Código ZPL 203 dpi"));
    if (resolucao == u"2" && TrimEtiqueta(zpl300).isEmpty())
        throw vazio(QStringLiteral("Código ZPL 300 dpi"));
    if (resolucao == u"3" && TrimEtiqueta(zpl600).isEmpty())
        throw vazio(QStringLiteral("Código ZPL 600 dpi"));

    // Any other resolution leaves the template empty: nothing reaches the printer.
    const QString modelo = resolucao == u"1" ? zpl203 : resolucao == u"2" ? zpl300 : resolucao == u"3" ? zpl600 : QString();
    // A non-empty sql replaces the layout's own statement.
    const QString comando = sql.isEmpty() ? sqlLayout : sql;

    // Runs on success and on failure alike: layout use is registered and the bar hidden even when
    // printing raised.
    auto encerramento = [&] {
        Global_Library->RegistraUsoLayout(idLayout);
        if (indicador)
            indicador->hide();
    };
    try {
        db::Query consulta(conexao, comando);
        const QLocale local;
        QVector<const TParametrosEtiqueta *> achados;
        // Every parameter of the statement must exist in the list. The first unknown one raises
        // before anything is bound.
        for (const db::Param &p : consulta.params()) {
            const TParametrosEtiqueta *item = GetParam(local.toUpper(p.name));
            if (!item)
                throw Erro(QStringLiteral("Parâmetro (") + p.name + QStringLiteral(") informado no SQL do Layout de Etiqueta (") + id
                           + QStringLiteral(") não previsto na Rotina de Impressão"));
            achados.push_back(item);
        }
        // Binds by position, in the order of params(), which is the same order used to fill
        // achados.
        for (int i = 0; i < achados.size(); ++i)
            consulta.bind(consulta.params().at(i).name, achados[i]->valor, achados[i]->tipoDados);

        consulta.open();
        if (indicador) {
            indicador->show();
            indicador->setMaximum(1);
            posicionaIndicador(indicador, 0);
        }
        QStringList colunas;
        for (int c = 0; c < consulta.fieldCount(); ++c)
            colunas << consulta.field(c).name;
        QStringList valores;
        // Each row fills the untouched template again, with values in column order, and sends it
        // as one text.
        for (consulta.first(); !consulta.eof(); consulta.next()) {
            valores.clear();
            for (int c = 0; c < consulta.fieldCount(); ++c)
                valores << db::displayText(consulta.value(c), consulta.field(c).type);
            EnviaTextoImpressora(PreencheModeloEtiqueta(modelo, colunas, valores), porta);
            if (indicador)
                posicionaIndicador(indicador, indicador->value() + 1);
        }
    } catch (...) {
        encerramento();
        throw;
    }
    encerramento();
    return true;
}

bool ImprimeEtiquetaDeQuery(QProgressBar *indicador, const db::Query &query, const QString &porta, const QString &sql,
                            double idLayout)
{
    TParametrosEtiquetaList lista;
    for (const db::Param &p : query.params())
        lista.Add(new TParametrosEtiqueta{p.name, p.assigned ? p.value : QVariant(), p.type});
    return lista.ImprimeEtiquetaZPL(porta, sql, indicador, idLayout);
}

QString HexParaUnicode(const QByteArray &texto)
{
    using Tamanho = decltype(texto.size()); // int in Qt 5
    // Counts pairs of digits, so an odd trailing digit is ignored.
    const Tamanho n = texto.size() / 2;
    // Bytes past a non-hexadecimal digit stay zero.
    QByteArray bytes(n, '\0');
    for (Tamanho i = 0; i < n; ++i) {
        const int alto = valorHex(texto.at(2 * i));
        const int baixo = valorHex(texto.at(2 * i + 1));
        // Bytes after a bad digit stay zero, so they come out as NUL characters.
        if (alto < 0 || baixo < 0)
            break;
        bytes[i] = char((alto << 4) | baixo);
    }
    // Two bytes make each character, and an odd last byte is dropped, e.g. "410042" gives bytes 41
    // 00 42 and the text "A".
    QString resultado(n / 2, Qt::Uninitialized);
    for (Tamanho i = 0; i < n / 2; ++i)
        resultado[i] = QChar(ushort(uchar(bytes.at(2 * i)) | (uchar(bytes.at(2 * i + 1)) << 8)));
    return resultado;
}

} // namespace korva
