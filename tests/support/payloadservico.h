#pragma once
// The payloads as the traceability service expects them, written down as
// data: each member's name in the order it is sent and the JSON form of its
// value. A body is read as text, member by member in the order it came (a
// JSON object would forget the order), and set against them.
#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace korva::teste {

enum class Forma {
    Texto,   // "..."
    Inteiro, // digits
    Numero,  // digits, or a decimal as the string "0.00"
    Data,    // "yyyy-mm-dd" or null
    Lista,   // [...]
};

struct Membro {
    const char *nome;
    Forma forma;
};
using Payload = QList<Membro>;

// EnviaClassificacaoAbate: one side of a carcass.
inline const Payload kPayloadClassificacao = {
    {"in_id_acabamento", Forma::Inteiro},      {"in_id_conformacao", Forma::Inteiro},   {"in_flag_contusao", Forma::Inteiro},
    {"in_dt_abate", Forma::Data},              {"in_id_destino_abate", Forma::Inteiro}, {"in_id_destino_mercado", Forma::Numero},
    {"in_st_genero_animal", Forma::Texto},     {"in_st_forn_cpf_cnpj", Forma::Texto},   {"in_nr_escala_abate", Forma::Inteiro},
    {"in_id_empresa_abate", Forma::Texto},     {"in_st_forn_ie", Forma::Texto},         {"in_id_status_integracao", Forma::Inteiro},
    {"in_nr_banda", Forma::Inteiro},           {"in_id_maturidade", Forma::Inteiro},    {"in_nr_lote_abate", Forma::Texto},
    {"in_id_raca", Forma::Inteiro},            {"in_nr_sequencial", Forma::Inteiro},    {"in_nr_sequencial_final", Forma::Inteiro},
    {"in_st_sisbov", Forma::Texto},            {"in_st_chip", Forma::Texto},            {"in_peso", Forma::Numero},
    {"in_dif", Forma::Texto},                  {"in_cod_barra_ind", Forma::Texto},
};

// AtualizaPesoResgate: the weight of one side of a DIF station.
inline const Payload kPayloadPesoResgate = {
    {"in_dt_abate", Forma::Data}, {"in_nr_sequencial", Forma::Inteiro}, {"in_nr_banda", Forma::Inteiro},
    {"in_peso", Forma::Numero},   {"in_nr_lote_abate", Forma::Texto},
};

// AtualizaPeso and CancelaPeso.
inline const Payload kPayloadAtualizaPeso = {
    {"in_dt_abate", Forma::Data}, {"in_nr_sequencial", Forma::Inteiro}, {"in_nr_banda", Forma::Inteiro}, {"in_peso", Forma::Numero}};
inline const Payload kPayloadCancelaPeso = {
    {"in_dt_abate", Forma::Data}, {"in_nr_sequencial", Forma::Inteiro}, {"in_nr_banda", Forma::Inteiro}, {"in_nr_lote_abate", Forma::Texto}};

// EnviaCorrelacionamentoAbate.
inline const Payload kPayloadCorrelacionamento = {
    {"v_dt_abate", Forma::Data},         {"v_forn_cpf_cnpj", Forma::Texto},        {"v_forn_ie", Forma::Texto},
    {"v_forn_nfes", Forma::Texto},       {"v_nr_lote_abate", Forma::Texto},        {"v_nr_sequencial", Forma::Inteiro},
    {"v_nr_sequencial_final", Forma::Inteiro}, {"v_nr_escala_abate", Forma::Inteiro},
};

// EscalaAbate: a list of these, each with its invoices last.
inline const Payload kPayloadEscala = {
    {"nr_op", Forma::Texto},
    {"dt_abate", Forma::Data},
    {"cnpj_emp_destino", Forma::Texto},
    {"faz_nome", Forma::Texto},
    {"faz_num_car", Forma::Texto},
    {"faz_num_incra", Forma::Texto},
    {"faz_num_lar_lau", Forma::Texto},
    {"faz_num_licenca_ambiental", Forma::Texto},
    {"faz_num_licenca_operacao", Forma::Texto},
    {"faz_num_nirf", Forma::Texto},
    {"faz_num_sisbov", Forma::Texto},
    {"faz_endereco", Forma::Texto},
    {"faz_cidade", Forma::Texto},
    {"faz_estado", Forma::Texto},
    {"faz_cep", Forma::Texto},
    {"nr_lote_abate", Forma::Texto},
    {"nr_escala_abate", Forma::Texto},
    {"nr_seq_abate", Forma::Texto},
    {"nr_currais", Forma::Texto},
    {"mercado", Forma::Texto},
    {"qtde", Forma::Inteiro},
    {"tipo_animal", Forma::Texto},
    {"gtas", Forma::Texto},
    {"prod_nome_razaosocial", Forma::Texto},
    {"prod_cpf_cnpj", Forma::Texto},
    {"prod_num_ie", Forma::Texto},
    {"prod_rg", Forma::Texto},
    {"prod_rg_orgaoemissor", Forma::Texto},
    {"prod_dt_nascimento", Forma::Data},
    {"prod_endereco", Forma::Texto},
    {"prod_cidade", Forma::Texto},
    {"prod_estado", Forma::Texto},
    {"prod_cep", Forma::Texto},
    {"prod_email", Forma::Texto},
    {"dt_alteracao_escala", Forma::Data},
    {"id_monitoramento", Forma::Texto},
    {"notas_fiscais", Forma::Lista},
};
inline const Payload kPayloadNotaFiscal = {{"chave", Forma::Texto}, {"numero", Forma::Texto}, {"serie", Forma::Texto}};

