/*
 * Turns the current row, or every row, of a dataset into the JSON the traceability services
 * receive, and looks up each service resource's endpoint in the database. Each Mapa* function
 * returns a static table pairing an API member name, a JSON type and a dataset column. montaObjeto
 * walks a table in order, converting each column by its requested type, or using a type default
 * when no column index is found. MontaObjetoJSON and MontaArrayJSON wrap that into one object or a
 * list. TFMXRecursosAPI prepares one query per connection, and BuscaRecurso runs it for each
 * resource name, keeping the identifier of the last match.
 */
#include "integration/recursosapi.h"

#include "db/connection.h"
#include "db/erros.h"
#include "db/rowset.h"
#include "db/types.h"
#include "integration/bancos.h"

#include <QJsonDocument>
#include <QLocale>
#include <cmath>

namespace korva {

using integracao::ValorJSON;
using T = TJSONTipoCampo;

// Entries whose API name is a single space all map to the same member name: define keeps one " "
// member at the position of the first, holding the value of the last (dt_alteracao_escala).
const TMapaJSON &MapaEscalaAbate()
{
    static const TMapaJSON mapa{
        {"NUMERO_ORDEM_PRODUCAO", T::tpString, "nr_op"},
        {"DATA_ABATE", T::tpDate, "dt_abate"},
        {"CNPJ_FRIGORIFICO", T::tpString, "cnpj_emp_destino"},
        {"PROPRIEDADE_RURAL", T::tpString, "faz_nome"},
        {"NUMERO_CAR", T::tpString, "faz_num_car"},
        {"INCRA", T::tpString, "faz_num_incra"},
        {" ", T::tpString, "faz_num_lar_lau"},
        {" ", T::tpString, "faz_num_licenca_ambiental"},
        {" ", T::tpString, "faz_num_licenca_operacao"},
        {"NIRF", T::tpString, "faz_num_nirf"},
        {" ", T::tpString, "faz_num_sisbov"},
        {"PROPRIEDADE_ENDERECO", T::tpString, "faz_endereco"},
        {"PROPRIEDADE_CIDADE", T::tpString, "faz_cidade"},
        {"PROPRIEDADE_ESTADO", T::tpString, "faz_estado"},
        {"PROPRIEDADE_CEP", T::tpString, "faz_cep"},
        {"ID_LOTE_ECOTRACE", T::tpString, "nr_lote_abate"},
        {"SEQUENCIA", T::tpString, "nr_escala_abate"},
        {"SEQUENCIA_INICIAL_LOTE", T::tpString, "nr_seq_abate"},
        {"CURRAIS", T::tpString, "nr_currais"},
        {"SIGLA", T::tpString, "mercado"},
        {"QUANTIDADE", T::tpInteger, "qtde"},
        {"ESPECIE", T::tpString, "tipo_animal"},
        {"GTAS", T::tpString, "gtas"},
        {"NOME_PRODUTOR", T::tpString, "prod_nome_razaosocial"},
        {"CNPJ_PROPRIEDADE", T::tpString, "prod_cpf_cnpj"},
        {"INSCRICAO_PRODUTOR", T::tpString, "prod_num_ie"},
        {"NUMERO_RG", T::tpString, "prod_rg"},
        {"RG_ORGAO_EMISSOR", T::tpString, "prod_rg_orgaoemissor"},
        {"DATA_NASCIMENTO_FORNECEDOR", T::tpDate, "prod_dt_nascimento"},
        {"ENDERECO", T::tpString, "prod_endereco"},
        {"CIDADE", T::tpString, "prod_cidade"},
        {"UF", T::tpString, "prod_estado"},
        {"CEP", T::tpString, "prod_cep"},
        {"E_MAIL", T::tpString, "prod_email"},
        {" ", T::tpDate, "dt_alteracao_escala"},
        {"NUMERO_MONITORAMENTO_TAC", T::tpString, "id_monitoramento"},
    };
    return mapa;
}

const TMapaJSON &MapaNotasFiscais()
{
    static const TMapaJSON mapa{
        {"CHAVE_ACESSO", T::tpString, "chave"},
        {"NUMERO_NOTA_FISCAL_PRODUTOR", T::tpString, "numero"},
        {"SERIE", T::tpString, "serie"},
    };
    return mapa;
}

const TMapaJSON &MapaClassificacaoAbate()
{
    // tpNumeric entries such as id_destino_mercado and peso give a JSON integer when the column is
    // Integer, and a quoted two-decimal text such as "12.00" otherwise.
    static const TMapaJSON mapa{
        {"id_acabamento", T::tpInteger, "in_id_acabamento"},
        {"id_conformacao", T::tpInteger, "in_id_conformacao"},
        {"id_contusao", T::tpInteger, "in_flag_contusao"},
        {"data_abate", T::tpDate, "in_dt_abate"},
        {"id_destino_abate", T::tpInteger, "in_id_destino_abate"},
        {"id_destino_mercado", T::tpNumeric, "in_id_destino_mercado"},
        {"st_genero_animal", T::tpString, "in_st_genero_animal"},
        {"st_forn_cpf_cnpj", T::tpString, "in_st_forn_cpf_cnpj"},
        {"id_escala_abate", T::tpInteger, "in_nr_escala_abate"},
        {"id_empresa_abate", T::tpString, "in_id_empresa_abate"},
        {"st_forn_ie", T::tpString, "in_st_forn_ie"},
        {"id_status_integracao", T::tpInteger, "in_id_status_integracao"},
        {"nr_banda", T::tpInteger, "in_nr_banda"},
        {"id_maturidade", T::tpInteger, "in_id_maturidade"},
        {"nr_lote_abate", T::tpString, "in_nr_lote_abate"},
        {"id_raca", T::tpInteger, "in_id_raca"},
        {"nr_sequencial", T::tpInteger, "in_nr_sequencial"},
        {"nr_sequencial_final", T::tpInteger, "in_nr_sequencial_final"},
        {"st_sisbov", T::tpString, "in_st_sisbov"},
        {"st_chip", T::tpString, "in_st_chip"},
        {"peso", T::tpNumeric, "in_peso"},
        {"in_dif", T::tpString, "in_dif"},
        {"cod_barra_ind", T::tpString, "in_cod_barra_ind"},
    };
    return mapa;
}

const TMapaJSON &MapaPesoResgate()
{
    static const TMapaJSON mapa{
        {"DATA_ABATE", T::tpDate, "in_dt_abate"},
        {"SEQUENCIA", T::tpInteger, "in_nr_sequencial"},
        {"CARCACA", T::tpInteger, "in_nr_banda"},
        {"PESO", T::tpNumeric, "in_peso"},
        {"ID_LOTE_ECOTRACE", T::tpString, "in_nr_lote_abate"},
    };
    return mapa;
}

const TMapaJSON &MapaAtualizaPeso()
{
    static const TMapaJSON mapa{
        {"DATA_ABATE", T::tpDate, "in_dt_abate"},
        {"SEQUENCIA", T::tpInteger, "in_nr_sequencial"},
        {"CARCACA", T::tpInteger, "in_nr_banda"},
        {"PESO", T::tpNumeric, "in_peso"},
    };
    return mapa;
}

const TMapaJSON &MapaCancelaPeso()
{
    static const TMapaJSON mapa{
        {"DATA_ABATE", T::tpDate, "in_dt_abate"},
        {"SEQUENCIA", T::tpInteger, "in_nr_sequencial"},
        {"CARCACA", T::tpInteger, "in_nr_banda"},
        {"ID_LOTE_ECOTRACE", T::tpString, "in_nr_lote_abate"},
    };
    return mapa;
}

const TMapaJSON &MapaCorrelacionamento()
{
    static const TMapaJSON mapa{
        {"data_abate", T::tpDate, "v_dt_abate"},
        {"st_forn_cpf_cnpj", T::tpString, "v_forn_cpf_cnpj"},
        {"st_forn_ie", T::tpString, "v_forn_ie"},
        {"forn_nfs", T::tpString, "v_forn_nfes"},
        {"nr_lote_abate", T::tpString, "v_nr_lote_abate"},
        {"nr_sequencial", T::tpInteger, "v_nr_sequencial"},
        {"nr_sequencial_final", T::tpInteger, "v_nr_sequencial_final"},
        {"id_escala_abate", T::tpInteger, "v_nr_escala_abate"},
    };
    return mapa;
}

const TMapaJSON &MapaCodigoBarras()
{
    static const TMapaJSON mapa{
        {"dt_abate", T::tpDate, "in_dt_abate"},
        {"nr_sequencial", T::tpInteger, "in_nr_sequencial"},
        {"nr_lote_abate", T::tpString, "in_nr_lote_abate"},
        {"nr_lado", T::tpInteger, "in_nr_lado"},
    };
    return mapa;
}

namespace {

using db::FieldType;

// Null counts as 0. A text is tried first with the default locale's separators, then in the C
// format, and throws only when both reject it. Dates become numbers through db::toDelphiDate,
// whether the column is declared DateTime or the value holds a date; a bool gives 1 or 0.
double numeroDaColuna(const QVariant &v, FieldType tipo)
{
    if (db::isNull(v))
        return 0;
    if (tipo == FieldType::DateTime)
        return db::toDelphiDate(db::asDateTime(v));
    switch (v.userType()) {
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        bool ok = false;
        double d = QLocale().toDouble(s, &ok);
        if (!ok)
            d = s.toDouble(&ok);
        if (!ok)
            throw Erro(QStringLiteral("'%1' não é um valor numérico válido").arg(s));
        return d;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: return db::toDelphiDate(db::asDateTime(v));
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: return v.toDouble();
    }
}

// Texts count as true when, trimmed and upper-cased, they start with T, Y or S or are exactly 1:
// "sim" and "true" are true, while "10" and "no" are false. Any other value is true when its
// number is not 0.
bool logicoDaColuna(const QVariant &v, FieldType tipo)
{
    if (db::isNull(v))
        return false;
    if (v.userType() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s.startsWith(u'T') || s.startsWith(u'Y') || s.startsWith(u'S') || s == u"1";
    }
    return numeroDaColuna(v, tipo) != 0;
}

// db::asDateTime is tried first; a text it cannot read gets one ISO 8601 attempt, and a value
// still invalid throws with its text.
QDateTime dataDaColuna(const QVariant &v)
{
    QDateTime dt = db::asDateTime(v);
    if (!dt.isValid() && v.userType() == QMetaType::QString)
        dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
    if (!dt.isValid())
        throw Erro(QStringLiteral("'%1' não é uma data válida").arg(v.toString()));
    return dt;
}

ValorJSON valorDaColuna(const db::RowSet &ds, int i, TJSONTipoCampo tipo)
{
    const QVariant v = ds.value(i);
    const FieldType tipoColuna = ds.field(i).type;
    switch (tipo) {
    case T::tpString: return ValorJSON::texto(db::displayText(v, tipoColuna));
    case T::tpNumeric:
        if (tipoColuna == FieldType::Integer)
            return ValorJSON::inteiro(db::isNull(v) ? 0 : v.toLongLong());
        return ValorJSON::decimal(numeroDaColuna(v, tipoColuna));
    // qRound64 rounds halves away from zero: 2.5 gives 3, and -2.5 gives -3.
    case T::tpInteger: return ValorJSON::inteiro(qRound64(numeroDaColuna(v, tipoColuna)));
    case T::tpBoolean: return ValorJSON::logico(logicoDaColuna(v, tipoColuna));
    case T::tpDate:
        // A null or blank value gives JSON null instead of reaching dataDaColuna, which would
        // throw.
        if (db::displayText(v, tipoColuna).trimmed().isEmpty())
            return {};
        // Only the date part is sent, as yyyy-MM-dd; the time of day is dropped.
        return ValorJSON::texto(dataDaColuna(v).date().toString(QStringLiteral("yyyy-MM-dd")));
    case T::tpDateTime:
        if (db::displayText(v, tipoColuna).trimmed().isEmpty())
            return {};
        return ValorJSON::texto(dataDaColuna(v).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz")));
    // tpMoney has no conversion and yields null; montaObjeto skips such entries before calling.
    case T::tpMoney: break;
    }
    return {};
}

// Used when an entry has no usable column index: empty text, 0 for both numeric kinds, false for
// booleans, and null for the date kinds and tpMoney.
ValorJSON valorPadrao(TJSONTipoCampo tipo)
{
    switch (tipo) {
    case T::tpString: return ValorJSON::texto(QString());
    case T::tpNumeric:
    case T::tpInteger: return ValorJSON::inteiro(0);
    case T::tpBoolean: return ValorJSON::logico(false);
    default: return {};
    }
}

// A current row needs an open, non-empty dataset with a non-negative record number.
bool temLinhaAtual(const db::RowSet &ds) { return ds.isOpen() && !ds.isEmpty() && ds.recNo() >= 0; }

} // namespace

ValorJSON integracao::montaObjeto(const db::RowSet &ds, const TMapaJSON &mapa)
{
    ValorJSON objeto = ValorJSON::objeto();
    for (const TDeDadosParaJSON &e : mapa) {
        // tpMoney entries are left out altogether, so they produce no member, not even null.
        if (e.TipoDoCampoJSON == T::tpMoney)
            continue;
        // A blank column name never reaches indexOf; it and any negative index take the type's
        // default, so the member is still present.
        const int i = e.NomeColunaDataSet.trimmed().isEmpty() ? -1 : ds.indexOf(e.NomeColunaDataSet);
        objeto.define(e.NomeColunaAPI, i >= 0 ? valorDaColuna(ds, i, e.TipoDoCampoJSON) : valorPadrao(e.TipoDoCampoJSON));
    }
    return objeto;
}

QString MontaObjetoJSON(const db::RowSet *ADataSet, const TMapaJSON &AMapa, const QString &AArrayNotas, bool AComNotas)
{
    // No dataset, or one without a current row, gives no payload: the
    // operations log that as a JSON-build failure instead of sending defaults.
    if (!ADataSet || !temLinhaAtual(*ADataSet))
        return {};
    ValorJSON objeto = integracao::montaObjeto(*ADataSet, AMapa);
    // Notes are accepted only as a JSON array; the error shows at most the first 200 characters of
    // the trimmed text.
    if (AComNotas) {
        const QString notas = AArrayNotas.trimmed();
        QJsonParseError erro{};
        const QJsonDocument doc = QJsonDocument::fromJson(notas.toUtf8(), &erro);
        if (erro.error != QJsonParseError::NoError || !doc.isArray())
            throw Erro(QStringLiteral("As notas fiscais não formam um array JSON: %1").arg(notas.left(200)));
        // The text is what MontaArrayJSON wrote: re-writing it would give the same text.
        objeto.define(QStringLiteral("notas_fiscais"), ValorJSON::bruto(notas));
    }
    return integracao::escreveJSON(objeto);
}

QString MontaArrayJSON(db::RowSet *ADataSet, const TMapaJSON &AMapa)
{
    ValorJSON lista = ValorJSON::lista();
    // A null or closed dataset gives "[]".
    if (ADataSet && ADataSet->isOpen()) {
        // The caller's cursor moves: it starts at the first row and is left past the last one.
        ADataSet->first();
        while (!ADataSet->eof()) {
            lista.acrescenta(integracao::montaObjeto(*ADataSet, AMapa));
            ADataSet->next();
        }
    }
    return integracao::escreveJSON(lista);
}

// -1 marks a non-hex character; both cases of a to f are accepted.
static int valorHex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Each pair of digits becomes one character from U+0000 to U+00FF. A final unpaired digit is
// ignored, and the first decoded character is dropped from the result: "004142" decodes to U+0000,
// A, B and returns "AB". A non-hex digit in any pair throws.
QString TFMXUtils::HexToString(const QString &hex)
{
    QString out;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int alto = valorHex(hex.at(i)), baixo = valorHex(hex.at(i + 1));
        if (alto < 0 || baixo < 0)
            throw Erro(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(hex));
        out += QChar(char16_t(alto * 16 + baixo));
    }
    return out.mid(1);
}

QString TFMXUtils::ReplaceHexToString(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != u'\\' || i + 1 >= texto.size()) {
            out += c;
            continue;
        }
        const QChar seguinte = texto.at(i + 1);
        if (seguinte != u'u') {
            // Another escape (\\, \", \/, \n ...) stays as it is, both characters.
            out += c;
            out += seguinte;
            ++i;
            continue;
        }
        const QString hex = texto.mid(i + 2, 4);
        bool ok = hex.size() == 4;
        int codigo = 0;
        for (const QChar h : hex) {
            const int d = valorHex(h);
            ok = ok && d >= 0;
            codigo = codigo * 16 + d;
        }
        if (!ok)
            throw Erro(QStringLiteral("'%1' não é um valor hexadecimal válido").arg(hex));
        if (codigo < 0x20)
            out += texto.mid(i, 6); // a raw control character would not be valid JSON
        else
            out += QChar(char16_t(codigo)); // the whole code, also above U+00FF
        // Skips the u and the four digits; the loop's ++i passes the backslash.
        i += 5;
    }
    return out;
}

