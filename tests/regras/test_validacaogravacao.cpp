// The save's validation of a side without the screen, on the demo day: what
// must be chosen, the age against the gender and the document, the
// destination's chronology, the weighing of the side and the DIF station.
#include "db/query.h"
#include "regras/diaregras.h"
#include "regras/validacaogravacao.h"

#include <QtTest>

using namespace korva;
using namespace korva::regras;

namespace {

// kInforme is the refusal for a missing choice; kSegundaBanda is the refusal when the asked side
// has not been weighed yet.
const QString kInforme = QStringLiteral("Informe Todas as Classificações !");
const QString kSegundaBanda = QStringLiteral("Atenção! Aguarde a pesagem da segunda banda ! ");

} // namespace

// Each slot calls abre to open one record in edit and build the rule, escolhidos and tela to
// supply what the screen would pass, and then valida, checking the Resposta and the fields valida
// wrote on reg.
class TestValidacaoGravacao : public QObject, protected teste::DiaRegras {
    Q_OBJECT

    std::unique_ptr<db::ClientDataSet> reg;
    // idades is the screen's age list, ordered by ID_IDADE; the rule may move its current row
    // through TelaGravacao::posicionaIdade.
    std::unique_ptr<db::Query> idades;
    // idadesPosicionadas records each age the rule asked the screen to position, in call order;
    // init empties it.
    QVariantList idadesPosicionadas;

    // The side as the save finds it, in edit; its own class and every box chosen.
    ValidacaoGravacao abre(const QString &cracha, const QString &banda, int empresa = 1)
    {
        // carrega runs first for the company. Then the record is fetched by company, badge,
        // today's date and banda.
        carrega(empresa);
        reg = std::make_unique<db::ClientDataSet>(sessao->conexao(), sql::Registro);
        reg->bind(QStringLiteral("CODIGO_EMPRESA"), empresa, db::FieldType::Integer);
        reg->bind(QStringLiteral("CRACHA"), cracha, db::FieldType::String);
        reg->bind(QStringLiteral("DATA_ABATE"), hoje, db::FieldType::DateTime);
        reg->bind(QStringLiteral("BANDA"), banda, db::FieldType::String);
        reg->open();
        // QVERIFY returns from the function it sits in, which cannot compile in a function that
        // returns a value. Inside the lambda a failure is recorded, but abre goes on.
        [&] { QVERIFY(!reg->isEmpty()); }();
        // The record is put in edit so that valida can write CLASSIFICADO and the other columns
        // onto it.
        reg->edit();
        idades = std::make_unique<db::Query>(sessao->conexao(),
                                             QStringLiteral("SELECT ID_IDADE, MESES_INICIO, MESES_FIM FROM KORVA_PEC.IDADE ORDER BY ID_IDADE"));
        idades->open();
        return {sessao->conexao(), *parametros, empresa, estacao, banda};
    }
    IdsGravacao escolhidos(const QVariant &idade = 2)
    {
        IdsGravacao ids;
        // The species is taken from the record itself, so the class always matches. The other
        // choices are fixed: tipificação 1, carcass 1, quality 3, and age 2 unless one is given.
        ids.especie = reg->value(QStringLiteral("ID_ESPECIE"));
        ids.tipificacao = 1;
        ids.tipificacaoCarcaca = 1;
        ids.qualidade = 3;
        ids.idade = idade;
        return ids;
    }
    TelaGravacao tela(bool painelIdade)
    {
        TelaGravacao t;
        t.painelIdade = painelIdade;
        // especieDaLista also comes from the record, so the screen's species agrees with what was
        // saved.
        t.especieDaLista = reg->value(QStringLiteral("ID_ESPECIE")).toDouble();
        t.idades = idades.get();
        // The callback both logs the age and moves the list to it, as the screen's box would.
        t.posicionaIdade = [this](const QVariant &idade) {
            idadesPosicionadas << idade;
            idades->locate(QStringLiteral("ID_IDADE"), idade);
        };
        return t;
    }
    QStringList anomalias(const QVariant &idRegistro)
    {
        // Each anomaly reads as "motivo/ponto/banda", in the order the rows were inserted.
        db::Query q(fx().conexao(), QStringLiteral("SELECT MOTIVO_DESCLASSIFICACAO || '/' || PONTO_CONTROLE || '/' || BANDA M "
                                                   "FROM KORVA_PEC.HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = :R ORDER BY ID_HISTORICO_ANOMALIA"));
        q.bind(QStringLiteral("R"), idRegistro, db::FieldType::Float);
        q.open();
        QStringList l;
        for (int r = 0; r < q.recordCount(); ++r)
            l << q.valueAt(r, QStringLiteral("M")).toString();
        return l;
    }

private slots:
    void init()
    {
        prepararDia();
        idadesPosicionadas.clear();
    }
    void cleanup()
    {
        // Both objects were opened on sessao->conexao(), so they are released before encerrar.
        idades.reset();
        reg.reset();
        encerrar();
    }

