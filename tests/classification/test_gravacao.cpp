// The save of the classification screen on the demo day: the record, the
// weighing, the anomaly history and the occurrences, its refusals and what a
// failing database leaves behind.
#include "classification/telademo.h"
#include "classification/tf_classificacaofinal.h"
#include "db/erros.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "devices/parpty.h"
#include "devices/portaleitor.h"
#include "labels/apoioetiquetas.h"
#include "session/globallibrary.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace korva;
using namespace korva::classificacao;

namespace {

// Shared by two rows of recusasDaValidacao so both compare the exact same text, trailing space
// included.
const QString kSegundaBanda = QStringLiteral("Atenção! Aguarde a pesagem da segunda banda ! ");
// The tables whose rows dump() snapshots. A refused or failed save must leave these four exactly
// as they were, so "nothing written" is checked against all of them at once.
const QStringList kTabelasDaGravacao = {QStringLiteral("KORVA_PEC.REGISTRO_ABATE"), QStringLiteral("KORVA_PEC.CARCACA_PESAGEM"),
                                        QStringLiteral("KORVA_PEC.HISTORICO_ANOMALIA"), QStringLiteral("KORVA_PEC.REGISTRO_ABATE_OCORRENCIA")};

} // namespace

// Each slot runs between init and cleanup, which call preparar and encerrar from the inherited
// TelaDemo. The helpers the slots use come from that base: abrir, ler, gravar, textos, registro,
// alteraRegistro, parametro, etiqueta and impresso. The snapshots these tests compare before and
// after a save come from dump().
class TestGravacao : public QObject, protected teste::TelaDemo {
    Q_OBJECT

    QVariantMap pesagem(const QVariant &id)
    {
        // Reads one whole weighing row by id, binding the id as Float.
        db::Query q(fx().conexao(), QStringLiteral("SELECT * FROM KORVA_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = :I"));
        q.bind(QStringLiteral("I"), id, db::FieldType::Float);
        q.open();
        QVariantMap m;
        // With no matching row the map stays empty. value() then yields an invalid QVariant, so a
        // toInt() check reads 0 and db::isNull checks can pass.
        if (!q.isEmpty())
            for (int i = 0; i < q.fieldCount(); ++i)
                m.insert(q.field(i).name, q.value(i));
        return m;
    }
    // The weighing made for a sequence of today's lots of company 1.
    QVariant pesagemDaSequencia(int sequencia)
    {
        // Restricted to terminal BALANCA01, so the one weighing made on terminal BALANCADIF never
        // answers for a sequence.
        return fx().scalar(QStringLiteral("SELECT C.ID_CARCACA_PESAGEM FROM KORVA_PEC.CARCACA_PESAGEM C "
                                          "JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE "
                                          "JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
                                          "WHERE L.DATA_ABATE = :D AND O.CODIGO_EMPRESA = :E AND C.SEQUENCIA = :S AND C.NOME_TERMINAL = 'BALANCA01'"),
                           {{QStringLiteral("D"), hoje}, {QStringLiteral("E"), 1}, {QStringLiteral("S"), sequencia}});
    }
    // Snapshot of the four save tables. Comparing two snapshots shows whether a save touched any
    // of them.
    QStringList dump() { return dumpTabelas(kTabelasDaGravacao); }
    QList<QVariantMap> anomalias(const QVariant &idRegistro)
    {
        // Ordered by id so a comparison against a literal list does not depend on the database's
        // row order. The columns are renamed to short keys to match the maps the tests write out.
        db::Query q(fx().conexao(), QStringLiteral("SELECT RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA "
                                                   "FROM KORVA_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = :R ORDER BY ID_HISTORICO_ANOMALIA"));
        q.bind(QStringLiteral("R"), idRegistro, db::FieldType::Float);
        q.open();
        QList<QVariantMap> out;
        for (int r = 0; r < q.recordCount(); ++r)
            out << QVariantMap{{QStringLiteral("resultado"), q.valueAt(r, QStringLiteral("RESULTADO_CLASSIFICACAO"))},
                               {QStringLiteral("motivo"), q.valueAt(r, QStringLiteral("MOTIVO_DESCLASSIFICACAO"))},
                               {QStringLiteral("ponto"), q.valueAt(r, QStringLiteral("PONTO_CONTROLE"))},
                               {QStringLiteral("banda"), q.valueAt(r, QStringLiteral("BANDA"))}};
        return out;
    }

    // Every dialog shown since the last ui::TesteDialogos::limpar(). That includes earlier reads,
    // which is why some slots call limpar() before the next attempt.
    static QList<ui::DialogoMostrado> mostrados() { return ui::TesteDialogos::mostrados(); }
    // Checks that the screen is back in its idle state: badge empty, manual unchecked, the five
    // lookup combos hidden and focus on the badge. A failed check returns from this helper only;
    // QtTest still records the failure against the running slot.
    static void verificaReiniciada(TF_ClassificacaoFinal &t)
    {
        QCOMPARE(t.EditCracha->text(), QString());
        QVERIFY(!t.CheckBoxManual->isChecked());
        for (QComboBox *c : {t.DBLookupComboBox1, t.DBLookupComboBox2, t.DBLookupComboBox3, t.DBLookupComboBox4, t.DBLookupComboBox5})
            QVERIFY(!c->isVisible());
        QVERIFY(t.EditCracha->hasFocus());
    }

private slots:
    // Every slot starts from what preparar sets up. That is why the slots below can change
    // parameters and rows freely.
    void init() { preparar(); }
    // Runs after every slot, including one that returned early after a failed check.
    void cleanup() { encerrar(); }