// An API identifier of 0 selects the API by name, case-insensitively, in the first branch; any
// other value selects it by identifier in the second branch, where the name is not compared. The
// resource name is matched exactly in both.
static const QString kConsultaRecurso = QStringLiteral(
    "SELECT R.ID_INTEGRACAO_RECURSO, R.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE\n"
    "  FROM KORVA_MAT.INTEGRACAO_RECURSO R\n"
    "  JOIN KORVA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
    " WHERE UPPER(A.NOME) = UPPER(:NOME_API)\n"
    "   AND R.NOME_RECURSO = :NOME_RECURSO\n"
    "   AND :ID_API = 0\n"
    "UNION ALL\n"
    "SELECT R.ID_INTEGRACAO_RECURSO, R.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE\n"
    "  FROM KORVA_MAT.INTEGRACAO_RECURSO R\n"
    "  JOIN KORVA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API\n"
    " WHERE A.ID_INTEGRACAO_API = :ID_API\n"
    "   AND R.NOME_RECURSO = :NOME_RECURSO");

TFMXRecursosAPI::TFMXRecursosAPI(const QString &ADBNAME, const QString &ANomeAPI, qint64 AIDAPI)
    : m_nomeApi(ANomeAPI), m_idApi(AIDAPI)
{
    // The connection comes from integracao::BancoPorNome for that name, through setDBNAME.
    setDBNAME(ADBNAME);
}