    // What the boxes must show, with the age box and the address box on the screen or not.
    void escolhas_data()
    {
        // A missing age is refused only while the age panel is shown, and a missing address only
        // while the address box is shown. The other three choices are always required.
        QTest::addColumn<QString>("falta");
        QTest::addColumn<bool>("painelIdade");
        QTest::addColumn<bool>("caixaEndereco");
        QTest::addColumn<bool>("recusa");
        QTest::newRow("tudo escolhido") << "" << true << false << false;
        QTest::newRow("sem tipificação") << "tipificacao" << true << false << true;
        QTest::newRow("sem conformação") << "tipificacaoCarcaca" << true << false << true;
        QTest::newRow("sem qualidade") << "qualidade" << true << false << true;
        QTest::newRow("sem idade com o painel") << "idade" << true << false << true;
        QTest::newRow("sem idade sem o painel") << "idade" << false << false << false;
        QTest::newRow("sem endereço com a caixa") << "endereco" << true << true << true;
        QTest::newRow("sem endereço sem a caixa") << "endereco" << true << false << false;
    }
    void escolhas()
    {
        QFETCH(QString, falta);
        QFETCH(bool, painelIdade);
        QFETCH(bool, caixaEndereco);
        QFETCH(bool, recusa);
        ValidacaoGravacao regra = abre(QStringLiteral("1050"), QStringLiteral("A"));
        IdsGravacao ids = escolhidos();
        // 101 stands as a chosen storage address; clearing it makes it missing.
        QVariant endereco = 101;
        if (falta == u"tipificacao")
            ids.tipificacao.clear();
        if (falta == u"tipificacaoCarcaca")
            ids.tipificacaoCarcaca.clear();
        if (falta == u"qualidade")
            ids.qualidade.clear();
        if (falta == u"idade")
            ids.idade.clear();
        if (falta == u"endereco")
            endereco.clear();
        TelaGravacao t = tela(painelIdade);
        t.caixaEndereco = caixaEndereco;
        const Resposta r = regra.valida(ids, endereco, *reg, t);
        QCOMPARE(r.has_value(), recusa);
        if (recusa) {
            QCOMPARE(r->texto, kInforme);
            QVERIFY(!r->autoFechar);
            QVERIFY(!r->rotulo);
            // A refusal leaves the record unclassified.
            QCOMPARE(reg->value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
            return;
        }
        // On success the rule marks the side classified, records banda "A" as the last one
        // classified, and copies the chosen quality.
        QCOMPARE(reg->value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(reg->value(QStringLiteral("ULTIMA_BANDA_CLASSIFICADA")).toString(), QStringLiteral("A"));
        QCOMPARE(reg->value(QStringLiteral("ID_QUALIDADE")).toInt(), 3);
    }

    // Each side's columns: side B has its own, its user and its date.
    void colunasDaBanda_data()
    {
        QTest::addColumn<QString>("banda");
        QTest::newRow("A") << "A";
        QTest::newRow("B") << "B";
    }
    void colunasDaBanda()
    {
        QFETCH(QString, banda);
        ValidacaoGravacao regra = abre(QStringLiteral("1050"), banda);
        IdsGravacao ids = escolhidos();
        QVariant endereco = 101;
        // For side B the rule writes the _B columns and the B user, and leaves CLASSIFICADO at 0.
        // Both sides set ULTIMO_PONTO_ATUALIZADO to "FIN".
        QVERIFY(!regra.valida(ids, endereco, *reg, tela(true)));
        const bool b = banda == u"B";
        QCOMPARE(reg->value(QStringLiteral("CLASSIFICADO")).toInt(), b ? 0 : 1);
        QCOMPARE(reg->value(QStringLiteral("CLASSIFICADO_BANDA_B")).toInt(), b ? 1 : 0);
        QCOMPARE(reg->value(b ? QStringLiteral("ID_QUALIDADE_B") : QStringLiteral("ID_QUALIDADE")).toInt(), 3);
        QCOMPARE(reg->value(b ? QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B") : QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toInt(), 101);
        QCOMPARE(db::isNull(reg->value(QStringLiteral("USUARIO_CLASS_BANDA_B"))), !b);
        QCOMPARE(reg->value(QStringLiteral("ULTIMO_PONTO_ATUALIZADO")).toString(), QStringLiteral("FIN"));
    }

    // The age must suit the class's gender: early males take the first two bands only.
    void idadeDoGenero_data()
    {
        QTest::addColumn<int>("idade");
        QTest::addColumn<bool>("recusa");
        // Record 1110 holds class 3. Age 2 passes, age 3 is refused, and a missing age is not
        // checked.
        QTest::newRow("13 a 24 meses") << 2 << false;
        QTest::newRow("25 a 36 meses") << 3 << true;
        QTest::newRow("sem idade: qualquer") << 0 << false;
    }
    void idadeDoGenero()
    {
        QFETCH(int, idade);
        QFETCH(bool, recusa);
        ValidacaoGravacao regra = abre(QStringLiteral("1110"), QStringLiteral("A"));
        QCOMPARE(reg->value(QStringLiteral("ID_ESPECIE")).toInt(), 3);
        // The row's 0 becomes a null QVariant, meaning no age chosen.
        IdsGravacao ids = escolhidos(idade ? QVariant(idade) : QVariant());
        QVariant endereco;
        const Resposta r = regra.valida(ids, endereco, *reg, tela(false));
        QCOMPARE(r.has_value(), recusa);
        if (recusa) {
            QCOMPARE(r->texto, QStringLiteral("Idade não permitida para o Gênero Informado! "));
            // Unlike kInforme, this refusal closes by itself.
            QVERIFY(r->autoFechar);
        }
    }

    // An age chosen against the identification document, with and without the tolerance.
    void idadeContraODocumento_data()
    {
        QTest::addColumn<int>("meses");
        QTest::addColumn<int>("tolerancia");    // UTILIZA_TOLERANCIA_DESCL_IDADE
        QTest::addColumn<int>("idadeRegistro"); // the record's stored age band
        QTest::addColumn<bool>("anomalia");
        // Chosen band: 13 to 24 months; TOLERANCIA_MES = 2.
        QTest::newRow("26 meses na tolerância") << 26 << 1 << 3 << false;
        // With the tolerance, the chosen band of 13 to 24 months widens by 2 on each side to 11 to
        // 26, so 26 and 11 pass. 27 lies 3 above 24 and 10 lies 3 below 13, so both add an
        // anomaly.
        QTest::newRow("27 meses além dela") << 27 << 1 << 3 << true;
        QTest::newRow("11 meses na tolerância") << 11 << 1 << 3 << false;
        QTest::newRow("10 meses além dela") << 10 << 1 << 3 << true;
        // Without the tolerance only the document's band counts. 26 months falls in band 3, not
        // the chosen 2, so it is flagged; 20 months falls in band 2 and passes.
        QTest::newRow("sem tolerância, faixa do documento diferente") << 26 << 0 << 3 << true;
        QTest::newRow("sem tolerância, mesma faixa") << 20 << 0 << 3 << false;
        // When the stored age already equals the chosen 2, the document is not compared, so even
        // 27 months adds nothing.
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
        // The document's band follows its months: up to 12 is band 1, up to 24 is band 2, anything
        // above is band 3. For example, 26 months gives band 3.
        documentoComIdade(cracha, meses, meses <= 12 ? 1 : meses <= 24 ? 2 : 3);
        ValidacaoGravacao regra = abre(cracha, QStringLiteral("A"));
        const QVariant id = reg->value(QStringLiteral("ID_REGISTRO_ABATE"));
        // Anomalies already on the record are read first, so only the ones valida adds are
        // compared.
        const QStringList antes = anomalias(id);
        IdsGravacao ids = escolhidos(2);
        QVariant endereco;
        regra.valida(ids, endereco, *reg, tela(true));
        // The age list is positioned at the chosen 2 only when it differs from the stored age. A
        // stored 3 gives {2}, and a stored 2 gives no call.
        QCOMPARE(idadesPosicionadas, idadeRegistro != 2 ? QVariantList{2} : QVariantList{});
        // A flagged row adds exactly one anomaly with that reason, at point FIN, on side A.
        QCOMPARE(anomalias(id), anomalia ? antes + QStringList{QStringLiteral("I#D.I.A./FIN/A")} : antes);
    }

    // Out of the destination's chronology: the reason's old rows give way to one of this point.
    void cronologia_data()
    {
        QTest::addColumn<int>("idade");
        QTest::addColumn<QStringList>("anomalias");
        // Ages 4 and 3 go past the 30 months: the old CRONO row from point CAL is replaced by one
        // at FIN. Age 1 is within the range, so the old row stays as it was.
        QTest::newRow("acima de 36 meses") << 4 << QStringList{QStringLiteral("CRONO/FIN/A")};
        QTest::newRow("25 a 36 meses: passa dos 30") << 3 << QStringList{QStringLiteral("CRONO/FIN/A")};
        QTest::newRow("até 12 meses: dentro dos 30") << 1 << QStringList{QStringLiteral("CRONO/CAL/A")};
    }
    void cronologia()
    {
        QFETCH(int, idade);
        QFETCH(QStringList, anomalias);
        const QString cracha = QStringLiteral("1060"); // European Union: 0 to 30 months
        alteraRegistro(cracha, {{QStringLiteral("ID_IDADE"), 2}, {QStringLiteral("PROCEDENCIA_FINAL"), QVariant()}, {QStringLiteral("ID_DIA"), QVariant()}});
        const QVariant id = registro(cracha).value(QStringLiteral("ID_REGISTRO_ABATE"));
        // This seeds an older CRONO anomaly from point CAL, so the test can see whether it gives
        // way to the FIN one.
        fx().insert(QStringLiteral("KORVA_PEC.HISTORICO_ANOMALIA"),
                    {{QStringLiteral("ID_HISTORICO_ANOMALIA"), 99999}, {QStringLiteral("ID_REGISTRO_ABATE"), id},
                     {QStringLiteral("RESULTADO_CLASSIFICACAO"), QStringLiteral("NE")}, {QStringLiteral("MOTIVO_DESCLASSIFICACAO"), QStringLiteral("CRONO")},
                     {QStringLiteral("PONTO_CONTROLE"), QStringLiteral("CAL")}, {QStringLiteral("BANDA"), QStringLiteral("A")}});
        ValidacaoGravacao regra = abre(cracha, QStringLiteral("A"));
        // Without this call the list would sit on its first row, since it opened ordered by
        // ID_IDADE.
        idades->locate(QStringLiteral("ID_IDADE"), idade); // the age list follows the box
        IdsGravacao ids = escolhidos(idade);
        QVariant endereco;
        regra.valida(ids, endereco, *reg, tela(true));
        // this-> is needed because the data column anomalias shadows the helper of the same name.
        QCOMPARE(this->anomalias(id), anomalias);
    }

    // A side is saved only once its weight is on the weighing of the lot.
    void pesagemDoLado_data()
    {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QVariant>("peso1");
        QTest::addColumn<QVariant>("peso2");
        QTest::addColumn<bool>("recusa");
        // AB needs both PESO1 and PESO2. Side A needs only PESO1 and side B only PESO2, and a
        // weight of 0.0 counts as missing, just as a null does.
        QTest::newRow("carcaça com os dois pesos") << "AB" << QVariant(130.0) << QVariant(131.0) << false;
        QTest::newRow("carcaça com um só peso") << "AB" << QVariant(130.0) << QVariant() << true;
        QTest::newRow("banda A pesada") << "A" << QVariant(130.0) << QVariant() << false;
        QTest::newRow("banda A sem peso") << "A" << QVariant(0.0) << QVariant(131.0) << true;
        QTest::newRow("banda B pesada") << "B" << QVariant() << QVariant(131.0) << false;
        QTest::newRow("banda B sem peso") << "B" << QVariant(130.0) << QVariant(0.0) << true;
    }
    void pesagemDoLado()
    {
        QFETCH(QString, banda);
        QFETCH(QVariant, peso1);
        QFETCH(QVariant, peso2);
        QFETCH(bool, recusa);
        // Company 2 weighs lot 24 (sequences 3021 to 3040) before classifying.
        fx().exec(QStringLiteral("UPDATE KORVA_PEC.CARCACA_PESAGEM SET PESO1 = :A, PESO2 = :B WHERE ID_LOTE_ABATE = 24"),
                  {{QStringLiteral("A"), peso1}, {QStringLiteral("B"), peso2}});
        // abre opens the carcass record and its returned rule is dropped; the rule below is built
        // for the banda under test.
        abre(QStringLiteral("3030"), QStringLiteral("AB"), 2);
        // The side asked for, as the label said.
        ValidacaoGravacao regra(sessao->conexao(), *parametros, 2, estacao, banda);
        IdsGravacao ids = escolhidos();
        QVariant endereco;
        const Resposta r = regra.valida(ids, endereco, *reg, tela(false));
        QCOMPARE(r.has_value(), recusa);
        if (recusa) {
            QCOMPARE(r->texto, kSegundaBanda);
            QVERIFY(r->autoFechar);
            return;
        }
        // When accepted, the lot's weighing is linked onto the record.
        QVERIFY(!db::isNull(reg->value(QStringLiteral("ID_CARCACA_PESAGEM"))));
    }

    // Without a weighing: refused in the weighing mode only.
    void semPesagem_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("recusa");
        QTest::newRow("modo 1") << 1 << false;
        QTest::newRow("modo 2") << 2 << true;
    }
    void semPesagem()
    {
        QFETCH(int, modo);
        QFETCH(bool, recusa);
        parametro(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), modo, 2);
        // Lot 3045 has no weighing row, so the refusal in mode 2 has its own message, different
        // from kSegundaBanda.
        ValidacaoGravacao regra = abre(QStringLiteral("3045"), QStringLiteral("AB"), 2); // a lot nobody weighed yet
        IdsGravacao ids = escolhidos();
        QVariant endereco;
        const Resposta r = regra.valida(ids, endereco, *reg, tela(false));
        QCOMPARE(r.has_value(), recusa);
        if (recusa)
            QCOMPARE(r->texto, QStringLiteral("Atenção! Aguarde a pesagem da carcaça ! "));
        else
            QVERIFY(db::isNull(reg->value(QStringLiteral("ID_CARCACA_PESAGEM"))));
    }

    // A DIF station classifies what its own scale weighed.
    void terminalDif_data()
    {
        QTest::addColumn<QString>("terminalDaPesagem"); // empty: this workstation
        QTest::addColumn<bool>("recusa");
        QTest::newRow("pesada nesta estação") << "" << false;
        QTest::newRow("pesada em outro DIF") << "BALANCADIF" << true;
    }
    void terminalDif()
    {
        QFETCH(QString, terminalDaPesagem);
        QFETCH(bool, recusa);
        // This makes the workstation a DIF terminal, so the rule demands that the record's
        // weighing came from this station.
        estacaoComo({{QStringLiteral("TERMINAL_DIF"), 1}});
        const QVariant idPesagem = fx().scalar(QStringLiteral("SELECT ID_CARCACA_PESAGEM FROM KORVA_PEC.CARCACA_PESAGEM WHERE NOME_TERMINAL = 'BALANCADIF'"));
        // For the empty row, the BALANCADIF weighing is renamed to this station's terminal, so it
        // counts as this station's own.
        if (terminalDaPesagem.isEmpty())
            fx().update(QStringLiteral("KORVA_PEC.CARCACA_PESAGEM"), QStringLiteral("ID_CARCACA_PESAGEM"), idPesagem,
                        {{QStringLiteral("NOME_TERMINAL"), estacao}});
        ValidacaoGravacao regra = abre(QStringLiteral("1280"), QStringLiteral("A"));
        IdsGravacao ids = escolhidos();
        QVariant endereco;
        const Resposta r = regra.valida(ids, endereco, *reg, tela(false));
        QCOMPARE(r.has_value(), recusa);
        if (recusa) {
            QCOMPARE(r->texto, QStringLiteral("Atenção! A Classificação deve ser feita pelo DIF ! "));
            QVERIFY(r->autoFechar);
            return;
        }
        // When accepted, the record gets exactly the weighing this station made.
        QCOMPARE(reg->value(QStringLiteral("ID_CARCACA_PESAGEM")), idPesagem);
    }

    // Side A was classified as one class: side B may not change it.
    void especieDaOutraBanda_data()
    {
        QTest::addColumn<int>("especie");
        QTest::addColumn<bool>("recusa");
        QTest::newRow("mesma classe") << 1 << false;
        QTest::newRow("outra classe") << 2 << true;
    }
    void especieDaOutraBanda()
    {
        QFETCH(int, especie);
        QFETCH(bool, recusa);
        // Side A is marked classified with class 1 before side B is opened.
        alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("ID_ESPECIE"), 1}});
        ValidacaoGravacao regra = abre(QStringLiteral("1050"), QStringLiteral("B"));
        // The check takes the class chosen for B and the record id. Class 1 matches side A and
        // passes; class 2 is refused with font 12.
        const Resposta r = regra.especieBandaClassificada(especie, reg->value(QStringLiteral("ID_REGISTRO_ABATE")).toDouble());
        QCOMPARE(r.has_value(), recusa);
        if (recusa) {
            QCOMPARE(r->texto, QStringLiteral("Atenção a espécie não pode ser alterada porque a Banda A já foi classificada."));
            QCOMPARE(r->fonte, 12);
            QVERIFY(r->autoFechar);
        }
    }

    // The side's own columns: who classified it, and the update's condition.
    void ladoGravado_data()
    {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<bool>("dif");
        QTest::addColumn<QVariant>("difA"); // CLASSIFICADO_DIF after the marking
        QTest::addColumn<QVariant>("difB"); // CLASSIFICADO_DIF_BANDA_B
        QTest::addColumn<QString>("condicao");
        const QString livreA = QStringLiteral("NVL(CLASSIFICADO, 0) = 0"), livreB = QStringLiteral("NVL(CLASSIFICADO_BANDA_B, 0) = 0");
        // On side A or AB, marcaTerminalDif writes CLASSIFICADO_DIF as 1 or 0. On side B it writes
        // 1 to the B column only at a DIF terminal; at a common station it writes 0 to A's column
        // and leaves B's column null.
        QTest::newRow("A, estação comum") << "A" << false << QVariant(0) << QVariant() << livreA;
        QTest::newRow("A, terminal DIF") << "A" << true << QVariant(1) << QVariant() << livreA;
        QTest::newRow("B, terminal DIF") << "B" << true << QVariant() << QVariant(1) << livreB;
        QTest::newRow("B, estação comum: a coluna da A") << "B" << false << QVariant(0) << QVariant() << livreB;
        // condicaoLadoLivre gives A's condition, B's condition, or both joined with AND for the
        // whole carcass.
        QTest::newRow("carcaça inteira") << "AB" << true << QVariant(1) << QVariant() << livreA + QStringLiteral(" AND ") + livreB;
    }
    void ladoGravado()
    {
        QFETCH(QString, banda);
        QFETCH(bool, dif);
        QFETCH(QVariant, difA);
        QFETCH(QVariant, difB);
        QFETCH(QString, condicao);
        // This in-memory row holds only the two columns the marking touches, and append leaves
        // both null.
        db::RowSet registro;
        registro.createDataSet({{QStringLiteral("CLASSIFICADO_DIF"), db::FieldType::Integer},
                                {QStringLiteral("CLASSIFICADO_DIF_BANDA_B"), db::FieldType::Integer}});
        registro.append();
        marcaTerminalDif(registro, dif, banda);
        // An invalid expected value means the column must still be null afterwards.
        QCOMPARE(db::isNull(registro.value(QStringLiteral("CLASSIFICADO_DIF"))), !difA.isValid());
        QCOMPARE(db::isNull(registro.value(QStringLiteral("CLASSIFICADO_DIF_BANDA_B"))), !difB.isValid());
        if (difA.isValid())
            QCOMPARE(registro.value(QStringLiteral("CLASSIFICADO_DIF")).toInt(), difA.toInt());
        if (difB.isValid())
            QCOMPARE(registro.value(QStringLiteral("CLASSIFICADO_DIF_BANDA_B")).toInt(), difB.toInt());
        QCOMPARE(condicaoLadoLivre(banda), condicao);
    }

    void colunasSomenteLeitura_data()
    {
        QTest::addColumn<bool>("informaIdade");
        QTest::newRow("idade informada: escrita") << true;
        QTest::newRow("sem idade: só leitura") << false;
    }
    void colunasSomenteLeitura()
    {
        QFETCH(bool, informaIdade);
        const QStringList c = regras::colunasSomenteLeitura(informaIdade);
        // CRACHA and SEQUENCIA_ABATE are always read-only and ID_QUALIDADE never is. ID_IDADE is
        // read-only only when the age is not informed.
        QVERIFY(c.contains(QStringLiteral("CRACHA")) && c.contains(QStringLiteral("SEQUENCIA_ABATE")));
        QVERIFY(!c.contains(QStringLiteral("ID_QUALIDADE")));
        QCOMPARE(c.contains(QStringLiteral("ID_IDADE")), !informaIdade);
    }
};

QTEST_GUILESS_MAIN(TestValidacaoGravacao)
#include "test_validacaogravacao.moc"
