/*
 * Reads a workstation's device parameters from its PARAMETRO_BALANCA row into a
 * TParametrizacaoPeriferico. The local Linha wraps the open query and gives the conversion for
 * each column. It reads NULL as empty text, zero or false, and maps the parity and flow-control
 * words through paridadePorPalavra and controleFluxoPorPalavra. Only the first row returned is
 * used.
 */
#include "devices/parametrizacaoperiferico.h"

#include "db/query.h"
#include "session/globallibrary.h"

#include <QLocale>
#include <cmath>

namespace korva::devices {

// Uses the system locale, so accented letters are upper-cased as well, which the word matches
// below depend on.
QString maiusculas(const QString &texto) { return QLocale::system().toUpper(texto); }

TParidadePeriferico paridadePorPalavra(const QString &palavra)
{
    // Compared upper-cased, so "ímpar" and "Ímpar" both match ÍMPAR. An empty or unknown word
    // falls through to space parity.
    const QString p = maiusculas(palavra);
    if (p == u"NENHUM")
        return ppNenhum;
    if (p == u"PAR")
        return ppPar;
    if (p == u"ÍMPAR")
        return ppImpar;
    if (p == u"MARCA")
        return ppMarca;
    return ppEspaco;
}

TControleFluxo controleFluxoPorPalavra(const QString &palavra, TControleFluxo atual)
{
    const QString p = maiusculas(palavra);
    if (p == u"NENHUM")
        return cfNenhum;
    if (p == u"HARDWARE")
        return cfHardware;
    if (p == u"SOFTWARE")
        return cfSoftware;
    // An unknown word, empty included, keeps the caller's value.
    return atual;
}

namespace {

// Column readers with the record's conversions; NULL gives empty, 0 or false.
struct Linha {
    // Held by reference, so a Linha must not outlive the query it reads.
    const db::Query &q;