TFMXRecursosAPI::TFMXRecursosAPI(db::Connection &ASQLConnection, const QString &ANomeAPI, qint64 AIDAPI)
    : m_nomeApi(ANomeAPI), m_idApi(AIDAPI), m_conexao(&ASQLConnection), m_isDbx(true)
{
    // The connection is kept by address, and the query is prepared on it.
    preparaConsulta(ASQLConnection);
}

TFMXRecursosAPI::~TFMXRecursosAPI() = default;

void TFMXRecursosAPI::setDBNAME(const QString &ADBNAME)
{
    // Switching to a named database forgets any connection given to the constructor and prepares
    // the query anew on the named one, releasing the previous query when m_consulta is replaced.
    m_dbName = ADBNAME;
    m_conexao = nullptr;
    m_isDbx = false;
    preparaConsulta(integracao::BancoPorNome(ADBNAME));
}

void TFMXRecursosAPI::preparaConsulta(db::Connection &c)
{
    // The API's name and identifier are bound like the resource name.
    m_consulta = std::make_unique<db::Query>(c, kConsultaRecurso);
}

QString TFMXRecursosAPI::BuscaRecurso(const QString &ANomeRecurso)
{
    db::Query &q = *m_consulta;
    // Closing first lets the parameters be rebound whatever state the previous lookup left the
    // query in.
    q.close();
    q.bind(QStringLiteral("NOME_API"), m_nomeApi, db::FieldType::String);
    q.bind(QStringLiteral("ID_API"), m_idApi, db::FieldType::Integer);
    q.bind(QStringLiteral("NOME_RECURSO"), ANomeRecurso, db::FieldType::String);
    q.open();
    QString endpoint;
    // A lookup that finds no row leaves 0 here; when several rows match, only the first is read.
    m_ultimoId = 0;
    if (!q.isEmpty()) {
        q.first();
        m_ultimoId = q.value(QStringLiteral("ID_INTEGRACAO_RECURSO")).toLongLong();
        endpoint = q.value(QStringLiteral("STORED_PROCEDURE")).toString().trimmed();
    }
    q.close();
    // A missing row and a blank STORED_PROCEDURE both throw, naming the resource, though
    // m_ultimoId may already hold the found row's identifier.
    if (endpoint.isEmpty())
        throw Erro(QStringLiteral("%1 , Recurso não encontrado/não cadastrado").arg(ANomeRecurso));
    return endpoint;
}

