#pragma once
// The credentials of an integration API (KORVA_MAT.INTEGRACAO_API) and the
// company's tax number, read again for every token request. They live in
// memory only: nothing here is logged, shown or written anywhere.
#include <QString>

namespace korva {

namespace db {
class Connection;
}

class TFMXAutenticacao {
public:
    // AIDAPI 0 reads the row whose NOME, in upper case, is ANomeAPI; any
    // other identifier reads that row. No row leaves the fields empty.
    TFMXAutenticacao(db::Connection &ASQLConnection, qint64 AIDAPI, const QString &ANomeAPI, int ACodigoEmpresa);
    // By database name (see integration/bancos.h); raises "Atenção! URL não
    // informada na API ECOTRACE" when the row has no URL.
    TFMXAutenticacao(const QString &ADBNAME, qint64 AIDAPI, const QString &ANomeAPI, int ACodigoEmpresa);

    QString EMAIL;
    QString SENHA;
    QString CNPJ;  // the company's CGC with "/", "-" and "." removed
    QString PORTA; // up to ten characters after the first ":" past the scheme
    QString HOST;
    QString BASEURL;

    QString DBNAME() const { return m_dbName; }
    void setDBNAME(const QString &ADBNAME);
    db::Connection *SQLCONNECTION() const { return m_conexao; }
    void setSQLCONNECTION(db::Connection *ASQLConnection);
    bool IsDBX() const { return m_isDbx; }

    // PORTA as a whole number: raises "'<texto>' não é um valor inteiro
    // válido" (an empty port, or a port followed by a path), or gives
    // APadrao with the second form.
    int PortaInteira() const;
    int PortaInteira(int APadrao) const;

    // The URL split into HOST and PORTA.
    static void SeparaURL(const QString &AURL, QString &AHost, QString &APorta);
    static QString SoDigitosCNPJ(const QString &ACGC);

private:
    void le(db::Connection &c, qint64 idApi, const QString &nomeApi, int codigoEmpresa);

    QString m_dbName;
    db::Connection *m_conexao = nullptr;
    bool m_isDbx = false;
};

} // namespace korva