// The parts of a JSON object or list text, in the order they stand: each
// member's name (empty in a list) and its value's text as it came.
struct Parte {
    QString nome;
    QByteArray valor;
};
inline QList<Parte> partesDoTexto(const QByteArray &texto)
{
    QList<Parte> partes;
    const QByteArray t = texto.trimmed();
    if (t.size() < 2 || (t.front() != '{' && t.front() != '['))
        return partes;
    const bool objeto = t.front() == '{';
    qsizetype i = 1;
    auto brancos = [&] {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\n' || t[i] == '\r' || t[i] == '\t'))
            ++i;
    };
    // The end of the string that starts at i (past its closing quote).
    auto fimDoTexto = [&](qsizetype p) {
        for (++p; p < t.size() && t[p] != '"'; ++p)
            if (t[p] == '\\')
                ++p;
        return p + 1;
    };
    while (true) {
        brancos();
        if (i >= t.size() - 1)
            break;
        Parte parte;
        if (objeto) {
            const qsizetype fim = fimDoTexto(i);
            parte.nome = QString::fromUtf8(t.mid(i + 1, fim - i - 2));
            i = fim;
            brancos();
            ++i; // ':'
            brancos();
        }
        const qsizetype inicio = i;
        int nivel = 0;
        while (i < t.size()) {
            const char c = t[i];
            if (c == '"') {
                i = fimDoTexto(i);
                continue;
            }
            if (c == '{' || c == '[')
                ++nivel;
            else if (c == '}' || c == ']') {
                if (nivel == 0)
                    break;
                --nivel;
            } else if (c == ',' && nivel == 0)
                break;
            ++i;
        }
        parte.valor = t.mid(inicio, i - inicio).trimmed();
        partes << parte;
        if (i < t.size() && t[i] == ',')
            ++i;
        else
            break;
    }
    return partes;
}

inline bool temForma(const QByteArray &valor, Forma forma)
{
    static const QRegularExpression inteiro(QStringLiteral("^-?\\d+$"));
    static const QRegularExpression decimal(QStringLiteral("^\"-?\\d+\\.\\d\\d\"$"));
    static const QRegularExpression data(QStringLiteral("^\"\\d{4}-\\d\\d-\\d\\d\"$"));
    const QString v = QString::fromUtf8(valor);
    switch (forma) {
    case Forma::Texto: return v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"');
    case Forma::Inteiro: return inteiro.match(v).hasMatch();
    case Forma::Numero: return inteiro.match(v).hasMatch() || decimal.match(v).hasMatch();
    case Forma::Data: return v == u"null" || data.match(v).hasMatch();
    case Forma::Lista: return v.startsWith(u'[') && v.endsWith(u']');
    }
    return false;
}

inline QStringList nomesDoPayload(const Payload &p)
{
    QStringList nomes;
    for (const Membro &m : p)
        nomes << QString::fromLatin1(m.nome);
    return nomes;
}

// The member names of a body in the order they came; a member whose value
// has not the form the service expects of it carries that value after its
// name. Compared with nomesDoPayload, the first difference is the fault.
inline QStringList membrosRecebidos(const QByteArray &corpo, const Payload &esperado)
{
    QStringList nomes;
    for (const Parte &parte : partesDoTexto(corpo)) {
        QString n = parte.nome;
        for (const Membro &m : esperado)
            if (n == QLatin1String(m.nome) && !temForma(parte.valor, m.forma))
                n += QStringLiteral(" = ") + QString::fromUtf8(parte.valor);
        nomes << n;
    }
    return nomes;
}

} // namespace korva::teste