// Each wrapper looks up the resource of its own name, except ConsultaSequencialIA, which looks up
// ConsultaSequencial.
QString TFMXRecursosAPI::EnviaCorrelacionamentoAbate() { return BuscaRecurso(QStringLiteral("EnviaCorrelacionamentoAbate")); }
QString TFMXRecursosAPI::EnviaClassificacaoAbate() { return BuscaRecurso(QStringLiteral("EnviaClassificacaoAbate")); }
QString TFMXRecursosAPI::SolicitaCodigoBarras() { return BuscaRecurso(QStringLiteral("SolicitaCodigoBarras")); }
QString TFMXRecursosAPI::EscalaAbate() { return BuscaRecurso(QStringLiteral("EscalaAbate")); }
QString TFMXRecursosAPI::CancelaPeso() { return BuscaRecurso(QStringLiteral("CancelaPeso")); }
QString TFMXRecursosAPI::CancelaPesoMorto() { return BuscaRecurso(QStringLiteral("CancelaPesoMorto")); }
QString TFMXRecursosAPI::AtualizaPeso() { return BuscaRecurso(QStringLiteral("AtualizaPeso")); }
QString TFMXRecursosAPI::AtualizaPesoResgate() { return BuscaRecurso(QStringLiteral("AtualizaPesoResgate")); }
QString TFMXRecursosAPI::ConsultaSequencialIA() { return BuscaRecurso(QStringLiteral("ConsultaSequencial")); }

} // namespace korva
