/*
 * Turns keys from a reader or keyboard into screen commands. coletaComando gathers text that
 * starts with "X" until Enter. primeiroComando matches that text against the kCodigos table,
 * trying each code in table order. segundoComando decodes the final commands built on F12, ALT+F12
 * and F3.
 */
#include "regras/comandoleitor.h"

namespace korva::regras {

namespace {
struct Codigo {
    // Each code is matched against the text after its first character, the "X".
    const char16_t *codigo; // from position 2
    ComandoLeitor comando;
    bool abreLista; // cuts the "X" and the code from the text
};
// In the order they are tried: a code is the start of the text after "X".
const Codigo kCodigos[] = {
    {u"ALTS", ComandoLeitor::Sair, false},
    {u"ALTC", ComandoLeitor::Configurar, false},
    {u"ALTU", ComandoLeitor::UltimaEtiqueta, false},
    {u"ALTB", ComandoLeitor::EtiquetaBranco, false},
    {u"ALTV", ComandoLeitor::SegundaVia, false},
    {u"F2", ComandoLeitor::Manual, false},
    {u"F4", ComandoLeitor::ImpressaoAutomatica, false},
    {u"F9", ComandoLeitor::Grava, false},
    {u"F5", ComandoLeitor::Especie, true},
    {u"F6", ComandoLeitor::Tipificacao, true},
    {u"F7", ComandoLeitor::TipificacaoCarcaca, true},
    {u"F8", ComandoLeitor::Qualidade, true},
    {u"F10", ComandoLeitor::Idade, true},
    {u"F11", ComandoLeitor::Endereco, true},
};
} // namespace

PrimeiroComando primeiroComando(const QString &texto)
{
    // The first character is dropped without checking that it is an X.
    const QString resto = texto.mid(1);
    for (const Codigo &c : kCodigos) {
        const QString codigo = QString::fromUtf16(c.codigo);
        // Matching is by prefix and stops at the first hit. For "XF5..." this gives Especie, and
        // the cut is 3: two characters of code plus the "X".
        if (resto.startsWith(codigo))
            return {c.comando, c.abreLista ? int(codigo.size()) + 1 : 0};
    }
    return {};
}

SegundoComando segundoComando(const QString &texto)
{
    SegundoComando s;
    // valor loses every X, wherever it is, and every CR and LF, after upper-casing.
    s.valor = texto.toUpper();
    s.valor.remove(u'X').remove(u'\r').remove(u'\n');
    const QString aparado = texto.trimmed();
    // The exact EX forms are tested before the F12 prefix, which "XF12-EX" would also match.
    if (aparado == u"XF12-EX") {
        s.comando = ComandoFinal::AtivaExclusao;
    } else if (aparado == u"XF12-C-EX") {
        s.comando = ComandoFinal::DesativaExclusao;
    } else if (texto.mid(1, 3) == u"F12") {
        s.comando = ComandoFinal::BandaOcorrencia;
        // For "XF12 12", characters 5 and 6 give the side "12".
        s.argumento = aparado.mid(5, 2).trimmed();
    } else if (texto.mid(1, 7) == u"ALT+F12") {
        s.comando = ComandoFinal::AdicionaOcorrencia;
        QString codigo = aparado;
        codigo.remove(u'\r').remove(u'\n');
        // For "XALT+F12 0034", everything from index 9 on gives "0034".
        s.argumento = codigo.mid(9).trimmed();
    } else if (texto.mid(1, 2) == u"F3") {
        s.comando = ComandoFinal::FocaCracha;
    }
    return s;
}

TeclaComando coletaComando(QString &buffer, QChar tecla)
{
    // An x key starts or restarts the buffer. Once the buffer begins with an upper-case X, further
    // x keys are simply appended.
    if ((tecla == u'x' || tecla == u'X') && !buffer.startsWith(u'X')) {
        buffer = tecla;
        return TeclaComando::Coletada;
    }
    // Livre means the key is not part of a command.
    if (buffer.isEmpty())
        return TeclaComando::Livre;
    // CR ends the command without being added to the buffer.
    if (tecla == QChar(13))
        return TeclaComando::Fim;
    buffer += tecla;
    return TeclaComando::Coletada;
}

} // namespace korva::regras