    QVariant valor(const char *coluna) const { return q.value(QString::fromLatin1(coluna)); }
    // Null and invalid values both give an empty string rather than a converted null.
    QString texto(const char *coluna) const { return db::isNull(valor(coluna)) ? QString() : valor(coluna).toString(); }
    double numero(const char *coluna) const { return db::isNull(valor(coluna)) ? 0.0 : valor(coluna).toDouble(); }
    // Rounds to nearest with halves away from zero, so 2.5 gives 3 and -2.5 gives -3, then narrows
    // to 32 bits.
    qint32 inteiro(const char *coluna) const { return qint32(std::llround(numero(coluna))); }
    // A fractional column read as a whole number: the fraction is dropped.
    double truncado(const char *coluna) const { return std::trunc(numero(coluna)); }
    // True only when the value rounds to exactly 1, so 2 or -1 read as false.
    bool um(const char *coluna) const { return inteiro(coluna) == 1; }
    QString maiusculo(const char *coluna) const { return maiusculas(texto(coluna)); }
    // First character only; an empty or null column stays empty.
    QString primeiro(const char *coluna) const { return texto(coluna).left(1); }
    TParidadePeriferico paridade(const char *coluna) const { return paridadePorPalavra(texto(coluna)); }
    // Passing cfNenhum makes an unknown or null word read as no flow control.
    TControleFluxo fluxo(const char *coluna) const { return controleFluxoPorPalavra(texto(coluna), cfNenhum); }
};

} // namespace

TParametrizacaoPeriferico LeParametrizacaoPeriferico(qint32 codigoEmpresa, const QString &nomeEstacao)
{
    TParametrizacaoPeriferico r;
    db::Query q(Global_Library->DBXConnection, QStringLiteral("select /*RotinasBalanca*/ p.*\n"
                                                              "from korva_pcp.parametro_balanca p\n"
                                                              "where estacao = :nomeEstacao\n"
                                                              "and codigo_empresa = :codigoEmpresa"));
    q.bind(QStringLiteral("nomeEstacao"), nomeEstacao, db::FieldType::String);
    q.bind(QStringLiteral("codigoEmpresa"), codigoEmpresa, db::FieldType::Integer);
    q.open();
    // An empty result returns before first(), so the record keeps its initialisers.
    if (q.isEmpty())
        return r;
    q.first();
    const Linha l{q};
    // Set only once a row exists, so callers can tell a configured workstation from defaults.
    r.Parametrizado = true;
    r.ArmazenaBuffer = l.um("ARMAZENA_BUFFER");
    r.Balanca = l.maiusculo("BALANCA");
    r.PortaComunicacao = l.maiusculo("PORTA");
    r.TempoEspera = l.inteiro("SLEEP");
    r.CaracterEstab = l.primeiro("CARACTER_ESTAB");
    r.CaracterOsc = l.primeiro("CARACTER_ZERADA");
    r.MascaraStringPeso = l.texto("MASCARA_STRING_PESO");
    // Apart from ARMAZENA_BUFFER and USA_SPOOL_IMPRESSAO_ETIQUETA, the flag columns stay whole
    // numbers instead of bools, so any value survives. A NULL here becomes 0 rather than the
    // record's initialiser of 1.
    r.UtilizaEstabilizacaoBalanca = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    r.UtilizaEstabilizacaoBalancao = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    r.TamanhoString = l.inteiro("TAMANHO_STRING");
    r.NumeroDecimais = l.inteiro("NUMERO_DECIMAIS");
    r.CaracterInicio = l.inteiro("INICIO_STRING");
    r.CaracterFim = l.inteiro("FIM_STRING");
    r.PosicoesInicioPeso = l.inteiro("POSICOES_PESO");
    r.PosicoesInicioEstab = l.inteiro("POSICOES_ESTAB");
    r.QuantidadeVerificacaoPeso = l.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    // Truncated toward zero: 2.7 becomes 2 and -2.7 becomes -2.
    r.VariacaoVerificacaoPeso = l.truncado("VARIACAO_VERIFICACAO_PESO");
    r.BitsSegundos = l.inteiro("BITS_SEGUNDOS");
    r.BitsDados = l.inteiro("BITS_DADOS");
    // Read as a plain number, so a value such as 1.5 keeps its fraction.
    r.BitsParada = l.numero("BITS_PARADA");
    r.Paridade = l.paridade("PARIDADE");
    r.ControleFluxo = l.fluxo("CONTROLE_FLUXO");
    r.PortaComunicacaoLeitor = l.maiusculo("PORTA_LEITOR");
    r.TipoLeitor = l.texto("TIPO_LEITOR");
    r.StringInicioLeitor = l.texto("STRING_INICIO_LEITOR");
    r.StringFimLeitor = l.texto("STRING_FIM_LEITOR");
    r.BitsSegundosLeitor = l.inteiro("BITS_SEGUNDOS_LEITOR");
    r.BitsDadosLeitor = l.inteiro("BITS_DADOS_LEITOR");
    r.BitsParadaLeitor = l.numero("BITS_PARADA_LEITOR");
    r.ParidadeLeitor = l.paridade("PARIDADE_LEITOR");
    r.ControleFluxoLeitor = l.fluxo("CONTROLE_FLUXO_LEITOR");
    r.EnviarFeedBackLeitorSerial = l.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");
    r.AtivaLeitor2 = l.inteiro("ATIVA_LEITOR_2");
    r.PortaComunicacaoLeitor2 = l.maiusculo("PORTA_LEITOR_2");
    r.TipoLeitor2 = l.texto("TIPO_LEITOR_2");
    r.StringInicioLeitor2 = l.texto("STRING_INICIO_LEITOR_2");
    r.StringFimLeitor2 = l.texto("STRING_FIM_LEITOR_2");
    r.BitsSegundosLeitor2 = l.inteiro("BITS_SEGUNDOS_LEITOR_2");
    r.BitsDadosLeitor2 = l.inteiro("BITS_DADOS_LEITOR_2");
    r.BitsParadaLeitor2 = l.numero("BITS_PARADA_LEITOR_2");
    r.ParidadeLeitor2 = l.paridade("PARIDADE_LEITOR_2");
    r.ControleFluxoLeitor2 = l.fluxo("CONTROLE_FLUXO_LEITOR_2");
    // This column's name is shortened, unlike the other second-reader columns.
    r.EnviarFeedBackLeitorSerial2 = l.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");
    r.PortaComunicacaoLeitorPH = l.maiusculo("PORTA_LEITOR_PH");
    r.TipoLeitorPH = l.texto("TIPO_LEITOR_PH");
    r.BitsSegundosLeitorPH = l.inteiro("BITS_SEGUNDOS_LEITOR_PH");
    r.BitsDadosLeitorPH = l.inteiro("BITS_DADOS_LEITOR_PH");
    r.BitsParadaLeitorPH = l.numero("BITS_PARADA_LEITOR_PH");
    r.ParidadeLeitorPH = l.paridade("PARIDADE_LEITOR_PH");
    r.ControleFluxoLeitorPH = l.fluxo("CONTROLE_FLUXO_LEITOR_PH");
    r.TerminalPossuiLeitorPH = l.inteiro("UTILIZA_LEITOR_PH");
    r.StringInicioLeitorPH = l.texto("STRING_INICIO_LEITOR_PH");
    r.StringFimLeitorPH = l.texto("STRING_FIM_LEITOR_PH");
    r.TamanhoMedicaoPH = l.inteiro("TAMANHO_MEDICAO_PH");
    r.PosicaoInicioMedicaoPH = l.inteiro("POSICAO_INICIO_MEDICAO_PH");
    r.NumeroDecimaisMedicaoPH = l.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");
    r.UsaSpoolImpressaoEtiqueta = l.um("USA_SPOOL_IMPRESSAO_ETIQUETA");
    r.TerminalSemPortaSerial = l.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    r.terminalDIF = l.inteiro("TERMINAL_DIF");
    return r;
}

} // namespace korva::devices
