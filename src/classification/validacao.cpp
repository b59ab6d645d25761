// Validation and enrichment of the record while it is posted, inside the
// save's transaction: ids from the displayed choices, age and gender,
// chronology, the carcass weighing and its update, the nomenclature.
#include "classification/tf_classificacaofinal.h"

#include "db/connection.h"
#include "db/erros.h"
#include "session/globallibrary.h"

#include <QComboBox>
#include <QLineEdit>

namespace korva::classificacao {

namespace {

const QString kMotivoIdadeDia = QStringLiteral("I#D.I.A.");

// Whether a destination disqualifies for a reason (an active reason only).
const QString kMotivoDesclassifica = QStringLiteral(
    "SELECT DM.DESCLASSIFICA, DM.MOTIVO_DESCLASSIFICACAO, M.SIGLA\n"
    "  FROM KORVA_PEC.DESTINO_ABATE_MOTIVO DM\n"
    "  JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE\n"
    "  JOIN KORVA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = DM.MOTIVO_DESCLASSIFICACAO\n"
    " WHERE DM.ID_DESTINO_ABATE = :id_destino_abate\n"
    "   AND DM.MOTIVO_DESCLASSIFICACAO = :motivo_desclassificacao\n"
    "   AND NVL(M.ATIVO, 1) = 1");

const QString kHistoricoAnomalia = QStringLiteral(
    "SELECT H.ID_HISTORICO_ANOMALIA, H.MOTIVO_DESCLASSIFICACAO\n"
    "  FROM KORVA_PEC.HISTORICO_ANOMALIA H\n"
    " WHERE H.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE\n"
    "   AND NVL(H.MOTIVO_DESCLASSIFICACAO, ' ') <> 'I#D.I.A.'");

// Age in whole months, as ages are counted on the document.
const QString kBuscaDia = QStringLiteral(
    "SELECT D.ID_DIA, D.ID_IDADE, D.DATA_NASCIMENTO, TRUNC(MONTHS_BETWEEN(SYSDATE, D.DATA_NASCIMENTO)) IDADE_MESES\n"
    "  FROM KORVA_PEC.DIA D\n"
    " WHERE D.ID_DIA = :ID_DIA");

// Genders of the species that admit the age, and those that admit every age
// (no rows in GENERO_IDADE); 0 for either parameter means any.
const QString kValidaIdadeGenero = QStringLiteral(
    "SELECT DISTINCT E.ID_GENERO\n"
    "  FROM KORVA_PEC.ESPECIE_GADO E\n"
    "  JOIN KORVA_PEC.GENERO_IDADE GI ON GI.ID_GENERO = E.ID_GENERO\n"
    " WHERE (E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO OR :ID_ESPECIE_GADO = 0)\n"
    "   AND (GI.ID_IDADE = :ID_IDADE OR :ID_IDADE = 0)\n"
    "UNION\n"
    "SELECT E.ID_GENERO\n"
    "  FROM KORVA_PEC.ESPECIE_GADO E\n"
    " WHERE (E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO OR :ID_ESPECIE_GADO = 0)\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.GENERO_IDADE GI WHERE GI.ID_GENERO = E.ID_GENERO)");

const QString kAuxiliarUpd = QStringLiteral(
    "BEGIN\n"
    "  INSERT INTO KORVA_PEC.HISTORICO_ANOMALIA\n"
    "    (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA)\n"
    "  VALUES (KORVA_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, :ID_REGISTRO_ABATE, :RESULTADO_CLASSIFICACAO, :MOTIVO_DESCLASSIFICACAO,\n"
    "          NVL(:PONTO_CONTROLE, 'CAL' ), NVL(:BANDA, 'AB'));\n"
    "END;");

const QString kApagaAnomalia = QStringLiteral(
    "  DELETE KORVA_PEC.HISTORICO_ANOMALIA   \n"
    "   WHERE ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE   \n"
    "     AND MOTIVO_DESCLASSIFICACAO = :MOTIVO   ");

// The first free weighing of the lot made at a scale of this station's kind
// (DIF or not). Per side, a weighing stays free for side B until a record
// has its side B classified on it.
QString pesagemDoLote(bool porBanda)
{
    const QString usada = porBanda ? QStringLiteral("                      AND ( ( (:banda = 'B')  AND (NVL(R.CLASSIFICADO_BANDA_B,0) = 1) )\n"
                                                    "                         OR (:banda = 'A')    )\n")
                                   : QString();
    return QStringLiteral("SELECT C.ID_CARCACA_PESAGEM, C.ID_CLASSIFICACAO_PESAGEM, C.NOME_TERMINAL, C.PESO1, C.PESO2,\n"
                          "       NVL(P.TERMINAL_DIF,0) TERMINAL_DIF, C.ID_ENDERECO_ALMOXARIFADO, C.ID_ENDERECO_ALMOXARIFADO_B\n"
                          "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"
                          "  JOIN KORVA_PCP.PARAMETRO_BALANCA P ON P.ESTACAO = C.NOME_TERMINAL AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          " WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE\n"
                          "   AND NVL(C.LOCAL_PESAGEM_DIF, 'A') NOT IN ('D', 'B' )\n"
                          "   AND EXISTS (SELECT 1 FROM KORVA_PCP.PARAMETRO_BALANCA P1\n"
                          "                WHERE P1.ESTACAO = :NOME_COMPUTADOR\n"
                          "                  AND P1.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          "                  AND P1.TERMINAL_DIF = P.TERMINAL_DIF)\n"
                          "   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.REGISTRO_ABATE R\n"
                          "                    WHERE R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM\n")
        + usada
        + QStringLiteral("                  )\n"
                         " ORDER BY C.ID_CARCACA_PESAGEM");
}

const QString kPesoTotal = QStringLiteral(
    " Select c.peso1+c.peso2 peso_total \n"
    "   from korva_pec.carcaca_pesagem c\n"
    "  where id_carcaca_pesagem = :id_carcaca_pesagem");

const QString kClassePeso = QStringLiteral(
    " Select c.id_classificacao_pesagem\n"
    "   from korva_pec.classificacao_pesagem c\n"
    "  where :peso_total between c.peso_inicial and c.peso_final\n"
    "    and c.ativo = 1\n"
    "    and c.id_especie_gado = :id_especie_gado\n"
    "    and c.codigo_empresa = :codigo_empresa");

// The weighing takes the classification; the right-hand sides see the row as
// it was, so with side A the B columns keep the previous A values.
const QString kAtualizaPesagem = QStringLiteral(
    "BEGIN\n"
    "  UPDATE KORVA_PEC.CARCACA_PESAGEM\n"
    "     SET ID_ESPECIE_GADO = :ID_ESPECIE_GADO,\n"
    "         ID_TIPIFICACAO_GADO = DECODE( :BANDA , 'A', :ID_TIPIFICACAO_GADO , 'AB',:ID_TIPIFICACAO_GADO, ID_TIPIFICACAO_GADO  ),\n"
    "         ID_TIPIFICACAO_CARCACA = :ID_TIPIFICACAO_CARCACA,\n"
    "         ID_QUALIDADE_CARCACA = :ID_QUALIDADE_CARCACA,\n"
    "         ID_ENDERECO_ALMOXARIFADO = DECODE( :BANDA , 'A', :ID_ENDERECO_ALMOXARIFADO , 'AB',:ID_ENDERECO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO  ),\n"
    "         ID_CLASSIFICACAO_PESAGEM = DECODE(:ID_CLASSIFICACAO,0,ID_CLASSIFICACAO_PESAGEM,:ID_CLASSIFICACAO),\n"
    "         CODIGO_ALMOXARIFADO = DECODE(:CODIGO_ALMOXARIFADO ,0 ,CODIGO_ALMOXARIFADO ,:CODIGO_ALMOXARIFADO ),\n"
    "         ID_IDADE = :ID_IDADE,\n"
    "         ID_ENDERECO_ALMOXARIFADO_B = DECODE( :BANDA , 'B', :ID_ENDERECO_ALMOXARIFADO_B , ID_ENDERECO_ALMOXARIFADO  ),\n"
    "         ID_TIPIFICACAO_GADO_B = DECODE( :BANDA , 'B', :ID_TIPIFICACAO_GADO_B , ID_TIPIFICACAO_GADO  )\n"
    "   WHERE id_carcaca_pesagem = :ID_CARCACA_PESAGEM;\n"
    "END;");

const QString kBuscaNomenclaturaAbate = QStringLiteral(
    "SELECT N.ID_NOMENCLATURA_ABATE\n"
    "  FROM KORVA_PEC.NOMENCLATURA_ABATE N\n"
    " WHERE N.CODIGO_EMPRESA = :codigo_empresa\n"
    "   AND N.ID_ESPECIE_GADO = :id_especie_gado\n"
    "   AND N.ID_IDADE = :id_idade\n"
    "   AND N.ID_QUALIDADE_CARCACA = :id_qualidade_carcaca\n"
    "   AND N.ID_CLASSIFICACAO_PESAGEM = :id_classificacao_pesagem");

const QString kRacaControla = QStringLiteral(
    " SELECT R.CONTROLA_CLASSIFICACAO_RACA \n"
    "   FROM KORVA_PEC.RACA R \n"
    " WHERE R.ID_RACA = :ID_RACA ");

double numero(const QVariant &v) { return db::isNull(v) ? 0.0 : v.toDouble(); }

// An id as BuscaCampo gives it (its text) to a number; nothing stays null.
QVariant paraId(const QVariant &v)
{
    if (db::isNull(v))
        return {};
    bool ok = false;
    const double d = v.toString().trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return {};
    return d == qint64(d) ? QVariant(qint64(d)) : QVariant(d);
}

QVariant linhaAtual(const db::RowSet &rs, const QString &campo)
{
    return rs.isOpen() && !rs.isEmpty() ? rs.value(campo) : QVariant();
}

} // namespace

