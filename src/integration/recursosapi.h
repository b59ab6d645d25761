#pragma once
// Where each service operation goes (the registry of KORVA_MAT.INTEGRACAO_RECURSO)
// and how dataset rows become the JSON the services receive (the mapping
// tables and MontaObjetoJSON / MontaArrayJSON).
#include "db/query.h"
#include "integration/json.h"

#include <QString>
#include <QVector>
#include <memory>

namespace korva {

namespace db {
class Connection;
class RowSet;
} // namespace db

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// One member of a payload: which column feeds it, its name and JSON type.
struct TDeDadosParaJSON {
    TDeDadosParaJSON(const QString &ANomeColunaDataSet, TJSONTipoCampo ATipoDoCampoJSon, const QString &ANomeColunaAPI)
        : NomeColunaDataSet(ANomeColunaDataSet), NomeColunaAPI(ANomeColunaAPI), TipoDoCampoJSON(ATipoDoCampoJSon)
    {
    }
    QString NomeColunaDataSet; // a single space matches no column: the member keeps its default
    QString NomeColunaAPI;
    TJSONTipoCampo TipoDoCampoJSON;
};

// The members of one payload object, in the order they are written.
using TMapaJSON = QVector<TDeDadosParaJSON>;

// The mapping tables, built on first use and kept until the library unloads.
const TMapaJSON &MapaEscalaAbate();
const TMapaJSON &MapaNotasFiscais();
const TMapaJSON &MapaClassificacaoAbate();
const TMapaJSON &MapaPesoResgate();
const TMapaJSON &MapaAtualizaPeso();
const TMapaJSON &MapaCancelaPeso();
const TMapaJSON &MapaCorrelacionamento();
const TMapaJSON &MapaCodigoBarras();

// The object of the dataset's current row; with comNotas the invoice array
// text (as MontaArrayJSON writes it) is added last as "notas_fiscais".
// Empty when no dataset is given.
QString MontaObjetoJSON(const db::RowSet *ADataSet, const TMapaJSON &AMapa, const QString &AArrayNotas = {},
                        bool AComNotas = false);
// The array of the objects of every row, from the first; leaves the dataset
// past its last row. [] for no rows.
QString MontaArrayJSON(db::RowSet *ADataSet, const TMapaJSON &AMapa);

namespace integracao {
// The object of the current row as a value (what MontaObjetoJSON writes).
ValorJSON montaObjeto(const db::RowSet &ds, const TMapaJSON &mapa);
} // namespace integracao

class TFMXUtils {
public:
    // Turns the \uXXXX escapes of a payload back into the characters they
    // stand for; other escapes (\" \\ \/ ...) and escaped control
    // characters stay, so the text is still valid JSON.
    static QString ReplaceHexToString(const QString &texto);
    // The characters whose codes are the successive pairs of hex digits,
    // less the first one ("00E7" gives "ç").
    static QString HexToString(const QString &hex);
};

// The registry of one integration API: each lookup returns the endpoint
// registered under a resource name and remembers its identifier, which the
// integration log records as the resource of the next row.
class TFMXRecursosAPI {
public:
    // AIDAPI 0 looks among the resources of the API named ANomeAPI
    // (compared in upper case); any other identifier among that API's.
    TFMXRecursosAPI(const QString &ADBNAME, const QString &ANomeAPI, qint64 AIDAPI);
    TFMXRecursosAPI(db::Connection &ASQLConnection, const QString &ANomeAPI, qint64 AIDAPI);
    ~TFMXRecursosAPI();

    QString EnviaCorrelacionamentoAbate();
    QString EnviaClassificacaoAbate();
    QString SolicitaCodigoBarras();
    QString EscalaAbate();
    QString CancelaPeso();
    QString CancelaPesoMorto();
    QString AtualizaPeso();
    QString AtualizaPesoResgate();
    QString ConsultaSequencialIA(); // the resource is named "ConsultaSequencial"

    // The lookup itself: raises "<nome> , Recurso não encontrado/não
    // cadastrado" when no row or a blank endpoint is registered.
    QString BuscaRecurso(const QString &ANomeRecurso);

    QString DBNAME() const { return m_dbName; }
    void setDBNAME(const QString &ADBNAME);
    QString NOMEAPI() const { return m_nomeApi; }
    void setNOMEAPI(const QString &ANomeAPI) { m_nomeApi = ANomeAPI; }
    qint64 ULTIMOIDINTEGRACAO() const { return m_ultimoId; }
    void setULTIMOIDINTEGRACAO(qint64 id) { m_ultimoId = id; }
    db::Connection *SQLConnection() const { return m_conexao; }
    bool IsDBX() const { return m_isDbx; }

private:
    void preparaConsulta(db::Connection &c);

    QString m_dbName;
    QString m_nomeApi;
    qint64 m_idApi = 0; // NUMBER(10): wider than 32 bits
    db::Connection *m_conexao = nullptr;
    bool m_isDbx = false;
    std::unique_ptr<db::Query> m_consulta;
    qint64 m_ultimoId = 0;
};

} // namespace korva
