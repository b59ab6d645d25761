#pragma once
// The slaughter parameters of the session company (one row of
// KORVA_PEC.PARAMETROS with its label layout), read when the screen is shown.
// Without a row every parameter reads as null. Each parameter the station
// uses has its own accessor, so a misspelt column does not compile.
#include "db/connection.h"
#include "db/query.h"

namespace korva::regras {

class ParametrosAbate {
public:
    explicit ParametrosAbate(db::Connection &c);

    void carregar(int empresa);
    bool existe() const { return m_q.isOpen() && !m_q.isEmpty(); }
    bool aberto() const { return m_q.isOpen(); }

    // ---- identification and classification
    // Method "C": the label code is the badge alone (no date, no side).
    bool metodoC() const { return texto(QStringLiteral("METODO_IDENTIFICA_ANIMAL_ABATE")) == u"C"; }
    // UTILIZA_DESCLASSIFICACAO_BANDA as stored: 1 per side, 0 whole carcass.
    int desclassificacaoBanda() const { return inteiro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")); }
    bool porBanda() const { return desclassificacaoBanda() == 1; }
    bool validaBanda() const { return inteiro(QStringLiteral("VALIDA_CLASSIF_FINAL_BANDA")) == 1; }
    // 0: classified before weighing; 2: the weighing mode.
    int modoClassificacao() const { return inteiro(QStringLiteral("MODO_CLASSIFICACAO_FINAL")); }
    // 0: none; 1: recorded upstream; 2: the automatic classification service.
    int classificacaoAutomatica() const { return inteiro(QStringLiteral("UTILIZA_CLASS_AUTO_CARCACA")); }
    int confirmaGenero() const { return inteiro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL")); }
    int informaGeneroPrimeiroPonto() const { return inteiro(QStringLiteral("INFORMA_GENERO_PRIMEIRO_PONTO")); }
    // The operator may choose the gender here unless the first point does not
    // inform it, or informs it and it is not confirmed here.
    bool generoEditavel() const
    {
        const int primeiro = informaGeneroPrimeiroPonto();
        return !(primeiro == 0 || (primeiro == 1 && confirmaGenero() == 0));
    }
    bool informaIdade() const { return inteiro(QStringLiteral("INFORMAR_IDADE_CLASSIF_FINAL")) == 1; }
    bool usaToleranciaIdade() const { return inteiro(QStringLiteral("UTILIZA_TOLERANCIA_DESCL_IDADE")) != 0; }
    int toleranciaMeses() const { return inteiro(QStringLiteral("TOLERANCIA_MES")); }
    QString pontoCronologia() const { return texto(QStringLiteral("PONTO_DESCLASS_CRONOLOGIA")); }
    bool usaOcorrencias() const { return inteiro(QStringLiteral("UTILIZA_APONTAMENTO_OCORRENCIA")) == 1; }
    int solicitaSenha() const { return inteiro(QStringLiteral("SOLICITA_SENHA_CLASS_FINAL"), 1); }
    QVariant manterFoco() const { return valor(QStringLiteral("MANTER_FOCO_CLASS_FINAL")); }
    // The screen brought back to the front every second (also when not set).
    bool manterFocoAutomatico() const { return db::isNull(manterFoco()) || manterFoco().toInt() == 1; }

    // ---- addressing
    // UTILIZA_END_CLASS_FINAL as stored: 1 when the station addresses.
    int enderecamento() const { return inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")); }
    bool usaEnderecamento() const { return enderecamento() == 1; }
    bool validaDestinoCamara() const { return inteiro(QStringLiteral("VALIDA_DESTINO_CAMARA")) == 1; }

    // ---- labels
    QVariant layoutEtiqueta() const { return valor(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO")); }
    int idLayoutEtiqueta() const { return inteiro(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO")); }
    bool layoutAtivo() const { return inteiro(QStringLiteral("LAYOUT_ATIVO")) != 0; }
    int quantidadeEtiquetas() const { return inteiro(QStringLiteral("QUANTIDADE_ETIQUETAS"), 1); }
    bool etiquetasSimultaneas() const { return inteiro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS")) == 1; }
    bool etiquetaNaRastreabilidade() const { return inteiro(QStringLiteral("LOCAL_IMP_ETQ_RASTREABILIDADE")) != 0; }
    // IMPRIMIR_<prefixo>_<peca>: whether a cut's label goes to the printer of that prefix.
    bool imprimePeca(const QString &prefixo, const QString &peca) const
    {
        return inteiro(QStringLiteral("IMPRIMIR_%1_%2").arg(prefixo, peca)) > 0;
    }

    // ---- automatic classification service
    QVariant apiClassificacaoAutomatica() const { return valor(QStringLiteral("ID_API_CLASS_AUTO_CARCACA")); }
    QString nomeApiClassificacaoAutomatica() const { return texto(QStringLiteral("DESC_API_CLASS_AUTO_CARCACA")); }
    QVariant qualidadePadraoIA() const { return valor(QStringLiteral("ID_QUALIDADE_CARCACA_IA")); }
    QString descricaoQualidadePadraoIA() const { return texto(QStringLiteral("DESCR_QUAL_PADRAO_CARCACA")); }

private:
    QVariant valor(const QString &coluna) const;
    // A number parameter; null (or no row) gives `nulo`.
    int inteiro(const QString &coluna, int nulo = 0) const;
    QString texto(const QString &coluna) const;

    db::Query m_q;
};

} // namespace korva::regras