// The id of the row whose DESCRICAO a box shows; an empty box resolves to nothing.
static QVariant idDaDescricao(const QString &tabela, const QString &chave, const QString &texto, const QString &condicao = {})
{
    if (texto.isEmpty())
        return {};
    return paraId(Global_Library->BuscaCampo(tabela, chave, QStringLiteral("DESCRICAO"), condicao, texto));
}

void TF_ClassificacaoFinal::gravaAnomalia(const QString &motivo)
{
    db::Query Q_AuxiliarUpd(Global_Library->DBXConnection, kAuxiliarUpd);
    Q_AuxiliarUpd.bind(QStringLiteral("ID_REGISTRO_ABATE"), cds_Registro.value(QStringLiteral("ID_REGISTRO_ABATE")), db::FieldType::Float);
    Q_AuxiliarUpd.bind(QStringLiteral("RESULTADO_CLASSIFICACAO"), QStringLiteral("NE"), db::FieldType::String);
    Q_AuxiliarUpd.bind(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), motivo, db::FieldType::String);
    Q_AuxiliarUpd.bind(QStringLiteral("PONTO_CONTROLE"), QStringLiteral("FIN"), db::FieldType::String);
    Q_AuxiliarUpd.bind(QStringLiteral("BANDA"), vBanda, db::FieldType::String);
    Q_AuxiliarUpd.exec();
}