    // A save refused inside its transaction (the side order) leaves the
    // last label where it was: "Última Etiqueta" reprints the side saved
    // before it, and no print flag reaches the side that was not saved.
    void ultimaEtiquetaEhDoUltimoLadoGravado()
    {
        // Turns on the side-order check whose refusal this slot expects on the second save.
        parametro(QStringLiteral("VALIDA_CLASSIF_FINAL_BANDA"), 1);
        // With confirmation off, as the next slot's comment shows for company 2, reading the label
        // is enough for gravar to store the side without a gender step.
        parametro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), 0);
        auto t = abrir();
        t->CheckBoxEtiqueta->setChecked(false);
        ler(*t, etiqueta(QStringLiteral("1038"), QStringLiteral("A")));
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        QCOMPARE(registro(QStringLiteral("1038")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        ler(*t, etiqueta(QStringLiteral("1039"), QStringLiteral("B")));
        gravar(*t);
        // 1039's side B is refused because side A of 1039 was never read. Its B flag stays 0.
        QCOMPARE(textos(), QStringList{QStringLiteral("Atenção! É necessário ler a Etiqueta da banda \"A\" desta Sequência de Abate")});
        QCOMPARE(registro(QStringLiteral("1039")).value(QStringLiteral("CLASSIFICADO_BANDA_B")).toInt(), 0);
        // The printer files are removed so that whatever impresso returns next can only come from
        // the reprint.
        QFile::remove(impressora(QStringLiteral("LPT1")));
        QFile::remove(impressora(QStringLiteral("LPT2")));
        // Reprints the last label. The checks below show it went to 1038, the side actually saved,
        // and not to the refused 1039.
        t->b_UltimaEtiqueta->click();
        const QVariantMap salvo = registro(QStringLiteral("1038")), recusado = registro(QStringLiteral("1039"));
        QCOMPARE(salvo.value(QStringLiteral("SEGUNDA_VIA")).toInt(), 1);
        QCOMPARE(recusado.value(QStringLiteral("SEGUNDA_VIA")).toInt(), 0);
        QCOMPARE(recusado.value(QStringLiteral("IMPRIMIU")).toInt(), 0);
        // Both ports are read together, so the check holds whichever port the reprint used.
        const QByteArray impressos = impresso(QStringLiteral("LPT1")) + impresso(QStringLiteral("LPT2"));
        QVERIFY(!impressos.isEmpty());
        QVERIFY(!impressos.contains("Acabamento: \r"));
    }

    // Side A and then side B of one carcass: each writes its own columns and
    // both take the same weighing.
    void bandaAEDepoisBandaB()
    {
        // Age 3 is stored on the record while side A chooses age 2 below. PROCEDENCIA_FINAL is
        // cleared so the save works it out again.
        alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("ID_IDADE"), 3}, {QStringLiteral("ID_RACA"), 1},
                                                {QStringLiteral("PROCEDENCIA_FINAL"), QVariant()}});
        // The lot's first weighing nobody took yet.
        const QVariant idPesagem = fx().scalar(QStringLiteral("SELECT MIN(C.ID_CARCACA_PESAGEM) FROM KORVA_PEC.CARCACA_PESAGEM C "
                                                              "WHERE C.ID_LOTE_ABATE = :L AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.REGISTRO_ABATE R "
                                                              "WHERE R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM)"),
                                               {{QStringLiteral("L"), registro(QStringLiteral("1050")).value(QStringLiteral("ID_LOTE_ABATE"))}});
        // Both weights are set to 140. The total 140 + 140 = 280 kg is the weight the nomenclature
        // and weight class below are chosen for.
        fx().update(QStringLiteral("KORVA_PEC.CARCACA_PESAGEM"), QStringLiteral("ID_CARCACA_PESAGEM"), idPesagem,
                    {{QStringLiteral("PESO1"), 140.0}, {QStringLiteral("PESO2"), 140.0}});
        auto t = abrir();

        // Each posiciona selects a lookup row by id. The record and weighing checks below expect
        // exactly these ids: species 2, typification 2, quality 3, carcass typification 1, age 2
        // and address 101.
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        t->campoEspecie->posiciona(2);
        t->campoTipificacao->posiciona(2);
        t->campoQualidade->posiciona(3);
        t->campoTipificacaoCarcaca->posiciona(1);
        t->campoIdade->posiciona(2);
        t->campoEndereco->posiciona(101);
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        verificaReiniciada(*t);
        // The label printed on LPT1 carries the same code that was read.
        QVERIFY(impresso(QStringLiteral("LPT1")).contains(etiqueta(QStringLiteral("1050"), QStringLiteral("A")).toLatin1()));

        QVariantMap r = registro(QStringLiteral("1050"));
        QCOMPARE(r.value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("CLASSIFICADO_DIF")).toInt(), 0);
        QCOMPARE(r.value(QStringLiteral("ID_ESPECIE")).toInt(), 2);
        QCOMPARE(r.value(QStringLiteral("ID_TIPIFICACAO")).toInt(), 2);
        QCOMPARE(r.value(QStringLiteral("ID_QUALIDADE")).toInt(), 3);
        QCOMPARE(r.value(QStringLiteral("ID_TIPIFICACAO_CARCACA")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("ID_IDADE")).toInt(), 2);
        QCOMPARE(r.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toInt(), 101);
        QCOMPARE(r.value(QStringLiteral("ULTIMO_PONTO_ATUALIZADO")).toString(), QStringLiteral("FIN"));
        QCOMPARE(r.value(QStringLiteral("ULTIMA_BANDA_CLASSIFICADA")).toString(), QStringLiteral("A"));
        // The record is now bound to the weighing picked above, the lowest one of the lot no
        // record had taken.
        QCOMPARE(r.value(QStringLiteral("ID_CARCACA_PESAGEM")), idPesagem);
        // Side A's save leaves every side-B column null.
        QVERIFY(db::isNull(r.value(QStringLiteral("CLASSIFICADO_BANDA_B"))));
        QVERIFY(db::isNull(r.value(QStringLiteral("ID_TIPIFICACAO_B"))));
        // The nomenclature of a breed that controls it: species 2, age 2, quality 3, 280 kg.
        QCOMPARE(fx().scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_PEC.NOMENCLATURA_ABATE WHERE ID_NOMENCLATURA_ABATE = :N"),
                             {{QStringLiteral("N"), r.value(QStringLiteral("ID_NOMENCLATURA_ABATE"))}}).toString(),
                 QStringLiteral("Médio 3 2"));
        // The same choices are written onto the weighing row itself, not only onto the record.
        QVariantMap p = pesagem(idPesagem);
        QCOMPARE(p.value(QStringLiteral("ID_ESPECIE_GADO")).toInt(), 2);
        QCOMPARE(p.value(QStringLiteral("ID_TIPIFICACAO_GADO")).toInt(), 2);
        QCOMPARE(p.value(QStringLiteral("ID_QUALIDADE_CARCACA")).toInt(), 3);
        QCOMPARE(p.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toInt(), 101);
        QCOMPARE(p.value(QStringLiteral("CODIGO_ALMOXARIFADO")).toInt(), 10);
        QCOMPARE(p.value(QStringLiteral("ID_IDADE")).toInt(), 2);
        QCOMPARE(fx().scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_PEC.CLASSIFICACAO_PESAGEM WHERE ID_CLASSIFICACAO_PESAGEM = :C"),
                             {{QStringLiteral("C"), p.value(QStringLiteral("ID_CLASSIFICACAO_PESAGEM"))}}).toString(),
                 QStringLiteral("Médio"));
        // Side A's save copies the weighing's previous A values into its B columns (none yet).
        QVERIFY(db::isNull(p.value(QStringLiteral("ID_TIPIFICACAO_GADO_B"))));
        QVERIFY(db::isNull(p.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"))));

        // Side B sets only age, typification, quality and address. The species is not chosen again
        // because side A already fixed it.
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("B")));
        t->campoIdade->posiciona(2);
        t->campoTipificacao->posiciona(3);
        t->campoQualidade->posiciona(4);
        t->campoEndereco->posiciona(102);
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        // The record is read again because the map taken after side A is stale.
        r = registro(QStringLiteral("1050"));
        QCOMPARE(r.value(QStringLiteral("CLASSIFICADO_BANDA_B")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("USUARIO_CLASS_BANDA_B")).toString(), Global_Library->UsuarioBanco());
        QCOMPARE(db::asDate(r.value(QStringLiteral("DATA_CLASS_BANDA_B"))), hoje);
        QCOMPARE(r.value(QStringLiteral("ID_TIPIFICACAO_B")).toInt(), 3);
        QCOMPARE(r.value(QStringLiteral("ID_QUALIDADE_B")).toInt(), 4);
        QCOMPARE(r.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B")).toInt(), 102);
        QCOMPARE(r.value(QStringLiteral("ULTIMA_BANDA_CLASSIFICADA")).toString(), QStringLiteral("B"));
        QCOMPARE(r.value(QStringLiteral("ID_TIPIFICACAO")).toInt(), 2); // side A's stay
        QCOMPARE(r.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toInt(), 101);
        // Side B binds to the same weighing as side A instead of taking the next free one.
        QCOMPARE(r.value(QStringLiteral("ID_CARCACA_PESAGEM")), idPesagem);
        // On the weighing, typification and address keep side A in the base columns and side B in
        // the _B columns.
        p = pesagem(idPesagem);
        QCOMPARE(p.value(QStringLiteral("ID_TIPIFICACAO_GADO")).toInt(), 2);
        QCOMPARE(p.value(QStringLiteral("ID_TIPIFICACAO_GADO_B")).toInt(), 3);
        QCOMPARE(p.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toInt(), 101);
        QCOMPARE(p.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B")).toInt(), 102);
        // Quality has no _B column checked here: the single column now holds side B's 4, replacing
        // side A's 3.
        QCOMPARE(p.value(QStringLiteral("ID_QUALIDADE_CARCACA")).toInt(), 4);
    }

    // In the terminal column, an empty value means the DIF weighing is moved to this station.
    // BALANCADIF keeps it on another DIF terminal. An empty refusal means the save must succeed.
    void terminalDif_data()
    {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("terminalDaPesagem"); // empty: this workstation
        QTest::addColumn<QString>("recusa");
        QTest::newRow("banda A") << "A" << "" << "";
        QTest::newRow("banda B") << "B" << "" << "";
        QTest::newRow("pesada em outro DIF") << "A" << "BALANCADIF" << "Atenção! A Classificação deve ser feita pelo DIF ! ";
    }
    void terminalDif()
    {
        QFETCH(QString, banda);
        QFETCH(QString, terminalDaPesagem);
        QFETCH(QString, recusa);
        // Makes this workstation a DIF terminal. The check after abrir confirms the screen picked
        // that up.
        estacaoComo({{QStringLiteral("TERMINAL_DIF"), 1}});
        // The demo's DIF weighing belongs to the lot of sequences 276 to 300.
        const QVariant idPesagem = fx().scalar(QStringLiteral("SELECT ID_CARCACA_PESAGEM FROM KORVA_PEC.CARCACA_PESAGEM WHERE NOME_TERMINAL = 'BALANCADIF'"));
        // Renaming the weighing's terminal to this station makes it this DIF's own weighing. Left
        // as BALANCADIF, it belongs to another DIF and the save must refuse.
        if (terminalDaPesagem.isEmpty())
            fx().update(QStringLiteral("KORVA_PEC.CARCACA_PESAGEM"), QStringLiteral("ID_CARCACA_PESAGEM"), idPesagem,
                        {{QStringLiteral("NOME_TERMINAL"), estacao}});
        auto t = abrir();
        QVERIFY(t->FVerificaTerminalDIF);
        // Taken after abrir and before the read, so only what the save writes can differ.
        const QStringList antes = dump();
        ler(*t, etiqueta(QStringLiteral("1280"), banda));
        gravar(*t);
        const QVariantMap r = registro(QStringLiteral("1280"));
        // A refusal must be the first dialog, close by itself and leave all four tables untouched.
        // The remaining checks apply only to a successful save.
        if (!recusa.isEmpty()) {
            QCOMPARE(mostrados().first().texto, recusa);
            QVERIFY(mostrados().first().autoFechar);
            QCOMPARE(dump(), antes);
            return;
        }
        QCOMPARE(textos(), QStringList());
        QCOMPARE(r.value(QStringLiteral("ID_CARCACA_PESAGEM")), idPesagem);
        // Each side has its own DIF flag. Saving one side leaves the other side's flag null, not
        // 0.
        if (banda == u"A") {
            QCOMPARE(r.value(QStringLiteral("CLASSIFICADO_DIF")).toInt(), 1);
            QVERIFY(db::isNull(r.value(QStringLiteral("CLASSIFICADO_DIF_BANDA_B"))));
        } else {
            QCOMPARE(r.value(QStringLiteral("CLASSIFICADO_DIF_BANDA_B")).toInt(), 1);
            QVERIFY(db::isNull(r.value(QStringLiteral("CLASSIFICADO_DIF"))));
        }
    }

    // Company 2 does not confirm the gender: reading the label saves the whole carcass.
    void leituraGravaSozinha_data()
    {
        // Method E reads a label with a date. Method C reads the bare badge only.
        QTest::addColumn<QString>("metodo");
        QTest::newRow("etiqueta com data") << "E";
        QTest::newRow("método C, só o crachá") << "C";
    }
    void leituraGravaSozinha()
    {
        QFETCH(QString, metodo);
        // Set for the same 2 that abrir receives below, so it applies to company 2's screen.
        parametro(QStringLiteral("METODO_IDENTIFICA_ANIMAL_ABATE"), metodo, 2);
        // The lowest weighing of the lot holding today's 3030 records of company 2. The
        // whole-carcass save is expected to bind to it.
        const QVariant primeiraDoLote = fx().scalar(
            QStringLiteral("SELECT MIN(C.ID_CARCACA_PESAGEM) FROM KORVA_PEC.CARCACA_PESAGEM C JOIN KORVA_PEC.REGISTRO_ABATE R "
                           "ON R.ID_LOTE_ABATE = C.ID_LOTE_ABATE WHERE R.CODIGO_EMPRESA = 2 AND R.DATA_ABATE = :D AND R.CRACHA LIKE '3030/%'"),
            {{QStringLiteral("D"), hoje}});
        auto t = abrir(2);
        // The badge field must have focus before the bytes arrive, because the reader feeds
        // whichever field is focused.
        t->EditCracha->setFocus();
        // Sends the bytes through the pseudo-terminal as a reader would, ending in a carriage
        // return. The read and save happen later in the event loop, so the check below retries
        // until the flag appears.
        pty->enviar((metodo == u"C" ? QStringLiteral("3030") : etiqueta(QStringLiteral("3030"))).toLatin1() + "\r");
        QTRY_COMPARE(registro(QStringLiteral("3030"), 2).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(textos(), QStringList());
        const QVariantMap r = registro(QStringLiteral("3030"), 2);
        // Company 2 saves the whole carcass at once, marking both sides in one value.
        QCOMPARE(r.value(QStringLiteral("ULTIMA_BANDA_CLASSIFICADA")).toString(), QStringLiteral("AB"));
        QCOMPARE(r.value(QStringLiteral("ID_CARCACA_PESAGEM")), primeiraDoLote);
        // The species comes from whatever row the screen's species set holds, since nothing was
        // chosen by hand.
        QCOMPARE(r.value(QStringLiteral("ID_ESPECIE")), t->cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO")));
        // The address is null on the record because the weighing it binds to has none.
        QVERIFY(db::isNull(r.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")))); // the weighing has none
        // The badge survives in vCracha even though verificaReiniciada expects the field itself
        // cleared.
        QCOMPARE(t->vCracha, QStringLiteral("3030"));
        verificaReiniciada(*t);
    }

    // Stops before the transaction: the message, the audit row where the save
    // calls it, and nothing written.
    void recusasAntesDaTransacao_data()
    {
        // Each row gives the company, the typed code, then the expected dialog's text, size, mode
        // and auto-close. The last value is the UTILIZA_CLASS_AUTO_CARCACA setting for the row.
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("fonte");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("autoFechar");
        QTest::addColumn<int>("classificacaoAutomatica"); // UTILIZA_CLASS_AUTO_CARCACA
        // The badge 1050 plus the eight-digit date from {hoje} makes 12 characters. Position 13
        // must hold the side letter, and this row leaves it out.
        QTest::newRow("posição 13 sem banda") << 1 << "1050{hoje}" << "É necessário que a ultima posição(13) do código de barras seja A ou B da banda! "
                                              << 12 << "aviso" << false << 0;
        // Company 2 classifies whole carcasses, so a side letter after the date makes the code
        // invalid.
        QTest::newRow("banda em empresa de carcaça inteira") << 2 << "3030{hoje}A" << "Código de Barras Inválido!" << 20 << "aviso" << false << 0;
        QTest::newRow("31 de fevereiro") << 1 << "105031022026A" << "Data inválida" << 18 << "exibeMensagem" << false << 0;
        // Only this row's dialog closes by itself. It is also the only case where the badge field
        // is cleared afterwards.
        QTest::newRow("etiqueta de ontem") << 1 << "1050{ontem}A" << "Data Etiqueta Inválida :{ontem/}" << 20 << "aviso" << true << 0;
        QTest::newRow("sem classificação automática da A") << 1 << "1050{hoje}A" << "Classificação automática da banda A não informada !" << 15
                                                           << "aviso" << false << 1;
        QTest::newRow("sem classificação automática da B") << 1 << "1050{hoje}B" << "Classificação automática da banda B não informada !" << 15
                                                           << "aviso" << false << 1;
    }
    void recusasAntesDaTransacao()
    {
        QFETCH(int, empresa);
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        QFETCH(int, fonte);
        QFETCH(QString, modo);
        QFETCH(bool, autoFechar);
        QFETCH(int, classificacaoAutomatica);
        // Only the last two rows turn on the automatic classification that their refusals need.
        parametro(QStringLiteral("UTILIZA_CLASS_AUTO_CARCACA"), classificacaoAutomatica);
        // Side A's automatic result is there; side B's is not.
        alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("ID_CLASSIFICACAO_AUTO"), codigo.endsWith(u'B') ? 3 : 0}});
        const QDate ontem = hoje.addDays(-1);
        // Both strings are walked, so the dates inside the expected message match the ones typed
        // into the code.
        for (QString *s : {&codigo, &mensagem}) {
            // {hoje} and {ontem} become ddMMyyyy. {ontem/} becomes dd/MM/yyyy, the form the date
            // message prints.
            s->replace(QStringLiteral("{hoje}"), hoje.toString(QStringLiteral("ddMMyyyy")));
            s->replace(QStringLiteral("{ontem}"), ontem.toString(QStringLiteral("ddMMyyyy")));
            s->replace(QStringLiteral("{ontem/}"), ontem.toString(QStringLiteral("dd/MM/yyyy")));
        }
        auto t = abrir(empresa);
        const QStringList antes = dump();
        // Typed into the badge field and saved from there: the save identifies first.
        t->EditCracha->setFocus();
        QTRY_VERIFY(t->EditCracha->hasFocus());
        t->EditCracha->setText(codigo);
        // Pressing save with the code only typed, never read, makes the save run identification
        // itself first.
        t->B_Grava->click();
        // Exactly one dialog: identification stopped before any second message, such as an abort
        // text, could appear.
        QCOMPARE(mostrados().size(), 1);
        const ui::DialogoMostrado m = mostrados().first();
        QCOMPARE(m.texto, mensagem);
        QCOMPARE(m.fonte, fonte);
        QCOMPARE(m.modo, modo);
        QCOMPARE(m.autoFechar, autoFechar);
        QCOMPARE(dump(), antes);
        // Every attempt that got this far leaves its audit row.
        const QVariantMap r = registro(codigo.left(4), empresa);
        // Built from the record's lot id, record id and the full code in the same order as the
        // audit row, so exactly one LOG_KORVA row must carry it.
        const QString log = QStringLiteral("ID_LOTE_ABATE:%1; ID_REGISTRO_ABATE:%2; Codigo de Barras:%3")
                                .arg(r.value(QStringLiteral("ID_LOTE_ABATE")).toString(), r.value(QStringLiteral("ID_REGISTRO_ABATE")).toString(), codigo);
        QCOMPARE(fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE OBSERVACAO = :L"), {{QStringLiteral("L"), log}}).toInt(), 1);
        // The located side stays in edit for the next press; a label of another day is cleared.
        QCOMPARE(t->cds_Registro.state(), db::RowSet::State::Edit);
        // Of all the rows, only the "Data Etiqueta" refusal empties the badge field.
        QCOMPARE(t->EditCracha->text().isEmpty(), mensagem.startsWith(QStringLiteral("Data Etiqueta")));
    }

    // Refusals while posting: the message, then the abort's own text, and
    // nothing of the save in the database (anomaly rows written before it included).
    void recusasDaValidacao_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("fonte");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("autoFechar");
        // Rows come from companies 1 and 2. Only the two empty-selection rows keep their dialog
        // open; the rest close by themselves.
        QTest::newRow("AB com um só peso") << "umPeso" << kSegundaBanda << 20 << "aviso" << true;
        QTest::newRow("sem pesagem no modo 2") << "modo2" << "Atenção! Aguarde a pesagem da carcaça ! " << 20 << "aviso" << true;
        QTest::newRow("anomalia escrita antes da recusa") << "anomalia" << kSegundaBanda << 20 << "aviso" << true;
        QTest::newRow("idade fora do gênero") << "genero" << "Idade não permitida para o Gênero Informado! " << 20 << "aviso" << true;
        QTest::newRow("sem destino") << "tipificacao" << "Informe Todas as Classificações !" << 20 << "aviso" << false;
        QTest::newRow("sem idade com o painel") << "idade" << "Informe Todas as Classificações !" << 20 << "aviso" << false;
        QTest::newRow("câmara cheia") << "camara" << "Capacidade da Câmara Esgotada! " << 18 << "exibeMensagem" << false;
    }
    void recusasDaValidacao()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QFETCH(int, fonte);
        QFETCH(QString, modo);
        QFETCH(bool, autoFechar);
        // These three cases run on company 2, which saves on read. The others read side A of
        // company 1 and press save.
        const bool empresa2 = caso == u"umPeso" || caso == u"modo2" || caso == u"tipificacao";
        QString cracha = empresa2 ? QStringLiteral("3030") : QStringLiteral("1050");
        // Removing the second weight of these weighings leaves the whole-carcass save waiting for
        // a side that was never weighed.
        if (caso == u"umPeso")
            fx().exec(QStringLiteral("UPDATE KORVA_PEC.CARCACA_PESAGEM SET PESO2 = NULL WHERE ID_LOTE_ABATE = 24"));
        if (caso == u"modo2") {
            // Mode 2 needs a weighing before classifying, so a badge of a lot nobody weighed is
            // read.
            parametro(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), 2, 2);
            cracha = QStringLiteral("3045"); // a lot nobody weighed yet
        }
        if (caso == u"anomalia") {
            // Side A of a lot bound to the European Union, its document out of the band, its weighing without side A.
            cracha = QStringLiteral("1060");
            alteraRegistro(cracha, {{QStringLiteral("ID_IDADE"), 3}, {QStringLiteral("PROCEDENCIA_FINAL"), QVariant()}});
            // A document of 30 months in age band 3, while age 2 is chosen below. This makes the
            // save write an anomaly row before PESO1 = 0 refuses it.
            documentoComIdade(cracha, 30, 3);
            fx().update(QStringLiteral("KORVA_PEC.CARCACA_PESAGEM"), QStringLiteral("ID_CARCACA_PESAGEM"), pesagemDaSequencia(51),
                        {{QStringLiteral("PESO1"), 0}});
        }
        if (caso == u"genero")
            cracha = QStringLiteral("1110"); // early males: ages 1 and 2 only
        if (caso == u"camara")
            fx().exec(QStringLiteral("UPDATE KORVA_MAT.CAMARA SET CAPACIDADE = 36 WHERE ID_CAMARA = 1")); // sides A and B of 36 carcasses
        auto t = abrir(empresa2 ? 2 : 1);
        const QStringList antes = dump();
        if (empresa2) {
            // Company 2 saves as it reads: the choices are made before the label.
            if (caso == u"tipificacao")
                t->campoTipificacao->limpaSelecao();
            t->EditCracha->setFocus();
            pty->enviar(etiqueta(cracha).toLatin1() + "\r");
            // The read is asynchronous, so the slot waits until the first dialog appears.
            QTRY_VERIFY(!mostrados().isEmpty());
        } else {
            ler(*t, etiqueta(cracha, QStringLiteral("A")));
            if (caso == u"anomalia")
                t->campoIdade->posiciona(2);
            if (caso == u"genero") {
                t->campoIdade->posiciona(2);
                // Removing the pairing of gender 3 with age 2 makes the chosen age 2 not allowed
                // for that gender.
                fx().exec(QStringLiteral("DELETE KORVA_PEC.GENERO_IDADE WHERE ID_GENERO = 3 AND ID_IDADE = 2"));
            }
            if (caso == u"idade")
                t->campoIdade->limpaSelecao();
            gravar(*t);
        }
        // The validation message always comes first, then "Operation aborted" from the abort that
        // ends the save.
        QCOMPARE(textos(), (QStringList{mensagem, QStringLiteral("Operation aborted")}));
        const ui::DialogoMostrado m = mostrados().first();
        QCOMPARE(m.fonte, fonte);
        QCOMPARE(m.modo, modo);
        QCOMPARE(m.autoFechar, autoFechar);
        // The abort text is shown at size 12 with exibeMensagem, whatever the first message's size
        // was.
        QCOMPARE(mostrados().last().fonte, 12);
        QCOMPARE(mostrados().last().modo, QStringLiteral("exibeMensagem"));
        // Even the anomaly row written before the refusal is gone, so the refusal rolled back
        // everything the save had written.
        QCOMPARE(dump(), antes);
        verificaReiniciada(*t);
    }

    // An age chosen against the identification document, with and without the tolerance.
    void idadeContraODocumento_data()
    {
        // Each row gives the document's age in months, the tolerance setting, the age stored on
        // the record, and whether one anomaly row is expected.
        QTest::addColumn<int>("meses");
        QTest::addColumn<int>("tolerancia");    // UTILIZA_TOLERANCIA_DESCL_IDADE
        QTest::addColumn<int>("idadeRegistro"); // the record's stored age band
        QTest::addColumn<bool>("anomalia");
        // Chosen band: 13 to 24 months; TOLERANCIA_MES = 2.
        QTest::newRow("26 meses na tolerância") << 26 << 1 << 3 << false;
        QTest::newRow("27 meses além dela") << 27 << 1 << 3 << true;
        QTest::newRow("11 meses na tolerância") << 11 << 1 << 3 << false;
        QTest::newRow("10 meses além dela") << 10 << 1 << 3 << true;
        // Without tolerance only the band counts: 26 months is band 3 against the chosen band 2,
        // so it is an anomaly, while 20 months is band 2 and is not.
        QTest::newRow("sem tolerância, faixa do documento diferente") << 26 << 0 << 3 << true;
        QTest::newRow("sem tolerância, mesma faixa") << 20 << 0 << 3 << false;
        // The record already stores age 2, the same as the age chosen. Since the age did not
        // change, even 27 months writes nothing.
        QTest::newRow("idade do registro não mudou") << 27 << 1 << 2 << false;
    }
    void idadeContraODocumento()
    {
        QFETCH(int, meses);
        QFETCH(int, tolerancia);
        QFETCH(int, idadeRegistro);
        QFETCH(bool, anomalia);
        parametro(QStringLiteral("UTILIZA_TOLERANCIA_DESCL_IDADE"), tolerancia);
        // A lot for the European Union, which disqualifies for the document's age.
        const QString cracha = QStringLiteral("1060");
        alteraRegistro(cracha, {{QStringLiteral("ID_IDADE"), idadeRegistro}, {QStringLiteral("PROCEDENCIA_FINAL"), QVariant()}});
        // Months map to bands as 12 or less → 1, 24 or less → 2, otherwise 3. So 26 gives 3 and 11
        // gives 1.
        documentoComIdade(cracha, meses, meses <= 12 ? 1 : meses <= 24 ? 2 : 3);
        auto t = abrir();
        ler(*t, etiqueta(cracha, QStringLiteral("A")));
        // Age 2 is chosen on every row, so the row values alone decide the outcome.
        t->campoIdade->posiciona(2);
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        const QVariantMap r = registro(cracha);
        QCOMPARE(r.value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        const QList<QVariantMap> a = anomalias(r.value(QStringLiteral("ID_REGISTRO_ABATE")));
        if (!anomalia) {
            QCOMPARE(a, QList<QVariantMap>());
            return;
        }
        QCOMPARE(a.size(), 1);
        // The anomaly is written as NE with reason I#D.I.A., at point FIN, on side A.
        QCOMPARE(a.first(), (QVariantMap{{QStringLiteral("resultado"), QStringLiteral("NE")}, {QStringLiteral("motivo"), QStringLiteral("I#D.I.A.")},
                                         {QStringLiteral("ponto"), QStringLiteral("FIN")}, {QStringLiteral("banda"), QStringLiteral("A")}}));
    }

    // A destination that does not disqualify for the document clears the
    // record's reason unless another anomaly keeps it.
    void motivoLimpoQuandoODestinoNaoDesclassifica_data()
    {
        // Whether a separate, non-age anomaly row exists decides if the record's reason survives.
        QTest::addColumn<bool>("outraAnomalia");
        QTest::newRow("sem outra anomalia") << false;
        QTest::newRow("com um hematoma registrado") << true;
    }
    void motivoLimpoQuandoODestinoNaoDesclassifica()
    {
        QFETCH(bool, outraAnomalia);
        // Sequence 50 belongs to a lot for China, where the document's age does not disqualify.
        const QString cracha = QStringLiteral("1050");
        // The record starts with the document-age reason already stored, so the save has something
        // to clear.
        alteraRegistro(cracha, {{QStringLiteral("ID_IDADE"), 3}, {QStringLiteral("PROCEDENCIA_FINAL"), QVariant()},
                                {QStringLiteral("MOTIVO_DESCLASSIFICACAO"), QStringLiteral("I#D.I.A.")}});
        documentoComIdade(cracha, 30, 3);
        const QVariant id = registro(cracha).value(QStringLiteral("ID_REGISTRO_ABATE"));
        // The record's history is emptied so that only the optional row inserted next can keep the
        // reason.
        fx().exec(QStringLiteral("DELETE KORVA_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = :R"), {{QStringLiteral("R"), id}});
        if (outraAnomalia)
            fx().insert(QStringLiteral("KORVA_PEC.HISTORICO_ANOMALIA"),
                        {{QStringLiteral("ID_HISTORICO_ANOMALIA"), 99999}, {QStringLiteral("ID_REGISTRO_ABATE"), id},
                         {QStringLiteral("RESULTADO_CLASSIFICACAO"), QStringLiteral("NE")}, {QStringLiteral("MOTIVO_DESCLASSIFICACAO"), QStringLiteral("HEMAT")},
                         {QStringLiteral("PONTO_CONTROLE"), QStringLiteral("CAL")}, {QStringLiteral("BANDA"), QStringLiteral("A")}});
        auto t = abrir();
        ler(*t, etiqueta(cracha, QStringLiteral("A")));
        t->campoIdade->posiciona(2);
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        const QVariantMap r = registro(cracha);
        QCOMPARE(r.value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        // The reason is null exactly when no other anomaly row exists.
        QCOMPARE(db::isNull(r.value(QStringLiteral("MOTIVO_DESCLASSIFICACAO"))), !outraAnomalia);
    }

    // Out of the destination's chronology: the reason's old rows give way to one of this point.
    void cronologiaSubstituiAnomalia()
    {
        const QString cracha = QStringLiteral("1060"); // European Union: 0 to 30 months
        // ID_DIA is cleared along with PROCEDENCIA_FINAL.
        alteraRegistro(cracha, {{QStringLiteral("ID_IDADE"), 2}, {QStringLiteral("PROCEDENCIA_FINAL"), QVariant()}, {QStringLiteral("ID_DIA"), QVariant()}});
        const QVariant id = registro(cracha).value(QStringLiteral("ID_REGISTRO_ABATE"));
        // A CRONO row already exists at point CAL. The save must replace it rather than add a
        // second row.
        fx().insert(QStringLiteral("KORVA_PEC.HISTORICO_ANOMALIA"),
                    {{QStringLiteral("ID_HISTORICO_ANOMALIA"), 99999}, {QStringLiteral("ID_REGISTRO_ABATE"), id},
                     {QStringLiteral("RESULTADO_CLASSIFICACAO"), QStringLiteral("NE")}, {QStringLiteral("MOTIVO_DESCLASSIFICACAO"), QStringLiteral("CRONO")},
                     {QStringLiteral("PONTO_CONTROLE"), QStringLiteral("CAL")}, {QStringLiteral("BANDA"), QStringLiteral("A")}});
        auto t = abrir();
        ler(*t, etiqueta(cracha, QStringLiteral("A")));
        t->campoIdade->posiciona(4); // above 36 months
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        // Exactly one row remains, and it is at point FIN: the CAL row was removed, not kept
        // alongside.
        QCOMPARE(anomalias(id), (QList<QVariantMap>{{{QStringLiteral("resultado"), QStringLiteral("NE")}, {QStringLiteral("motivo"), QStringLiteral("CRONO")},
                                                     {QStringLiteral("ponto"), QStringLiteral("FIN")}, {QStringLiteral("banda"), QStringLiteral("A")}}}));
    }

    // The weight class follows the total weight; without a total the weighing keeps its own.
    void classeDoPeso_data()
    {
        // A null second weight leaves the stored class 3 ("Pesado"). With 140 + 140 = 280 kg the
        // class becomes "Médio".
        QTest::addColumn<QVariant>("peso2");
        QTest::addColumn<QString>("classe");
        QTest::newRow("banda B ainda sem peso") << QVariant() << "Pesado";
        QTest::newRow("duas bandas, 280 kg") << QVariant(140.0) << "Médio";
    }
    void classeDoPeso()
    {
        QFETCH(QVariant, peso2);
        QFETCH(QString, classe);
        // Sequence 176 was weighed on side A only; the stored class is the heavy one.
        const QVariant idPesagem = pesagemDaSequencia(176);
        // PESO2 takes the row value, and the weighing is reset to class 3 so the first row can
        // show the class untouched.
        fx().update(QStringLiteral("KORVA_PEC.CARCACA_PESAGEM"), QStringLiteral("ID_CARCACA_PESAGEM"), idPesagem,
                    {{QStringLiteral("PESO1"), 140.0}, {QStringLiteral("PESO2"), peso2}, {QStringLiteral("ID_CLASSIFICACAO_PESAGEM"), 3}});
        alteraRegistro(QStringLiteral("1190"), {{QStringLiteral("ID_RACA"), 1}, {QStringLiteral("ID_IDADE"), 2}, {QStringLiteral("ID_ESPECIE"), 1}});
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1190"), QStringLiteral("A")));
        t->campoQualidade->posiciona(3);
        t->campoIdade->posiciona(2);
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        const QVariantMap r = registro(QStringLiteral("1190"));
        QCOMPARE(r.value(QStringLiteral("ID_CARCACA_PESAGEM")), idPesagem);
        QCOMPARE(fx().scalar(QStringLiteral("SELECT C.DESCRICAO FROM KORVA_PEC.CARCACA_PESAGEM P JOIN KORVA_PEC.CLASSIFICACAO_PESAGEM C "
                                            "ON C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM WHERE P.ID_CARCACA_PESAGEM = :P"),
                             {{QStringLiteral("P"), idPesagem}}).toString(),
                 classe);
        // The nomenclature follows the same class, followed by " 3 1" for the quality 3, age 2 and
        // species 1 set here.
        QCOMPARE(fx().scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_PEC.NOMENCLATURA_ABATE WHERE ID_NOMENCLATURA_ABATE = :N"),
                             {{QStringLiteral("N"), r.value(QStringLiteral("ID_NOMENCLATURA_ABATE"))}}).toString(),
                 classe + QStringLiteral(" 3 1"));
    }

    // Mode 1 saves a side nobody weighed yet, without weighing and nomenclature.
    void semPesagemNoModo1()
    {
        // The third argument 2 is the same 2 that abrir receives.
        alteraRegistro(QStringLiteral("3045"), {{QStringLiteral("ID_RACA"), 1}}, 2);
        auto t = abrir(2);
        // Only the weighing table's lines of the snapshot are kept. The record itself is expected
        // to change.
        const QStringList pesagensAntes = dump().filter(QStringLiteral("KORVA_PEC.CARCACA_PESAGEM:"));
        t->EditCracha->setFocus();
        pty->enviar(etiqueta(QStringLiteral("3045")).toLatin1() + "\r");
        QTRY_COMPARE(registro(QStringLiteral("3045"), 2).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        const QVariantMap r = registro(QStringLiteral("3045"), 2);
        // With no weighing the record gets neither a weighing nor a nomenclature, and the save
        // still completes.
        QVERIFY(db::isNull(r.value(QStringLiteral("ID_CARCACA_PESAGEM"))));
        QVERIFY(db::isNull(r.value(QStringLiteral("ID_NOMENCLATURA_ABATE"))));
        QCOMPARE(dump().filter(QStringLiteral("KORVA_PEC.CARCACA_PESAGEM:")), pesagensAntes);
    }

    // Side A was classified as one class: side B may not change it.
    void especieNaoMudaNaSegundaBanda()
    {
        // Marks side A as already classified with species 1, as if saved earlier.
        alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("ID_ESPECIE"), 1}});
        auto t = abrir();
        const QStringList antes = dump();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("B")));
        // Reading side B loads the species stored by side A.
        QCOMPARE(t->cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO")).toInt(), 1);
        // The combo is shown and focused so the species change goes through the screen the way an
        // operator would make it.
        t->DBLookupComboBox1->show();
        t->DBLookupComboBox1->setFocus();
        QTRY_VERIFY(t->DBLookupComboBox1->hasFocus());
        t->campoEspecie->posiciona(2);
        t->B_Grava->click();
        QCOMPARE(mostrados().size(), 1);
        QCOMPARE(mostrados().first().texto, QStringLiteral("Atenção a espécie não pode ser alterada porque a Banda A já foi classificada."));
        QCOMPARE(mostrados().first().fonte, 12);
        QVERIFY(mostrados().first().autoFechar);
        // The refusal comes before the transaction is confirmed, so nothing is written.
        QVERIFY(!t->vConfirmaTransacao);
        QCOMPARE(dump(), antes);
        QCOMPARE(t->cds_Registro.state(), db::RowSet::State::Edit); // the same side may be saved again
    }

    // The band order check refuses inside the transaction; nothing is written.
    void ordemDasBandasNaoGravaNada()
    {
        parametro(QStringLiteral("VALIDA_CLASSIF_FINAL_BANDA"), 1);
        // Side A of 1057 is marked classified outside the DIF.
        alteraRegistro(QStringLiteral("1057"), {{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("CLASSIFICADO_DIF"), 0}});
        // The newest classification of the day, whatever the clock says now.
        alteraRegistro(QStringLiteral("1057"), {{QStringLiteral("DATA_CLASSIFICACAO"), QDateTime(hoje, QTime(23, 59))}});
        auto t = abrir();
        const QStringList antes = dump();
        ler(*t, etiqueta(QStringLiteral("1058"), QStringLiteral("A")));
        // An occurrence is posted before saving so the unchanged snapshot also proves no
        // occurrence was stored.
        t->cds_OcorrenciaQualidade.append();
        t->cds_OcorrenciaQualidade.setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), 1);
        t->cds_OcorrenciaQualidade.setValue(QStringLiteral("BANDA"), QStringLiteral("A"));
        t->cds_OcorrenciaQualidade.post();
        gravar(*t);
        QCOMPARE(textos(), QStringList{QStringLiteral("Atenção! É necessário ler a Etiqueta Sequência 57 Banda \"B\"")});
        QCOMPARE(mostrados().first().fonte, 12);
        QCOMPARE(mostrados().first().modo, QStringLiteral("exibeMensagem"));
        QCOMPARE(dump(), antes);
        // No transaction is left open after the in-transaction refusal.
        QVERIFY(!Global_Library->DBXConnection.inTransaction());
        verificaReiniciada(*t);
    }

    // Occurrences are stored with the side saved; a whole carcass keeps each one's own band.
    void ocorrenciasDaBanda_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QStringList>("gravadas");
        // Company 1 saving side A stores both occurrences as A, whatever band each one carried.
        QTest::newRow("banda A") << 1 << "A" << QStringList{QStringLiteral("1/A"), QStringLiteral("2/A")};
        // A whole carcass keeps each occurrence's own band, B and AB.
        QTest::newRow("carcaça inteira") << 2 << "" << QStringList{QStringLiteral("1/B"), QStringLiteral("2/AB")};
    }
    void ocorrenciasDaBanda()
    {
        QFETCH(int, empresa);
        QFETCH(QString, banda);
        QFETCH(QStringList, gravadas);
        if (empresa == 2) {
            // Company 2 needs occurrence entry enabled. Gender confirmation makes the read stop
            // short of saving, so occurrences can be added before gravar.
            parametro(QStringLiteral("UTILIZA_APONTAMENTO_OCORRENCIA"), 1, 2);
            parametro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), 1, 2); // read, then save with the button
        }
        const QString cracha = empresa == 1 ? QStringLiteral("1050") : QStringLiteral("3030");
        auto t = abrir(empresa);
        ler(*t, etiqueta(cracha, banda));
        const QStringList bandas = {QStringLiteral("B"), QStringLiteral("AB")};
        // Two occurrences with ids 1 and 2 get bands B and AB, so the side-A row shows the band
        // being overridden.
        for (int i = 0; i < 2; ++i) {
            t->cds_OcorrenciaQualidade.append();
            t->cds_OcorrenciaQualidade.setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), i + 1);
            t->cds_OcorrenciaQualidade.setValue(QStringLiteral("BANDA"), bandas[i]);
            t->cds_OcorrenciaQualidade.post();
        }
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        const QVariant id = registro(cracha, empresa).value(QStringLiteral("ID_REGISTRO_ABATE"));
        // Each occurrence is joined as "id/band" so the whole result compares as one string list.
        db::Query q(fx().conexao(), QStringLiteral("SELECT ID_OCORRENCIA_QUALIDADE || '/' || BANDA FROM KORVA_PEC.REGISTRO_ABATE_OCORRENCIA "
                                                   "WHERE ID_REGISTRO_ABATE = :R ORDER BY ID_OCORRENCIA_QUALIDADE"));
        q.bind(QStringLiteral("R"), id, db::FieldType::Float);
        q.open();
        QStringList lidas;
        for (int r = 0; r < q.recordCount(); ++r)
            lidas << q.valueAt(r, q.field(0).name).toString();
        QCOMPARE(lidas, gravadas);
        // After the save the screen's occurrence set is either closed or empty.
        QVERIFY(!t->cds_OcorrenciaQualidade.isOpen() || t->cds_OcorrenciaQualidade.isEmpty());
    }

    // The database refuses the record's update: the refusal is shown, the
    // whole save goes back (weighing, history, occurrences), no labels, the
    // screen waits for the next side.
    void recusaDoBancoDesfazAGravacao()
    {
        const QString cracha = QStringLiteral("1060");
        // Age 3 on the record with age 2 chosen and a 30-month document makes the save write an
        // anomaly row before the record update.
        alteraRegistro(cracha, {{QStringLiteral("ID_IDADE"), 3}, {QStringLiteral("PROCEDENCIA_FINAL"), QVariant()}});
        documentoComIdade(cracha, 30, 3); // the save writes an anomaly row
        auto t = abrir();
        const QStringList antes = dump();
        ler(*t, etiqueta(cracha, QStringLiteral("A")));
        t->campoIdade->posiciona(2);
        t->cds_OcorrenciaQualidade.append();
        t->cds_OcorrenciaQualidade.setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), 3);
        t->cds_OcorrenciaQualidade.post();
        const QString recusa = QStringLiteral("ORA-02290: restrição de verificação (KORVA_PEC.CK_REGISTRO_ABATE) violada");
        // The hook runs before each statement on the screen's connection. Throwing on the record's
        // UPDATE fails the save partway through, after the weighing and history writes.
        Global_Library->DBXConnection.setStatementHook([&](const QString &sql) {
            if (sql.startsWith(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE")))
                throw ErroBanco(recusa);
        });
        // The printing step sets nImprimiu to 0. Still reading 7 afterwards proves printing never
        // ran.
        t->etiquetas->nImprimiu = 7; // the printing step sets it to 0
        gravar(*t);
        // The hook is removed at once, so the retry below can pass the record update.
        Global_Library->DBXConnection.setStatementHook(nullptr);
        QCOMPARE(textos(), QStringList{recusa});
        // A refused record update is shown at size 10, not the size 12 used for other failing
        // statements.
        QCOMPARE(mostrados().first().fonte, 10);
        QVERIFY(mostrados().first().autoFechar);
        QVERIFY(t->vErro);
        QCOMPARE(t->etiquetas->nImprimiu, 7);
        QCOMPARE(impresso(QStringLiteral("LPT1")), QByteArray());
        QCOMPARE(dump(), antes);
        verificaReiniciada(*t);
        // The same side saves normally afterwards.
        ui::TesteDialogos::limpar();
        ler(*t, etiqueta(cracha, QStringLiteral("A")));
        t->campoIdade->posiciona(2);
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        QCOMPARE(registro(cracha).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QVERIFY(!t->vErro);
    }

    // Each statement of one save fails in turn. Until the commit the database
    // is left exactly as before, the error shows at size 12 (the record's
    // refused update as the refusal notice) and the screen takes the next
    // label; a failure after the commit leaves the side saved.
    void falhaEmCadaComandoDaGravacao()
    {
        const QString cracha = QStringLiteral("1060");
        alteraRegistro(cracha, {{QStringLiteral("ID_IDADE"), 3}, {QStringLiteral("PROCEDENCIA_FINAL"), QVariant()}, {QStringLiteral("ID_RACA"), 1}});
        documentoComIdade(cracha, 30, 3);
        auto t = abrir();
        const QStringList antes = dump();
        db::Connection &c = Global_Library->DBXConnection;
        bool gravou = false;
        QSet<QString> fasesQueFalharam;
        // Pass n fails the nth statement of the save. Each failure rolls back, so the same side is
        // read again each time, until a pass runs out of statements or fails after the commit. The
        // 300 cap stops the loop if neither ever happens.
        for (int n = 1; n < 300 && !gravou; ++n) {
            ui::TesteDialogos::limpar();
            ler(*t, etiqueta(cracha, QStringLiteral("A")));
            t->campoIdade->posiciona(2);
            t->cds_OcorrenciaQualidade.append();
            t->cds_OcorrenciaQualidade.setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), 2);
            t->cds_OcorrenciaQualidade.post();
            // Saving from the species field, not the badge field, keeps identification out of the
            // save itself.
            t->DBEditEspecie->setFocus();
            QTRY_VERIFY(t->DBEditEspecie->hasFocus());

            int contados = 0;
            QString fase; // where the failing statement ran
            QString comando;
            bool viuTransacao = false;
            const QString falha = QStringLiteral("ORA-03113: fim de arquivo no canal de comunicação (%1)").arg(n);
            c.setStatementHook([&](const QString &sql) {
                // Latches true once any statement runs inside a transaction. A later statement
                // outside it must then come after the commit.
                viuTransacao = viuTransacao || c.inTransaction();
                if (++contados != n)
                    return;
                // The phase is "antes" before any transaction, "transação" inside one, and
                // "depois" once a transaction has been seen and closed.
                fase = c.inTransaction() ? QStringLiteral("transação") : viuTransacao ? QStringLiteral("depois") : QStringLiteral("antes");
                comando = sql;
                throw ErroBanco(falha);
            });
            t->B_Grava->click();
            c.setStatementHook(nullptr);
            QVERIFY(!c.inTransaction());

            // An empty phase means the save issued fewer than n statements and so completed.
            // "depois" means the commit already happened. Either way the side is saved and the
            // loop ends.
            if (fase.isEmpty() || fase == u"depois") {
                gravou = true;
                QCOMPARE(registro(cracha).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
                if (fase == u"depois")
                    QCOMPARE(textos(), QStringList{falha});
                break;
            }
            fasesQueFalharam << fase;
            // Names the statement number, phase and the first 120 characters of the SQL, so a
            // failed check shows which statement broke.
            const QByteArray onde = QStringLiteral("comando %1 (%2): %3").arg(n).arg(fase, comando.left(120)).toUtf8();
            QVERIFY2(dump() == antes, onde.constData());
            QVERIFY2(textos() == QStringList{falha}, onde.constData());
            const bool atualizacaoDoRegistro = comando.startsWith(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE"));
            // A failing record update shows at size 10. Every other failing statement before the
            // commit shows at size 12.
            QVERIFY2(mostrados().first().fonte == (atualizacaoDoRegistro ? 10 : 12), onde.constData());
            verificaReiniciada(*t);
        }
        QVERIFY(gravou);
        // Both phases must have been hit at least once, so failures before and inside the
        // transaction were each exercised.
        QCOMPARE(fasesQueFalharam, (QSet<QString>{QStringLiteral("antes"), QStringLiteral("transação")}));
        // The next carcass is saved as usual.
        ui::TesteDialogos::limpar();
        // Another carcass is saved right after all those failures to show the screen still works.
        ler(*t, etiqueta(QStringLiteral("1061"), QStringLiteral("A")));
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        QCOMPARE(registro(QStringLiteral("1061")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
    }

    // An inactive label layout: the side is stored, the layout message shown,
    // and the screen keeps the side (no reset) for a reprint once it is fixed.
    void layoutInativoGravaSemReiniciar()
    {
        // Layout 1 is made inactive so the label step refuses after the side is stored.
        fx().exec(QStringLiteral("UPDATE KORVA_VEN.LAYOUT_EXP SET ATIVO = 0 WHERE ID_LAYOUT_EXP = 1"));
        auto t = abrir();
        const QString codigo = etiqueta(QStringLiteral("1050"), QStringLiteral("A"));
        ler(*t, codigo);
        gravar(*t);
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(textos(), QStringList{QStringLiteral("O Layout (1) parametrizado nos Parâmetros de Compra Gado, encontra-se \"Inativo\"!")});
        // The badge keeps its code so the same side can be reprinted once the layout is active
        // again.
        QCOMPARE(t->EditCracha->text(), codigo);
        // Nothing reached the printer.
        QCOMPARE(impresso(QStringLiteral("LPT1")), QByteArray());
    }

    // A side another station just classified is found no more.
    void ladoJaClassificadoPorOutraEstacao()
    {
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        gravar(*t);
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        // Another station classifies side A of 1051 while this one has its label in the field.
        alteraRegistro(QStringLiteral("1051"), {{QStringLiteral("CLASSIFICADO"), 1}});
        const QStringList antes = dump();
        // The code is only typed, not read. The side is looked up when saving and is no longer
        // found.
        t->EditCracha->setText(etiqueta(QStringLiteral("1051"), QStringLiteral("A")));
        gravar(*t);
        QCOMPARE(textos(), QStringList{QStringLiteral("Crachá inexistente ou Já foi Lido ! ")});
        QVERIFY(mostrados().first().autoFechar);
        // The refused badge is cleared from the field.
        QCOMPARE(t->EditCracha->text(), QString());
        QCOMPARE(dump(), antes);
    }

    // A network printer that takes the labels and does not print them (out
    // of paper, or never reading what it accepted): the operator is told,
    // the side stays saved.
    void impressoraQueNaoImprime_data()
    {
        QTest::addColumn<int>("estado");
        QTest::newRow("sem papel") << int(sim::EstadoImpressora::SemPapel);
        QTest::newRow("em pausa") << int(sim::EstadoImpressora::Pausada);
        QTest::newRow("aceita e nunca le") << int(sim::EstadoImpressora::NaoLe);
    }
    void impressoraQueNaoImprime()
    {
        QFETCH(int, estado);
        // A simulated network printer put into the row's state before the screen opens.
        teste::ImpressoraRede lpt1;
        lpt1.situacao(sim::EstadoImpressora(estado));
        // Points port LPT1 at the simulated printer's address for this session.
        sessao->configurar(QStringLiteral("portas/LPT1"), lpt1.endereco());
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        gravar(*t);
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        // The printer problem is reported after the side is already marked classified.
        QCOMPARE(textos(), QStringList{QStringLiteral("Problemas ao abrir conexão com a porta LPT1 da impressora !")});
    }
};

// Runs every private slot in declaration order, each _data function feeding its slot's rows.
QTEST_MAIN(TestGravacao)
#include "test_gravacao.moc"