bool TF_ClassificacaoFinal::RacaControlaClassificacao(int idRaca)
{
    db::Query q(Global_Library->DBXConnection, kRacaControla);
    q.bind(QStringLiteral("ID_RACA"), idRaca, db::FieldType::Integer);
    return numero(q.scalar()) == 1;
}

void TF_ClassificacaoFinal::cds_RegistroBeforePost(db::RowSet &)
{
    db::ClientDataSet &reg = cds_Registro;
    auto recusa = [this](const QString &mensagem, bool autoFechar) {
        Mensagem(mensagem, 0, autoFechar);
        cds_Registro.close();
        throw Abortado();
    };
    const bool ladoB = vBanda == u"B";
    const bool painelIdade = pnlIdade->isVisible();
    const bool caixaEndereco = DBEditEnderecamento->isVisible();

    // Ids of what the boxes show.
    QVariant qualidade;
    if (Q_Parametros.inteiro(QStringLiteral("UTILIZA_CLASS_AUTO_CARCACA")) != 1) {
        qualidade = idDaDescricao(QStringLiteral("KORVA_PEC.QUALIDADE_CARCACA"), QStringLiteral("ID_QUALIDADE_CARCACA"), DBEditQualidade->text());
    } else {
        const QVariant automatica = reg.value(ladoB ? QStringLiteral("ID_CLASSIFICACAO_AUTO_B") : QStringLiteral("ID_CLASSIFICACAO_AUTO"));
        if (!db::isNull(automatica))
            qualidade = paraId(Global_Library->BuscaCampo(QStringLiteral("KORVA_PEC.QUALIDADE_CARCACA"), QStringLiteral("ID_QUALIDADE_CARCACA"),
                                                          QStringLiteral("ID_CLASSIFICACAO"), QString(), automatica));
    }
    QVariant especie = idDaDescricao(QStringLiteral("KORVA_PEC.ESPECIE_GADO"), QStringLiteral("ID_ESPECIE_GADO"), DBEditEspecie->text(),
                                     QStringLiteral("ATIVO = 1"));
    const QVariant tipificacao =
        idDaDescricao(QStringLiteral("KORVA_PEC.TIPIFICACAO_GADO"), QStringLiteral("ID_TIPIFICACAO_GADO"), DBEditTipificacao->text());
    const QVariant tipificacaoCarcaca = idDaDescricao(QStringLiteral("KORVA_PEC.TIPIFICACAO_CARCACA"), QStringLiteral("ID_TIPIFICACAO_CARCACA"),
                                                      DBEdiTipificacaoCarcaca->text(), QStringLiteral("ATIVO = 1"));
    vEndereco = idDaDescricao(QStringLiteral("KORVA_MAT.ENDERECO_ALMOXARIFADO"), QStringLiteral("ID_ENDERECO_ALMOXARIFADO"),
                              enderecoEscolhido());
    QVariant idade = idDaDescricao(QStringLiteral("KORVA_PEC.IDADE"), QStringLiteral("ID_IDADE"), edtIdade->text());

    // Room in the address.
    if (!db::isNull(vEndereco) && Q_Parametros.inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 1
        && !ValidaCapacidadeEndereco(vEndereco.toDouble()))
        throw Abortado();

    // No class shown: the record's own (or the first the lot allows).
    if (db::isNull(especie)) {
        abreEspecies(reg.value(QStringLiteral("ID_LOTE_ABATE")), Q_Parametros.inteiro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL")),
                     reg.value(QStringLiteral("SEXO")).toString());
        campoEspecie->posiciona(reg.value(QStringLiteral("ID_ESPECIE")));
        DBEditEspecie->repaint();
        especie = linhaAtual(cds_Especie, QStringLiteral("ID_ESPECIE_GADO"));
        abreIdade(especie);
        cds_Idade.first();
        idade = linhaAtual(cds_Idade, QStringLiteral("ID_IDADE"));
    }

    // Everything must be chosen.
    if (db::isNull(tipificacao) || db::isNull(tipificacaoCarcaca) || db::isNull(qualidade) || (db::isNull(idade) && painelIdade)
        || (db::isNull(vEndereco) && caixaEndereco))
        recusa(QStringLiteral("Informe Todas as Classificações !"), false);

    const bool idadeMudou = painelIdade && numero(idade) != numero(reg.value(QStringLiteral("ID_IDADE")));
    const QVariant destino = reg.value(QStringLiteral("ID_DESTINO_ABATE"));

    // The chosen age against the identification document.
    if (idadeMudou && numero(reg.value(QStringLiteral("ID_DIA"))) != 0) {
        db::Query Q_MotivoDesclassifica(Global_Library->DBXConnection, kMotivoDesclassifica);
        Q_MotivoDesclassifica.bind(QStringLiteral("id_destino_abate"), destino, db::FieldType::Float);
        Q_MotivoDesclassifica.bind(QStringLiteral("motivo_desclassificacao"), kMotivoIdadeDia, db::FieldType::String);
        Q_MotivoDesclassifica.open();
        if (Q_MotivoDesclassifica.isEmpty() || numero(Q_MotivoDesclassifica.value(QStringLiteral("DESCLASSIFICA"))) == 0) {
            db::Query Q_HistoricoAnomalia(Global_Library->DBXConnection, kHistoricoAnomalia);
            Q_HistoricoAnomalia.bind(QStringLiteral("ID_REGISTRO_ABATE"), reg.value(QStringLiteral("ID_REGISTRO_ABATE")), db::FieldType::Float);
            Q_HistoricoAnomalia.open();
            if (Q_HistoricoAnomalia.isEmpty())
                reg.setValue(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), QVariant());
        } else {
            campoIdade->posiciona(idade);
            db::Query Q_BuscaDIA(Global_Library->DBXConnection, kBuscaDia);
            Q_BuscaDIA.bind(QStringLiteral("ID_DIA"), reg.value(QStringLiteral("ID_DIA")), db::FieldType::Float);
            Q_BuscaDIA.open();
            if (!Q_BuscaDIA.isEmpty()) {
                const double meses = numero(Q_BuscaDIA.value(QStringLiteral("IDADE_MESES")));
                bool diverge;
                if (Q_Parametros.inteiro(QStringLiteral("UTILIZA_TOLERANCIA_DESCL_IDADE")) != 0) {
                    const double tolerancia = Q_Parametros.inteiro(QStringLiteral("TOLERANCIA_MES"));
                    diverge = meses < numero(linhaAtual(cds_Idade, QStringLiteral("MESES_INICIO"))) - tolerancia
                        || meses > numero(linhaAtual(cds_Idade, QStringLiteral("MESES_FIM"))) + tolerancia;
                } else {
                    diverge = numero(Q_BuscaDIA.value(QStringLiteral("ID_IDADE"))) != numero(idade);
                }
                if (diverge)
                    gravaAnomalia(kMotivoIdadeDia);
            }
        }
    }

    // The age must suit the gender.
    {
        db::Query Q_ValidaIdadeGenero(Global_Library->DBXConnection, kValidaIdadeGenero);
        Q_ValidaIdadeGenero.bind(QStringLiteral("ID_IDADE"), numero(idade), db::FieldType::Float);
        Q_ValidaIdadeGenero.bind(QStringLiteral("ID_ESPECIE_GADO"), numero(linhaAtual(cds_Especie, QStringLiteral("ID_ESPECIE_GADO"))),
                                 db::FieldType::Float);
        Q_ValidaIdadeGenero.open();
        if (Q_ValidaIdadeGenero.isEmpty())
            recusa(QStringLiteral("Idade não permitida para o Gênero Informado! "), true);
    }

    // The destination's chronology.
    const QString motivoCronologia = reg.value(QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA")).toString();
    if (Q_Parametros.texto(QStringLiteral("PONTO_DESCLASS_CRONOLOGIA")) == u"FIN" && numero(reg.value(QStringLiteral("EXIGENCIA_CRONOLOGIA"))) == 1
        && !motivoCronologia.isEmpty() && idadeMudou) {
        const double mesesFim = numero(linhaAtual(cds_Idade, QStringLiteral("MESES_FIM")));
        const bool foraDaCronologia = mesesFim < numero(reg.value(QStringLiteral("MES_MININO_CRONOLOGIA")))
            || mesesFim > numero(reg.value(QStringLiteral("MES_MAXIMO_CRONOLOGIA")));
        if (foraDaCronologia) {
            db::Query Q_MotivoDesclassifica(Global_Library->DBXConnection, kMotivoDesclassifica);
            Q_MotivoDesclassifica.bind(QStringLiteral("id_destino_abate"), destino, db::FieldType::Float);
            Q_MotivoDesclassifica.bind(QStringLiteral("motivo_desclassificacao"), motivoCronologia, db::FieldType::String);
            Q_MotivoDesclassifica.open();
            if (!Q_MotivoDesclassifica.isEmpty() && numero(Q_MotivoDesclassifica.value(QStringLiteral("DESCLASSIFICA"))) == 1) {
                db::Query apaga(Global_Library->DBXConnection, kApagaAnomalia);
                apaga.bind(QStringLiteral("ID_REGISTRO_ABATE"), reg.value(QStringLiteral("ID_REGISTRO_ABATE")), db::FieldType::Float);
                apaga.bind(QStringLiteral("MOTIVO"), motivoCronologia, db::FieldType::String);
                apaga.exec();
                gravaAnomalia(motivoCronologia);
            }
        }
    }

    // The carcass weighing.
    double classePesagem = 0;
    {
        const bool porBanda = Q_Parametros.inteiro(QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA")) == 1;
        db::Query q(Global_Library->DBXConnection, pesagemDoLote(porBanda));
        q.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
        q.bind(QStringLiteral("ID_LOTE_ABATE"), reg.value(QStringLiteral("ID_LOTE_ABATE")), db::FieldType::Float);
        q.bind(QStringLiteral("NOME_COMPUTADOR"), EstacaoTrabalhoAtual(), db::FieldType::String);
        if (porBanda)
            q.bind(QStringLiteral("banda"), vBanda, db::FieldType::String);
        q.open();
        if (!q.isEmpty()) {
            if (numero(q.value(QStringLiteral("TERMINAL_DIF"))) == 1 && q.value(QStringLiteral("NOME_TERMINAL")).toString() != EstacaoTrabalhoAtual())
                recusa(QStringLiteral("Atenção! A Classificação deve ser feita pelo DIF ! "), true);
            const double peso1 = numero(q.value(QStringLiteral("PESO1")));
            const double peso2 = numero(q.value(QStringLiteral("PESO2")));
            const bool pesada = vBanda == u"AB" ? peso1 > 0 && peso2 > 0 : vBanda == u"A" ? peso1 > 0 : peso2 > 0;
            if (!pesada)
                recusa(QStringLiteral("Atenção! Aguarde a pesagem da segunda banda ! "), true);
            reg.setValue(QStringLiteral("ID_CARCACA_PESAGEM"), q.value(QStringLiteral("ID_CARCACA_PESAGEM")));
            classePesagem = numero(q.value(QStringLiteral("ID_CLASSIFICACAO_PESAGEM")));
            if (Q_Parametros.inteiro(QStringLiteral("UTILIZA_END_CLASS_FINAL")) == 0) {
                const double enderecoA = numero(q.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
                const double enderecoB = numero(q.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B")));
                if (!ladoB && enderecoA != 0)
                    vEndereco = paraId(enderecoA);
                else if (enderecoB != 0)
                    vEndereco = paraId(enderecoB);
            }
        } else if (Q_Parametros.inteiro(QStringLiteral("MODO_CLASSIFICACAO_FINAL")) == 2) {
            recusa(QStringLiteral("Atenção! Aguarde a pesagem da carcaça ! "), true);
        }
    }

    // The record's classification columns.
    reg.setValue(QStringLiteral("ID_ESPECIE"), especie);
    reg.setValue(QStringLiteral("ID_TIPIFICACAO_CARCACA"), tipificacaoCarcaca);
    if (Q_LinhaProducao.isOpen() && !Q_LinhaProducao.isEmpty() && numero(Q_LinhaProducao.value(0)) == 1)
        vEndereco = QVariant();
    if (!ladoB) {
        reg.setValue(QStringLiteral("CLASSIFICADO"), 1);
        reg.setValue(QStringLiteral("USUARIO_CLASSIFICACAO"), QVariant());
        reg.setValue(QStringLiteral("ID_TIPIFICACAO"), tipificacao);
        reg.setValue(QStringLiteral("ID_QUALIDADE"), qualidade);
        reg.setValue(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), vEndereco);
    } else {
        reg.setValue(QStringLiteral("CLASSIFICADO_BANDA_B"), 1);
        reg.setValue(QStringLiteral("USUARIO_CLASS_BANDA_B"), Global_Library->UsuarioBanco());
        reg.setValue(QStringLiteral("DATA_CLASS_BANDA_B"), db::fromDelphiDate(Global_Library->DataHoraServidor()));
        reg.setValue(QStringLiteral("ID_TIPIFICACAO_B"), tipificacao);
        reg.setValue(QStringLiteral("ID_QUALIDADE_B"), qualidade);
        reg.setValue(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), vEndereco);
    }
    reg.setValue(QStringLiteral("ULTIMO_PONTO_ATUALIZADO"), QStringLiteral("FIN"));
    reg.setValue(QStringLiteral("ULTIMA_BANDA_CLASSIFICADA"), vBanda);
    if (!db::isNull(idade))
        reg.setValue(QStringLiteral("ID_IDADE"), idade);

    // Room in the chamber.
    if (caixaEndereco) {
        if (!CDS_Camara.isOpen())
            abreCamara(vEndereco);
        if (numero(linhaAtual(CDS_Camara, QStringLiteral("RESTANTE"))) <= 0) {
            ExibeMensagem(QStringLiteral("Capacidade da Câmara Esgotada! "), 18);
            abreEndereco();
            cds_Endereco.first();
            if (!db::isNull(vEndereco))
                campoEndereco->posiciona(vEndereco);
            if (!DBEditEnderecamento->text().isEmpty())
                abreCamara(vEndereco);
            DBEditEnderecamento->setFocus();
            throw Abortado();
        }
    }

    // The classification on the weighing.
    if (numero(reg.value(QStringLiteral("ID_CARCACA_PESAGEM"))) != 0) {
        atualizaPesagem(classePesagem);

        // The slaughter nomenclature of a breed that controls it.
        if (RacaControlaClassificacao(int(numero(reg.value(QStringLiteral("ID_RACA")))))) {
            db::Query Q_BuscaNomenclaturaAbate(Global_Library->DBXConnection, kBuscaNomenclaturaAbate);
            Q_BuscaNomenclaturaAbate.bind(QStringLiteral("codigo_empresa"), v_DEFAULT_COMPANY, db::FieldType::Integer);
            Q_BuscaNomenclaturaAbate.bind(QStringLiteral("id_especie_gado"), reg.value(QStringLiteral("ID_ESPECIE")), db::FieldType::Float);
            Q_BuscaNomenclaturaAbate.bind(QStringLiteral("id_idade"), reg.value(QStringLiteral("ID_IDADE")), db::FieldType::Float);
            Q_BuscaNomenclaturaAbate.bind(QStringLiteral("id_qualidade_carcaca"), reg.value(QStringLiteral("ID_QUALIDADE")), db::FieldType::Float);
            Q_BuscaNomenclaturaAbate.bind(QStringLiteral("id_classificacao_pesagem"), classePesagem, db::FieldType::Float);
            const QVariant nomenclatura = Q_BuscaNomenclaturaAbate.scalar();
            if (!db::isNull(nomenclatura))
                reg.setValue(QStringLiteral("ID_NOMENCLATURA_ABATE"), nomenclatura);
        }
    }
}

// The weight class from the total weight, and the classification on the weighing.
void TF_ClassificacaoFinal::atualizaPesagem(double &classePesagem)
{
    db::ClientDataSet &reg = cds_Registro;
    const QVariant pesagem = reg.value(QStringLiteral("ID_CARCACA_PESAGEM"));
    double pesoTotal;
    {
        db::Query q(Global_Library->DBXConnection, kPesoTotal);
        q.bind(QStringLiteral("id_carcaca_pesagem"), pesagem, db::FieldType::Float);
        pesoTotal = numero(q.scalar());
    }
    double classe = 0;
    if (pesoTotal > 0) {
        db::Query q(Global_Library->DBXConnection, kClassePeso);
        q.bind(QStringLiteral("peso_total"), pesoTotal, db::FieldType::Float);
        q.bind(QStringLiteral("id_especie_gado"), reg.value(QStringLiteral("ID_ESPECIE")), db::FieldType::Float);
        q.bind(QStringLiteral("codigo_empresa"), v_DEFAULT_COMPANY, db::FieldType::Integer);
        classe = numero(q.scalar());
    }

    const bool ladoB = vBanda == u"B";
    const double codigoAlmoxarifado = numero(linhaAtual(cds_Endereco, QStringLiteral("CODIGO_ALMOXARIFADO")));
    db::Query q(Global_Library->DBXConnection, kAtualizaPesagem);
    q.bind(QStringLiteral("BANDA"), vBanda, db::FieldType::String);
    q.bind(QStringLiteral("ID_ESPECIE_GADO"), reg.value(QStringLiteral("ID_ESPECIE")), db::FieldType::Float);
    q.bind(QStringLiteral("ID_TIPIFICACAO_CARCACA"), reg.value(QStringLiteral("ID_TIPIFICACAO_CARCACA")), db::FieldType::Float);
    if (ladoB) {
        q.bind(QStringLiteral("ID_QUALIDADE_CARCACA"), reg.value(QStringLiteral("ID_QUALIDADE_B")), db::FieldType::Float);
        q.bind(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), reg.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B")), db::FieldType::Float);
        q.bind(QStringLiteral("ID_TIPIFICACAO_GADO_B"), reg.value(QStringLiteral("ID_TIPIFICACAO_B")), db::FieldType::Float);
        q.bind(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 0.0, db::FieldType::Float);
        q.bind(QStringLiteral("ID_TIPIFICACAO_GADO"), 0.0, db::FieldType::Float);
    } else {
        q.bind(QStringLiteral("ID_QUALIDADE_CARCACA"), reg.value(QStringLiteral("ID_QUALIDADE")), db::FieldType::Float);
        q.bind(QStringLiteral("ID_TIPIFICACAO_GADO"), reg.value(QStringLiteral("ID_TIPIFICACAO")), db::FieldType::Float);
        q.bind(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), numero(reg.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"))), db::FieldType::Float);
        q.bind(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), 0.0, db::FieldType::Float);
        q.bind(QStringLiteral("ID_TIPIFICACAO_GADO_B"), 0.0, db::FieldType::Float);
    }
    q.bind(QStringLiteral("ID_CLASSIFICACAO"), classe, db::FieldType::Float);
    q.bind(QStringLiteral("CODIGO_ALMOXARIFADO"), codigoAlmoxarifado > 0 ? codigoAlmoxarifado : 0.0, db::FieldType::Float);
    q.bind(QStringLiteral("ID_IDADE"), reg.value(QStringLiteral("ID_IDADE")), db::FieldType::Float);
    q.bind(QStringLiteral("ID_CARCACA_PESAGEM"), pesagem, db::FieldType::Float);
    q.exec();

    if (classe > 0)
        classePesagem = classe;
}

} // namespace korva::classificacao
